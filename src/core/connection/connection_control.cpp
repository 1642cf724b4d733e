#include "core/connection/connection_control.h"

#include "core/connection/connection_state.h"
#include "core/connection/connection_worker.h"
#include "core/connection/send_json.h"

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
    // The connection goes with its owner: its worker wakes and ends.
    Disconnect();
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
    StartConnectionWorker(config);
}

void ConnectionControl::StartReconnectTimer() { m_reconnectTimer.start(kReconnectPeriodMs); }

void ConnectionControl::OnReconnectTimer() {
    if (m_link->state.Get() == ConnectionState::kLost) Connect();
}

void ConnectionControl::EndSession(const QString& status) {
    Disconnect();
    SetConnectEnabled(true);
    SetStatus(status);
}

void ConnectionControl::Disconnect() {
    m_link->state.Set(ConnectionState::kNotConnected);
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
