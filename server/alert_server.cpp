/*
 * Accepts client connections and sends them the alerts their settings admit. Alerts come either
 * from the simulated market, advanced by OnTick, or from a quote source whose polls reach
 * OnQuotes; both paths end in Deliver, which asks each client's gate. Start has to succeed before
 * anything is served, and Stop says goodbye and leaves the end to FinishStop, which emits
 * stopped(). The handlers share the connection list, which can shrink in the middle of a send, so
 * loops that send walk a copy.
 */
#include "alert_server.h"

#include "china_clock.h"
#include "client_connection.h"
#include "help_page.h"
#include "live_quotes.h"
#include "open_file_limit.h"
#include "quote_universe.h"
#include "replay_quotes.h"
#include "stock_table.h"

#include <QDateTime>
#include <QHostAddress>
#include <QTcpSocket>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>

namespace tolvane::server {

namespace {

constexpr int kTickMs = 250;
// After a stall (a suspended machine, a debugger) the market does not try to
// catch up on the missed time.
constexpr double kMaxTickSeconds = 2.0;
// How long clients get to take their "bye" before the server closes anyway.
constexpr int kStopDeadlineMs = 2000;
// Connections the system queues for us between two turns of the event loop;
// a burst of clients beyond it would wait seconds for their SYN to be sent again.
constexpr int kListenBacklog = 1024;
// Files the server needs besides its connections: the listeners, the help
// page's connections, the state file, the event loop's own, and the
// connections Qt accepts in one go before the server can turn any away.
constexpr std::size_t kReservedFiles = 128;
// After accept() fails for want of files or memory, how long the listener
// rests before it tries again (it would otherwise be woken at once, forever).
constexpr int kResumeAcceptingMs = 250;

// A given seed makes a simulated run repeatable. Otherwise two draws are combined, the first
// shifted into the upper 32 bits, to fill a 64-bit seed.
std::uint64_t ChooseSeed(const ServerOptions& options) {
    if (options.seedGiven) return options.seed;
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

Conversation::Clock SystemClock() {
    return [] { return static_cast<std::int64_t>(QDateTime::currentSecsSinceEpoch()); };
}

}  // namespace

// The initialisers depend on one another: the directory needs the store, the engine needs the seed
// and the day number needs the clock. Members are initialised in the order the class declares
// them, so that order must keep each one after what it uses.
AlertServer::AlertServer(const ServerOptions& options, const ServerLog& log,
                         Conversation::Clock clock, QObject* parent)
    : QObject(parent),
      m_options(options),
      m_log(log),
      m_clock(clock ? std::move(clock) : SystemClock()),
      m_seed(ChooseSeed(options)),
      m_store(options.statePath),
      m_directory(m_store),
      m_engine(options.source == QuoteSourceKind::kSim
                   ? std::make_unique<AlertEngine>(ListedStocks(), m_seed, options.rate)
                   : nullptr),
      m_chinaDay(ChinaDayNumber(m_clock())),
      m_help(options.helpPage ? BuildHelpPage(options.source) : std::string()) {
    connect(&m_listener, &QTcpServer::newConnection, this, &AlertServer::OnNewConnection);
    connect(&m_listener, &QTcpServer::acceptError, this, &AlertServer::OnAcceptError);
    m_resumeAccepting.setSingleShot(true);
    connect(&m_resumeAccepting, &QTimer::timeout, this, [this] {
        if (!m_stopping) m_listener.resumeAccepting();
    });
    m_tick.setInterval(kTickMs);
    connect(&m_tick, &QTimer::timeout, this, &AlertServer::OnTick);
    m_stopDeadline.setSingleShot(true);
    connect(&m_stopDeadline, &QTimer::timeout, this, &AlertServer::FinishStop);
}

AlertServer::~AlertServer() {
    // Connections are children; make sure none reports back while we go.
    for (ClientConnection* connection : m_connections) connection->disconnect(this);
}

// Loads the state, takes the port, starts the quotes and only then starts ticking. A missing or
// unreadable state file is logged and does not stop the start; a port that cannot be opened or a
// quote source that fails does, with the reason in `error` when the caller passed one.
bool AlertServer::Start(QString* error) {
    switch (m_store.Load()) {
        case SettingsStore::LoadResult::kLoaded:
            m_log.Line("state " + m_store.path().toStdString() + ": " +
                       std::to_string(m_store.size()) + " clients");
            break;
        case SettingsStore::LoadResult::kMissing:
            m_log.Line("state " + m_store.path().toStdString() + ": new file");
            break;
        case SettingsStore::LoadResult::kCorrupt:
            m_log.Line("state " + m_store.path().toStdString() +
                       ": unreadable, kept as .corrupt; starting with defaults");
            break;
    }
    m_listener.setListenBacklogSize(kListenBacklog);
    // Listening comes before the quotes, so a port already in use fails before any quote source is
    // started.
    if (!m_listener.listen(QHostAddress(m_options.listen), m_options.port)) {
        if (error != nullptr) *error = m_listener.errorString();
        return false;
    }
    if (!StartQuotes(error)) {
        // Gives the port back, so a failed start leaves nothing listening.
        m_listener.close();
        return false;
    }
    // A configured maximum of zero or less counts as one connection.
    const auto wanted = static_cast<std::size_t>(std::max(1, m_options.maxConnections));
    const std::size_t files = RaiseOpenFileLimit(wanted + kReservedFiles);
    m_connectionLimit = wanted;
    // A result of 0 is not treated as a limit and leaves the wanted number standing. Otherwise the
    // reserve is taken off: wanting 1000 needs 1128 files, so a limit of 1024 allows 896
    // connections, and a limit of 100 still allows one.
    if (files != 0 && files < wanted + kReservedFiles) {
        m_connectionLimit = files > kReservedFiles + 1 ? files - kReservedFiles : 1;
    }
    if (m_engine) {
        m_log.Line("seed " + std::to_string(m_seed) + ", " +
                   QString::number(m_options.rate).toStdString() + " alerts/s");
    }
    // Logs the port actually bound, which differs from the option when that is 0 and the system
    // chooses.
    m_log.Line("listening on " + m_options.listen.toStdString() + ":" +
               std::to_string(m_listener.serverPort()) +
               (QHostAddress(m_options.listen).isLoopback()
                    ? std::string()
                    : " (beyond this machine: anyone who reaches the port gets the alerts)"));
    m_log.Line("at most " + std::to_string(m_connectionLimit) + " connections" +
               (m_connectionLimit < wanted ? " (open-file limit " + std::to_string(files) + ")"
                                           : std::string()) +
               ", login within " + std::to_string(m_options.loginTimeoutMs) + " ms");
    if (m_options.helpPage) StartHelpPage();
    // Started before the timer, so the first tick measures from here.
    m_sinceTick.start();
    m_tick.start();
    return true;
}

void AlertServer::StartHelpPage() {
    const quint16 port = HelpListenPort(m_options);
    QString error;
    // The help page is optional: a failure is logged and the alert server carries on without it.
    if (!m_help.Listen(QHostAddress(m_options.listen), port, &error)) {
        m_log.Line("help page not served: cannot listen on port " + std::to_string(port) + ": " +
                   error.toStdString());
        return;
    }
    m_log.Line("help page on " + m_help.url());
    // Conversations read the options when clients log in, all of them after this.
    if (!m_options.urlGiven) {
        // An address the user gave is left alone; otherwise clients are pointed at the page being
        // served here.
        m_options.url = m_help.url();
        m_options.servedHelpPort = m_help.port();
    }
}

void AlertServer::OnNewConnection() {
    // Takes every pending socket, so none is left waiting for a later signal.
    while (QTcpSocket* socket = m_listener.nextPendingConnection()) {
        if (m_stopping) {
            socket->abort();
            // Refused sockets are deleted here; otherwise they would stay children of the listener
            // for as long as it lives.
            socket->deleteLater();
            continue;
        }
        if (!MakeRoom()) {
            m_log.Line("refused a connection: " + std::to_string(m_connections.size()) +
                       " open, all logged in");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The connection is a child of this server, and OnClosed is what normally takes it off the
        // list and deletes it. Refused sockets use up no number.
        auto* connection = new ClientConnection(socket, m_nextNumber++, m_directory, m_options,
                                                m_clock, m_log, this);
        connect(connection, &ClientConnection::closed, this, &AlertServer::OnClosed);
        m_connections.push_back(connection);
    }
}

// Drops at most one waiting connection per newcomer. New connections are appended and removal
// keeps the order, so the first match in the list is the oldest.
bool AlertServer::MakeRoom() {
    if (m_connections.size() < m_connectionLimit) return true;
    // Oldest first: a client that has not logged in by now is the least
    // likely to, and one that has is never pushed out for a newcomer.
    const auto waiting = std::find_if(m_connections.begin(), m_connections.end(),
                                      [](const ClientConnection* c) { return c->awaitingLogin(); });
    if (waiting == m_connections.end()) return false;
    (*waiting)->Drop("dropped: making room for a new connection");  // OnClosed removes it
    // Checks again rather than assuming that the drop has already gone through OnClosed.
    return m_connections.size() < m_connectionLimit;
}

void AlertServer::OnAcceptError(QAbstractSocket::SocketError error) {
    // QTcpServer pauses on errors such as running out of files; connections
    // that close meanwhile give the files back, so try again shortly.
    m_log.Line("cannot accept a connection (" + m_listener.errorString().toStdString() +
               ", error " + std::to_string(static_cast<int>(error)) + "); trying again in " +
               std::to_string(kResumeAcceptingMs) + " ms");
    // Restarting a running single-shot timer only moves its deadline, so a burst of errors leads
    // to one retry.
    if (!m_stopping) m_resumeAccepting.start(kResumeAcceptingMs);
}

qint64 AlertServer::unsentBytes() const {
    qint64 total = 0;
    for (const ClientConnection* connection : m_connections) total += connection->unsentBytes();
    return total;
}

qint64 AlertServer::largestUnsentBytes() const {
    qint64 most = 0;
    for (const ClientConnection* connection : m_connections) {
        most = std::max(most, connection->unsentBytes());
    }
    return most;
}

std::size_t AlertServer::unreadBytes() const {
    std::size_t total = 0;
    for (const ClientConnection* connection : m_connections) total += connection->unreadBytes();
    return total;
}

// The day change comes first, so alerts made in this tick belong to the new day in both the market
// and the clients' counts. Ticks run for every source, because day changes and trimming are needed
// without a simulator too.
void AlertServer::OnTick() {
    // A normal tick gives about 0.25 seconds, while waking after ten minutes gives 2.0.
    const double seconds = std::min(m_sinceTick.restart() / 1000.0, kMaxTickSeconds);
    const std::int64_t now = m_clock();
    const std::int64_t day = ChinaDayNumber(now);
    if (day != m_chinaDay) {
        m_chinaDay = day;
        if (m_engine) m_engine->OpenDay();
        if (m_quotes) {
            m_quoteAlerts.OpenDay();
            m_quotes->OpenDay();
        }
        m_log.Line("new trading day");
    }
    if (m_directory.NeedsTrim()) {
        // The ids of logged-in clients are handed over so that trimming can tell which entries are
        // in use. A set, because several connections may share one id.
        std::set<std::string> connected;
        for (const ClientConnection* connection : m_connections) {
            if (connection->loggedIn()) connected.insert(connection->clientId());
        }
        m_directory.Trim(connected);
    }
    // With a quote source there is nothing to advance; its alerts arrive through OnQuotes.
    if (!m_engine) return;
    const std::vector<AlertEvent> events = m_engine->Advance(seconds);
    if (events.empty()) return;
    // All alerts of one tick carry the same time.
    const std::string timeText = ChinaTimeText(now);
    std::vector<ServedAlert> alerts;
    alerts.reserve(events.size());
    for (const AlertEvent& event : events) {
        const ListedStock& stock = m_engine->market().Listing(event.stock);
        alerts.push_back(ServedAlert{stock.code, stock.name,
                                     m_engine->market().BoardOf(event.stock), event.kind,
                                     event.note, event.day, timeText});
    }
    Deliver(alerts, day);
}

// Creates and starts the configured source. For the simulator it returns true and leaves m_quotes
// null, which is how the other methods know there is none.
bool AlertServer::StartQuotes(QString* error) {
    std::string reason;
    if (m_options.source == QuoteSourceKind::kLive) {
        std::vector<std::string> universe;
        if (m_options.universePath.isEmpty()) {
            universe = DefaultUniverse();
        } else if (!ReadUniverse(m_options.universePath, universe, reason)) {
            if (error != nullptr) {
                *error =
                    "--universe " + m_options.universePath + ": " + QString::fromStdString(reason);
            }
            return false;
        }
        if (!m_options.recordPath.isEmpty()) {
            // Opened before the source exists, so recording can begin with the first poll. A file
            // that cannot be opened fails the start.
            m_recorder = std::make_unique<QuoteRecorder>();
            if (!m_recorder->Open(m_options.recordPath, reason)) {
                if (error != nullptr) {
                    *error =
                        "--record " + m_options.recordPath + ": " + QString::fromStdString(reason);
                }
                return false;
            }
            m_log.Line("quotes: recording to " + m_options.recordPath.toStdString());
        }
        LivePollSettings settings;
        settings.baseUrl = m_options.quoteUrl;
        settings.pollMs = m_options.pollMs;
        settings.hours = m_options.trading;
        // Joins whole seconds from the server's clock with the system's millisecond part:
        // 1717380000 and 345 give 1717380000345.
        m_quotes = std::make_unique<LiveQuotes>(settings, std::move(universe), m_log, [this] {
            // The server's clock counts seconds; polls are stamped to the millisecond.
            return m_clock() * 1000 + QDateTime::currentMSecsSinceEpoch() % 1000;
        });
    } else if (m_options.source == QuoteSourceKind::kReplay) {
        m_quotes =
            std::make_unique<ReplayQuotes>(m_options.replayPath, m_options.replaySpeed, m_log);
    } else {
        return true;
    }
    // Connected before Start, so quotes that arrive while the source is starting are not lost.
    connect(m_quotes.get(), &QuoteSource::quotesArrived, this, &AlertServer::OnQuotes);
    if (!m_quotes->Start(reason)) {
        if (error != nullptr) *error = QString::fromStdString(reason);
        m_quotes.reset();
        return false;
    }
    return true;
}

// Records the poll before looking for alerts, so the recording holds polls that caused none as
// well.
void AlertServer::OnQuotes(const std::vector<Quote>& quotes, std::int64_t atMs) {
    if (m_stopping) return;
    if (m_recorder) {
        std::string reason;
        const bool written = m_recorder->Write(RecordedPoll{atMs, quotes}, reason);
        // Logs only when the state changes: three failed writes followed by a good one give two
        // lines, not four.
        if (!written && !m_recordFailing) {
            m_log.Line("quotes: cannot record to " + m_options.recordPath.toStdString() + ": " +
                       reason + "; the recording misses polls until it can");
        } else if (written && m_recordFailing) {
            m_log.Line("quotes: recording again");
        }
        m_recordFailing = !written;
    }
    const std::vector<ServedAlert> alerts = m_quoteAlerts.Take(quotes);
    m_quoteAlertCount += alerts.size();
    // The caps follow the server's own day, not the time stamped on the quotes, which in a replay
    // may lie in the past.
    Deliver(alerts, ChinaDayNumber(m_clock()));
}

// Builds each message once and sends that same message to every connection whose client admits it.
void AlertServer::Deliver(const std::vector<ServedAlert>& alerts, std::int64_t day) {
    for (const ServedAlert& alert : alerts) {
        const Json::Value message = BuildStockMessage(alert);
        // One decision per client id: its connections share the day's counts.
        std::map<std::string, bool> admitted;
        // Sending may drop a connection and shrink the list; walk a copy.
        const std::vector<ClientConnection*> open = m_connections;
        // A connection dropped during this loop is still valid memory, because OnClosed deletes it
        // only when control returns to the event loop.
        for (ClientConnection* connection : open) {
            if (!connection->loggedIn()) continue;
            const std::string& id = connection->clientId();
            // Admit counts as well as decides, so it must run once per id and alert. A client with
            // two connections then uses up one of its cap for an alert shown on both.
            auto it = admitted.find(id);
            if (it == admitted.end()) {
                const bool pass =
                    m_directory.Gate(id).Admit(alert.kind, alert.board, alert.code, day);
                it = admitted.emplace(id, pass).first;
            }
            if (it->second) connection->Send(message);
        }
    }
}

void AlertServer::OnClosed(ClientConnection* connection) {
    m_connections.erase(std::remove(m_connections.begin(), m_connections.end(), connection),
                        m_connections.end());
    // Deletion is put off because the connection is still inside its own signal when this runs.
    connection->deleteLater();
    if (m_stopping && m_connections.empty()) FinishStop();
}

// The flag is set first, so handlers that run during the shutdown refuse new connections and
// ignore late quotes. Ticks and quotes end before the goodbyes, which keeps alerts from following
// a "bye". A second call does nothing.
void AlertServer::Stop() {
    if (m_stopping) return;
    m_stopping = true;
    m_tick.stop();
    if (m_quotes) m_quotes->Stop();
    m_resumeAccepting.stop();
    m_listener.close();
    m_help.Close();
    m_log.Line("stopping: bye to " + std::to_string(m_connections.size()) + " clients");
    // SayBye may close a connection at once; walk a copy.
    const std::vector<ClientConnection*> open = m_connections;
    for (ClientConnection* connection : open) connection->SayBye();
    if (m_connections.empty()) {
        // With no connection left, finishing waits for the next turn of the event loop. If the
        // last connection closed during the goodbyes, OnClosed has already finished and this call
        // has no effect.
        QTimer::singleShot(0, this, &AlertServer::FinishStop);
    } else {
        m_stopDeadline.start(kStopDeadlineMs);
    }
}

// Can be reached from the deadline, from the last connection closing and from the zero timer; the
// flag lets stopped() go out once.
void AlertServer::FinishStop() {
    if (m_stopped) return;
    m_stopped = true;
    m_stopDeadline.stop();
    for (ClientConnection* connection : m_connections) {
        // Cut off first, so a connection that closes while being deleted cannot call OnClosed any
        // more.
        connection->disconnect(this);
        connection->deleteLater();
    }
    m_connections.clear();
    m_log.Line("stopped");
    emit stopped();
}

}  // namespace tolvane::server
