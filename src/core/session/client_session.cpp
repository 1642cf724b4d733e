/*
 * Runs the session by passing events between the connection, the day's alerts and two timers, and
 * turns their results into signals. Start() puts the login request and the message handlers in
 * place, so it comes before Connect(); LoadDayAlerts() fills the list and then starts the periodic
 * save. Settings requests go out only while logged in, and their answers come back through the
 * handlers registered by message type.
 */
#include "core/session/client_session.h"

#include "core/platform/machine_identity.h"
#include "core/wire/protocol.h"

namespace tolvane {

ClientSession::ClientSession(ServerAddress server, const QString& dayFolder,
                             const QString& catalogueFile, ConnectPacing pacing, QObject* parent)
    : QObject(parent),
      m_pacing(pacing),
      m_connection(std::move(server), this),
      m_dayAlerts(dayFolder, kMaxAlerts,
                  [this](const QString& path, const QString& reason) {
                      // From the writer's thread to this one; dropped if the session is gone.
                      QMetaObject::invokeMethod(
                          this, [this, path, reason] { TellDayFileNotSaved(path, reason); },
                          Qt::QueuedConnection);
                  }),
      m_catalogueFile(catalogueFile) {
    connect(&m_connection, &ConnectionControl::statusChanged, this, &ClientSession::statusChanged);
    connect(&m_connection, &ConnectionControl::connectEnabledChanged, this,
            &ClientSession::connectEnabledChanged);
    connect(&m_reconnectTimer, &QTimer::timeout, this, [this] { OnReconnectTimer(); });
    connect(&m_daySaveTimer, &QTimer::timeout, this, [this] { SaveDayAlertsIfChanged(); });
}

// Members go in reverse order of declaration, so each timer is gone before the object its timeout
// works on.
ClientSession::~ClientSession() = default;

void ClientSession::Start() {
    m_osDescription = BuildOsDescription();
    m_clientId = LoadClientId();
    // Built from the two fields above, which must be filled first.
    m_connection.setLoginRequest(BuildLoginRequest(m_clientId, m_osDescription));
    // Binds a member function to this session, as the connection's table takes a plain callable
    // per message type.
    const auto handle = [this](const char* type,
                               void (ClientSession::*handler)(const Json::Value&)) {
        m_connection.AddHandler(type,
                                [this, handler](const Json::Value& m) { (this->*handler)(m); });
    };
    handle(protocol::kTypeLogin, &ClientSession::OnLoginReply);
    handle(protocol::kTypeBye, &ClientSession::OnBye);
    handle(protocol::kTypeStock, &ClientSession::OnStock);
    handle(protocol::kTypeAlarms, &ClientSession::OnAlarmsReply);
    handle(protocol::kTypeSetNotify, &ClientSession::OnSetNotifyReply);
    handle(protocol::kTypeSetFilter, &ClientSession::OnSetFilterReply);
    m_reconnectTimer.start(m_pacing.reconnectPeriodMs);
}

void ClientSession::LoadDayAlerts(int daySaveIntervalMs) {
    // The day's alerts are in the list before the first connection can add more.
    m_dayAlerts.Load();
    emit alertsReset();
    m_daySaveTimer.start(daySaveIntervalMs);
}

void ClientSession::Connect() {
    // Forgetting the last attempt just before a new one lifts the once-a-second limit; the timer's
    // attempts do the same.
    if (!m_pacing.oncePerSecond) m_connection.ForgetLastAttempt();
    m_connection.Connect();
}

void ClientSession::OnReconnectTimer() {
    if (!m_pacing.oncePerSecond) m_connection.ForgetLastAttempt();
    m_connection.OnReconnectTimer();
}

bool ClientSession::loggedIn() const {
    return m_connection.state().Get() == ConnectionState::LoggedIn;
}

bool ClientSession::SendSetNotify(const std::string& selection) {
    if (!loggedIn()) return false;
    Json::Value req(Json::objectValue);
    req["type"] = protocol::kTypeSetNotify;
    req["notifys"] = selection;
    m_connection.Send(req);
    return true;
}

bool ClientSession::SendSetFilter(const std::string& market, const std::string& notifyCnt) {
    if (!loggedIn()) return false;
    Json::Value req(Json::objectValue);
    req["type"] = protocol::kTypeSetFilter;
    req["market"] = market;
    req["notifyCnt"] = notifyCnt;
    m_connection.Send(req);
    // Held apart from m_filter until the server answers; a second request before that overwrites
    // the first. The braces take notifyCnt before market, the reverse of the parameters.
    m_filterSent = FilterChoice{notifyCnt, market};
    return true;
}

void ClientSession::ClearAlerts() {
    m_dayAlerts.Clear();
    emit alertsReset();
}

bool ClientSession::SaveDayAlerts() {
    QString path, reason;
    if (m_dayAlerts.SaveNow(&path, &reason)) return true;
    // Said at once: at the program's end no queued report would arrive.
    TellDayFileNotSaved(path, reason);
    return false;
}

void ClientSession::TellDayFileNotSaved(const QString& path, const QString& reason) {
    if (m_dayFileFailureTold) return;
    // Set before the signal, so a slot that saves again and fails causes no second notice. The
    // queued and the direct reports share this flag.
    m_dayFileFailureTold = true;
    emit dayFileNotSaved(path, reason);
}

// A failure comes back through the callback given to m_dayAlerts in the constructor.
void ClientSession::SaveDayAlertsIfChanged() { m_dayAlerts.SaveIfChanged(); }

void ClientSession::End() {
    // Set first, so whatever Disconnect() sets off already finds ended() true.
    m_ended = true;
    m_connection.Disconnect();
}

}  // namespace tolvane
