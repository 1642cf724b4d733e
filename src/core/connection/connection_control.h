#pragma once
// The client's side of the connection as the main window sees it: the
// connect command with its guards, the hand-over of received messages to the
// handlers, the reconnect timer, and the status text and connect-button state
// that go with each step (reported through signals).
#include "core/connection/connection_state.h"
#include "core/connection/handler_registry.h"
#include "core/connection/send_json.h"
#include "core/wire/protocol.h"

#include <json/value.h>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace tolvane {

class ConnectionWorkerThread;
class UiThreadSink;

// The reconnect timer: after a lost connection, a new attempt every 5 s.
inline constexpr int kReconnectPeriodMs = 5000;

// Where the client connects; a setting from the command line.
struct ServerAddress {
    std::string host = protocol::kDefaultHost;
    std::uint16_t port = protocol::kDefaultPort;
};

// Whole seconds on a clock that never steps back (since boot): a wall clock
// set back by the user or by time sync must not block connecting.
std::time_t MonotonicSeconds();

class ConnectionControl : public QObject, public HandlerRegistry {
    Q_OBJECT
public:
    explicit ConnectionControl(ServerAddress server, QObject* parent = nullptr);
    // Ends the connection and joins every worker, promptly: the workers stop
    // waiting for this thread and are woken in a connect or a receive. Not
    // from inside one of its own handlers (the worker waits for that one).
    ~ConnectionControl() override;

    // The login request every new connection sends first.
    void setLoginRequest(Json::Value login) { m_login = std::move(login); }

    void AddHandler(const std::string& type, MessageHandler handler) override;
    const HandlerTable& handlers() const { return m_handlers; }

    // The connect command: at most one attempt per second, and only while
    // connecting is allowed (no connection exists or is being made).
    void Connect();
    // Starts the reconnect timer; it runs until this object goes away.
    void StartReconnectTimer();
    // One tick of that timer: a new attempt when the connection was lost.
    void OnReconnectTimer();

    // Ends the session from our side ("bye", a refused login): nothing is
    // connected any more, connecting is allowed again, and the status says why.
    void EndSession(const QString& status);
    // Ends the connection without touching status or button (program exit).
    void Disconnect();
    // When the last attempt was, in seconds of MonotonicSeconds(): the next
    // one waits for a later second. 0 (no attempt yet) lets it go at once.
    void SetLastAttempt(std::time_t seconds) { m_tLastConnect = seconds; }
    void ForgetLastAttempt() { SetLastAttempt(0); }

    // This connection's state, shared with its worker.
    SharedConnectionState& state() { return m_link->state; }
    const SharedConnectionState& state() const { return m_link->state; }
    // Sends a request on the current connection (see SocketRegistry::SendJson).
    bool Send(const Json::Value& request) { return m_link->socket.SendJson(request); }

    void SetStatus(const QString& text);
    const QString& status() const { return m_status; }
    bool connectEnabled() const { return m_connectEnabled; }

    // The worker's hand-over, run on this object's thread.
    void OnServerMessage(const Json::Value& message);
    void OnConnectionLost();

    // Worker threads started and not yet joined (each is joined on this
    // thread soon after it ends).
    std::size_t workerThreads() const { return m_workers.size(); }
    // The workers' hand-overs posted to this thread and not yet run.
    std::size_t handOversWaiting() const;

signals:
    void statusChanged(const QString& text);
    void connectEnabledChanged(bool enabled);

private:
    void SetConnectEnabled(bool enabled);
    void JoinEndedWorkers();

    ServerAddress m_server;
    // Shared with the workers.
    std::shared_ptr<ConnectionLink> m_link = std::make_shared<ConnectionLink>();
    // Time of the last connect attempt, in whole seconds of MonotonicSeconds().
    std::time_t m_tLastConnect = 0;
    Json::Value m_login;
    HandlerTable m_handlers;
    QString m_status;
    bool m_connectEnabled = true;
    QTimer m_reconnectTimer;
    // Runs the workers' hand-overs on this object's thread; closed before
    // they are joined.
    std::shared_ptr<UiThreadSink> m_sink;
    // The current worker and any older one still ending (after a "bye", its
    // last hand-over may still wait for this thread).
    std::vector<std::unique_ptr<ConnectionWorkerThread>> m_workers;
};

}  // namespace tolvane
