#include "core/connection/connection_control.h"

#include "core/connection/connection_state.h"
#include "core/connection/connection_worker.h"
#include "core/connection/send_json.h"

#include <algorithm>
#include <chrono>

namespace tolvane {

std::time_t MonotonicSeconds() {
    using namespace std::chrono;
    return static_cast<std::time_t>(
        duration_cast<seconds>(steady_clock::now().time_since_epoch()).count());
}

namespace {
const QString kStatusConnecting = QStringLiteral("正在连接...");
const QString kStatusLost = QStringLiteral("网络异常!");
}  // namespace

ConnectionControl::ConnectionControl(ServerAddress server, QObject* parent)
    : QObject(parent), m_server(std::move(server)) {
    connect(&m_reconnectTimer, &QTimer::timeout, this, [this] { OnReconnectTimer(); });
}

ConnectionControl::~ConnectionControl() {
    // The connection goes with its owner. First no hand-over is waited for
    // any more (this thread will not run them), then every socket is shut
    // down, which wakes a worker in a connect or a receive; each then ends
    // on its own at once.
    if (m_sink) m_sink->Close();
    m_link->state.Set(ConnectionState::NotConnected);
    m_link->socket.CloseForGood();
    m_workers.clear();  // joins
}

void ConnectionControl::AddHandler(const std::string& type, MessageHandler handler) {
    m_handlers[type] = std::move(handler);
}

void ConnectionControl::Connect() {
    const std::time_t now = MonotonicSeconds();
    if (now <= m_tLastConnect) return;  // at most one attempt per second
    m_tLastConnect = now;
    if (!m_connectEnabled) return;  // a connection exists or is being made
    SetConnectEnabled(false);
    SetStatus(kStatusConnecting);

    if (!m_sink) {
        m_sink = std::make_shared<UiThreadSink>(
            this, [this](const Json::Value& message) { OnServerMessage(message); },
            [this] { OnConnectionLost(); });
    }
    WorkerConfig config;
    config.host = m_server.host;
    config.port = m_server.port;
    config.login = m_login;
    config.sink = m_sink;
    config.link = m_link;
    JoinEndedWorkers();
    m_workers.push_back(std::make_unique<ConnectionWorkerThread>(std::move(config), [this] {
        // On the worker's thread, at its very end: joined here soon after.
        // m_sink is only reset after every worker is joined.
        m_sink->Post([this] { JoinEndedWorkers(); });
    }));
}

void ConnectionControl::JoinEndedWorkers() {
    // Only ended ones: a running worker may be waiting for this thread.
    m_workers.erase(std::remove_if(m_workers.begin(), m_workers.end(),
                                   [](const std::unique_ptr<ConnectionWorkerThread>& worker) {
                                       return worker->ended();  // joined as it goes
                                   }),
                    m_workers.end());
}

std::size_t ConnectionControl::handOversWaiting() const {
    return m_sink ? m_sink->waitingCalls() : 0;
}

void ConnectionControl::StartReconnectTimer() { m_reconnectTimer.start(kReconnectPeriodMs); }

void ConnectionControl::OnReconnectTimer() {
    if (m_link->state.Get() == ConnectionState::Lost) Connect();
}

void ConnectionControl::EndSession(const QString& status) {
    Disconnect();
    SetConnectEnabled(true);
    SetStatus(status);
}

void ConnectionControl::Disconnect() {
    m_link->state.Set(ConnectionState::NotConnected);
    m_link->socket.CloseCurrentConnection();
}

void ConnectionControl::SetStatus(const QString& text) {
    m_status = text;
    emit statusChanged(text);
}

void ConnectionControl::SetConnectEnabled(bool enabled) {
    m_connectEnabled = enabled;
    emit connectEnabledChanged(enabled);
}

void ConnectionControl::OnServerMessage(const Json::Value& message) {
    DispatchMessage(m_handlers, message);
}

void ConnectionControl::OnConnectionLost() {
    SetConnectEnabled(true);
    SetStatus(kStatusLost);
}

}  // namespace tolvane
