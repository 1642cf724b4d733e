#pragma once
// Live quotes: polls a public snapshot endpoint for every code of the
// universe, in batches, a few requests at a time, and hands on each poll's
// new quotes. Polls during A-share hours unless told to poll always; backs
// off while the endpoint fails, and says so in one log line when it stops
// answering or its answers stop reading, and one when it is back.
#include "quote_source.h"
#include "server_log.h"
#include "server_options.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class QNetworkReply;

namespace tolvane::server {

struct LivePollSettings {
    QString baseUrl = kDefaultQuoteUrl;  // the symbols are appended, comma-separated
    int pollMs = 3000;
    int requestTimeoutMs = 5000;
    int codesPerRequest = 60;  // what the endpoint takes in one request
    int parallelRequests = 4;
    int longestBackoffMs = 60000;
    TradingMode hours = TradingMode::kAuto;  // kOn: poll at any hour; kOff: never
};

class LiveQuotes : public QuoteSource {
    Q_OBJECT
public:
    // clock gives UTC milliseconds.
    LiveQuotes(LivePollSettings settings, std::vector<std::string> universe, const ServerLog& log,
               std::function<std::int64_t()> clockMs, QObject* parent = nullptr);
    ~LiveQuotes() override;

    bool Start(std::string& error) override;
    void Stop() override;
    // Polls the whole universe again (a code listed today is found).
    void OpenDay() override;

    // Codes polled now: the universe less those the source does not know.
    std::size_t activeCodes() const { return m_active.size(); }
    int cyclesDone() const { return m_cycles; }

private:
    enum class Health { kGood, kSomeFailed, kUnreachable, kUnreadable };

    void Poll();
    void LaunchRequests();
    void OnReply(QNetworkReply* reply, std::size_t batch);
    void FinishCycle();
    void ScheduleNext(int delayMs);
    void Report(Health health, const std::string& detail);
    bool Polling() const;

    LivePollSettings m_settings;
    std::vector<std::string> m_universe;
    std::vector<std::string> m_active;
    const ServerLog& m_log;
    std::function<std::int64_t()> m_clockMs;
    QString m_host;
    QNetworkAccessManager m_network;
    QTimer m_next;
    QElapsedTimer m_cycleClock;

    // The cycle under way.
    std::vector<std::vector<std::string>> m_batches;
    std::size_t m_nextBatch = 0;
    int m_inFlight = 0;
    std::int64_t m_cycleAtMs = 0;
    std::vector<Quote> m_fresh;
    std::vector<std::string> m_unknown;
    int m_failed = 0;
    int m_answered = 0;
    int m_rowsRead = 0;
    int m_rowsUnreadable = 0;
    std::string m_firstError;

    std::unordered_map<std::string, std::int64_t> m_lastTime;  // per code, the newest quote seen
    std::vector<QNetworkReply*> m_replies;
    Health m_health = Health::kGood;
    int m_backoffMs = 0;
    int m_cycles = 0;
    bool m_running = false;
    bool m_outOfHours = false;
    bool m_reportedSize = false;
};

}  // namespace tolvane::server
