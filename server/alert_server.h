#pragma once
// The alert server: listens on its address (127.0.0.1 unless told), serves
// many clients at once, finds alerts on live or recorded quotes or on the
// simulated market, and pushes each client the alerts its settings let
// through.
#include "alert_engine.h"
#include "client_directory.h"
#include "conversation.h"
#include "help_http_server.h"
#include "quote_alerts.h"
#include "quote_recording.h"
#include "quote_source.h"
#include "served_alert.h"
#include "server_log.h"
#include "server_options.h"
#include "settings_store.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <vector>

namespace tolvane::server {

class ClientConnection;

class AlertServer : public QObject {
    Q_OBJECT
public:
    // clock gives UTC seconds; the default reads the system clock.
    AlertServer(const ServerOptions& options, const ServerLog& log,
                Conversation::Clock clock = Conversation::Clock(), QObject* parent = nullptr);
    ~AlertServer() override;

    // Loads the state file and starts listening; logs "listening on
    // ADDRESS:PORT". False (with the reason) when the port can't be had, or
    // the quote source cannot begin (its universe or recording unreadable).
    // Then serves the help page unless told not to, and logs where; a help
    // port that can't be had is logged and leaves the alerts running.
    bool Start(QString* error);

    // Says "bye" to every client, closes every connection and then emits
    // stopped(). Safe to call more than once.
    void Stop();

    quint16 port() const { return m_listener.serverPort(); }
    // 0 while the help page is not served.
    quint16 helpPort() const { return m_help.port(); }
    // The "url" of accepted and refused logins.
    const std::string& loginUrl() const { return m_options.url; }
    std::size_t connectionCount() const { return m_connections.size(); }
    // Open connections at most: the option, or less when the process may not
    // hold that many open files. Known once started.
    std::size_t connectionLimit() const { return m_connectionLimit; }
    // What the connections hold for their clients, sent and not yet taken,
    // and received but not yet a whole frame.
    qint64 unsentBytes() const;
    // The most any one connection holds unsent: what the per-client limit bounds.
    qint64 largestUnsentBytes() const;
    std::size_t unreadBytes() const;
    std::uint64_t seed() const { return m_seed; }
    // Alerts found on quotes and sent on to the clients' filters, so far.
    std::uint64_t quoteAlertCount() const { return m_quoteAlertCount; }

signals:
    void stopped();

private:
    void OnNewConnection();
    // Makes room for one more connection; false when every open one has
    // logged in and none may go.
    bool MakeRoom();
    void OnAcceptError(QAbstractSocket::SocketError error);
    void OnTick();
    bool StartQuotes(QString* error);
    void OnQuotes(const std::vector<Quote>& quotes, std::int64_t atMs);
    // Sends each logged-in client the alerts its settings let through.
    void Deliver(const std::vector<ServedAlert>& alerts, std::int64_t day);
    void OnClosed(ClientConnection* connection);
    void FinishStop();
    void StartHelpPage();

    ServerOptions m_options;
    const ServerLog& m_log;
    Conversation::Clock m_clock;
    std::uint64_t m_seed;
    SettingsStore m_store;
    ClientDirectory m_directory;
    std::unique_ptr<AlertEngine> m_engine;  // the simulated market (--source sim)
    std::unique_ptr<QuoteSource> m_quotes;  // live or replayed quotes
    QuoteAlerts m_quoteAlerts;
    std::unique_ptr<QuoteRecorder> m_recorder;
    bool m_recordFailing = false;
    std::uint64_t m_quoteAlertCount = 0;
    std::int64_t m_chinaDay;
    QTcpServer m_listener;
    HelpHttpServer m_help;
    std::vector<ClientConnection*> m_connections;
    QTimer m_tick;
    QTimer m_stopDeadline;
    QTimer m_resumeAccepting;
    std::size_t m_connectionLimit = 0;
    QElapsedTimer m_sinceTick;
    int m_nextNumber = 1;
    bool m_stopping = false;
    bool m_stopped = false;
};

}  // namespace tolvane::server
