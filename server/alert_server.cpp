#include "alert_server.h"

#include "china_clock.h"
#include "client_connection.h"
#include "stock_table.h"

#include <QDateTime>
#include <QHostAddress>
#include <QTcpSocket>

#include <algorithm>
#include <map>
#include <random>

namespace tolvane::server {

namespace {

constexpr int kTickMs = 250;
// After a stall (a suspended machine, a debugger) the market does not try to
// catch up on the missed time.
constexpr double kMaxTickSeconds = 2.0;
// How long clients get to take their "bye" before the server closes anyway.
constexpr int kStopDeadlineMs = 2000;

std::uint64_t ChooseSeed(const ServerOptions& options) {
    if (options.seedGiven) return options.seed;
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

Session::Clock SystemClock() {
    return [] { return static_cast<std::int64_t>(QDateTime::currentSecsSinceEpoch()); };
}

}  // namespace

AlertServer::AlertServer(const ServerOptions& options, const ServerLog& log,
                         Session::Clock clock, QObject* parent)
    : QObject(parent),
      options_(options),
      log_(log),
      clock_(clock ? std::move(clock) : SystemClock()),
      seed_(ChooseSeed(options)),
      store_(options.statePath),
      directory_(store_),
      engine_(ListedStocks(), seed_, options.rate),
      chinaDay_(ChinaDayNumber(clock_())) {
    connect(&listener_, &QTcpServer::newConnection, this, &AlertServer::OnNewConnection);
    tick_.setInterval(kTickMs);
    connect(&tick_, &QTimer::timeout, this, &AlertServer::OnTick);
    stopDeadline_.setSingleShot(true);
    connect(&stopDeadline_, &QTimer::timeout, this, &AlertServer::FinishStop);
}

AlertServer::~AlertServer() {
    // Connections are children; make sure none reports back while we go.
    for (ClientConnection* connection : connections_) connection->disconnect(this);
}

bool AlertServer::Start(QString* error) {
    switch (store_.Load()) {
        case SettingsStore::LoadResult::kLoaded:
            log_.Line("state " + store_.Path().toStdString() + ": " +
                      std::to_string(store_.Size()) + " clients");
            break;
        case SettingsStore::LoadResult::kMissing:
            log_.Line("state " + store_.Path().toStdString() + ": new file");
            break;
        case SettingsStore::LoadResult::kCorrupt:
            log_.Line("state " + store_.Path().toStdString() +
                      ": unreadable, kept as .corrupt; starting with defaults");
            break;
    }
    if (!listener_.listen(QHostAddress(QString(protocol::kDefaultHost)), options_.port)) {
        if (error != nullptr) *error = listener_.errorString();
        return false;
    }
    log_.Line("seed " + std::to_string(seed_) + ", " +
              QString::number(options_.rate).toStdString() + " alerts/s");
    log_.Line(std::string("listening on ") + protocol::kDefaultHost + ":" +
              std::to_string(listener_.serverPort()));
    sinceTick_.start();
    tick_.start();
    return true;
}

void AlertServer::OnNewConnection() {
    while (QTcpSocket* socket = listener_.nextPendingConnection()) {
        if (stopping_) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* connection = new ClientConnection(socket, nextNumber_++, directory_, options_,
                                                clock_, log_, this);
        connect(connection, &ClientConnection::closed, this, &AlertServer::OnClosed);
        connections_.push_back(connection);
    }
}

void AlertServer::OnTick() {
    const double seconds = std::min(sinceTick_.restart() / 1000.0, kMaxTickSeconds);
    const std::int64_t now = clock_();
    const std::int64_t day = ChinaDayNumber(now);
    if (day != chinaDay_) {
        chinaDay_ = day;
        engine_.OpenDay();
        log_.Line("new trading day");
    }
    const std::vector<AlertEvent> events = engine_.Advance(seconds);
    if (events.empty()) return;
    const std::string timeText = ChinaTimeText(now);
    for (const AlertEvent& event : events) {
        const ListedStock& stock = engine_.Market().Listing(event.stock);
        const Board board = engine_.Market().BoardOf(event.stock);
        const Json::Value message = BuildStockMessage(event, stock, timeText);
        // One decision per client id: its connections share the day's counts.
        std::map<std::string, bool> admitted;
        // Sending may drop a connection and shrink the list; walk a copy.
        const std::vector<ClientConnection*> open = connections_;
        for (ClientConnection* connection : open) {
            if (!connection->LoggedIn()) continue;
            const std::string& id = connection->ClientId();
            auto it = admitted.find(id);
            if (it == admitted.end()) {
                const bool pass = directory_.Gate(id).Admit(event.kind, board, stock.code, day);
                it = admitted.emplace(id, pass).first;
            }
            if (it->second) connection->Send(message);
        }
    }
}

void AlertServer::OnClosed(ClientConnection* connection) {
    connections_.erase(std::remove(connections_.begin(), connections_.end(), connection),
                       connections_.end());
    connection->deleteLater();
    if (stopping_ && connections_.empty()) FinishStop();
}

void AlertServer::Stop() {
    if (stopping_) return;
    stopping_ = true;
    tick_.stop();
    listener_.close();
    log_.Line("stopping: bye to " + std::to_string(connections_.size()) + " clients");
    // SayBye may close a connection at once; walk a copy.
    const std::vector<ClientConnection*> open = connections_;
    for (ClientConnection* connection : open) connection->SayBye();
    if (connections_.empty()) {
        QTimer::singleShot(0, this, &AlertServer::FinishStop);
    } else {
        stopDeadline_.start(kStopDeadlineMs);
    }
}

void AlertServer::FinishStop() {
    if (stopped_) return;
    stopped_ = true;
    stopDeadline_.stop();
    for (ClientConnection* connection : connections_) {
        connection->disconnect(this);
        connection->deleteLater();
    }
    connections_.clear();
    log_.Line("stopped");
    emit stopped();
}

}  // namespace tolvane::server
