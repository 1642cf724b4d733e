/*
 * Fetches quotes in cycles driven by a single-shot timer and the network replies. A poll cuts the
 * active codes into batches and fills the request slots; each reply is parsed, filtered against
 * the newest time seen per code, and frees its slot for the next batch. The last reply closes the
 * cycle, which drops unknown codes, judges the source's health, emits the new quotes and arms the
 * timer again. The counters and lists of a cycle are shared by these steps and reset only when a
 * poll begins, so cycles must not overlap.
 */
#include "live_quotes.h"

#include "china_clock.h"
#include "quote_answer.h"
#include "stock_code.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <algorithm>
#include <unordered_set>

namespace tolvane::server {

namespace {

// Outside the hours, how often to look whether they have begun.
constexpr int kHoursCheckMs = 15000;
// Unknown codes named in the log line at most.
constexpr std::size_t kCodesNamed = 5;

std::string ErrorOf(QNetworkReply* reply, int status) {
    // An HTTP error says most by its status; no status means no answer at all.
    if (status != 0) return "HTTP status " + std::to_string(status);
    return reply->errorString().toStdString();
}

// 3000 gives "3 s", while 2500 stays "2500 ms" so that nothing is rounded away.
std::string Seconds(int ms) {
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

}  // namespace

LiveQuotes::LiveQuotes(LivePollSettings settings, std::vector<std::string> universe,
                       const ServerLog& log, std::function<std::int64_t()> clockMs, QObject* parent)
    : QuoteSource(parent),
      m_settings(std::move(settings)),
      m_universe(std::move(universe)),
      m_active(m_universe),
      m_log(log),
      m_clockMs(std::move(clockMs)),
      m_host(QUrl(m_settings.baseUrl).host()) {
    // Both need to be at least 1: a batch size of 0 would keep the loop in Poll from advancing,
    // and with 0 parallel requests no request would go out and the cycle would never finish.
    m_settings.codesPerRequest = std::max(1, m_settings.codesPerRequest);
    m_settings.parallelRequests = std::max(1, m_settings.parallelRequests);
    // Answers of a public endpoint are not cached between polls.
    m_network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    // Each cycle arms the timer itself once it is done, so a slow cycle delays the next poll
    // instead of running into it.
    m_next.setSingleShot(true);
    connect(&m_next, &QTimer::timeout, this, &LiveQuotes::Poll);
}

LiveQuotes::~LiveQuotes() { Stop(); }

bool LiveQuotes::Start(std::string& error) {
    if (m_universe.empty()) {
        error = "no codes to poll";
        return false;
    }
    m_running = true;
    m_log.Line("quotes: polling " + m_settings.baseUrl.toStdString() + " for " +
               std::to_string(m_universe.size()) + " codes every " + Seconds(m_settings.pollMs) +
               (m_settings.hours == TradingMode::kOn    ? ", at any hour"
                : m_settings.hours == TradingMode::kOff ? ", never (--trading off)"
                                                        : ", 09:15-11:35 and 12:55-15:05 "
                                                          "China time on weekdays"));
    // Success means only that polling has begun. A source that doesn't answer shows up later
    // through Report, not as a failed start.
    Poll();
    return true;
}

void LiveQuotes::Stop() {
    m_running = false;
    m_next.stop();
    // Aborting finishes a reply at once; its handler sees that we stopped.
    const std::vector<QNetworkReply*> replies = std::move(m_replies);
    m_replies.clear();
    for (QNetworkReply* reply : replies) {
        // Disconnected before the abort, because aborting emits finished, and OnReply would then
        // run in the middle of this loop.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    m_inFlight = 0;
}

// With the times forgotten, the first quote of each code counts as new again. Batches under way
// hold their own copies of the codes, so replacing the active list doesn't disturb them.
void LiveQuotes::OpenDay() {
    m_active = m_universe;
    m_lastTime.clear();
    m_reportedSize = false;
}

bool LiveQuotes::Polling() const {
    switch (m_settings.hours) {
        case TradingMode::kOn: return true;
        case TradingMode::kOff: return false;
        case TradingMode::kAuto: break;
    }
    return IsQuoteTime(m_clockMs() / 1000);
}

void LiveQuotes::Poll() {
    if (!m_running || m_inFlight > 0) return;
    if (!Polling()) {
        if (!m_outOfHours && m_settings.hours == TradingMode::kAuto) {
            m_log.Line(
                "quotes: outside A-share hours; polling again from 09:15 or 12:55 China "
                "time on a weekday");
        }
        m_outOfHours = true;
        // Looks again after the poll interval, but kept between 1 and 15 seconds: 3000 ms stays
        // 3000, 200 becomes 1000 and 60000 becomes 15000. With polling switched off the timer
        // keeps running too, just without a log line.
        ScheduleNext(std::min(kHoursCheckMs, std::max(m_settings.pollMs, 1000)));
        return;
    }
    if (m_outOfHours) {
        m_outOfHours = false;
        m_log.Line("quotes: A-share hours; polling");
    }
    if (m_active.empty()) {
        // Every code was unknown: try the whole universe again next time.
        m_active = m_universe;
    }
    m_cycleClock.start();
    // One time for the whole cycle, taken before the first request, goes out with all its quotes
    // however late their replies come in.
    m_cycleAtMs = m_clockMs();
    m_batches.clear();
    // With 130 codes and 60 per request the batches cover 0-59, 60-119 and 120-129.
    for (std::size_t i = 0; i < m_active.size();
         i += static_cast<std::size_t>(m_settings.codesPerRequest)) {
        const auto end =
            std::min(m_active.size(), i + static_cast<std::size_t>(m_settings.codesPerRequest));
        m_batches.emplace_back(m_active.begin() + static_cast<std::ptrdiff_t>(i),
                               m_active.begin() + static_cast<std::ptrdiff_t>(end));
    }
    m_nextBatch = 0;
    m_fresh.clear();
    m_unknown.clear();
    m_failed = m_answered = m_rowsRead = m_rowsUnreadable = 0;
    m_firstError.clear();
    LaunchRequests();
}

// Called at the start of a cycle and after each reply. With 5 batches and 4 slots, four requests
// go out at once and the fifth follows the first reply.
void LiveQuotes::LaunchRequests() {
    while (m_running && m_inFlight < m_settings.parallelRequests &&
           m_nextBatch < m_batches.size()) {
        const std::size_t batch = m_nextBatch++;
        QString symbols;
        for (const std::string& code : m_batches[batch]) {
            if (!symbols.isEmpty()) symbols += ',';
            symbols += QString::fromStdString(QuoteSymbol(code));
        }
        QNetworkRequest request(QUrl(m_settings.baseUrl + symbols));
        request.setTransferTimeout(m_settings.requestTimeoutMs);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                             QNetworkRequest::AlwaysNetwork);
        QNetworkReply* reply = m_network.get(request);
        m_replies.push_back(reply);
        ++m_inFlight;
        // Replies may come in any order, so each carries its batch index, which OnReply needs to
        // parse the answer against the codes asked for.
        connect(reply, &QNetworkReply::finished, this,
                [this, reply, batch] { OnReply(reply, batch); });
    }
    if (m_inFlight == 0 && m_nextBatch >= m_batches.size()) FinishCycle();
}

void LiveQuotes::OnReply(QNetworkReply* reply, std::size_t batch) {
    m_replies.erase(std::remove(m_replies.begin(), m_replies.end(), reply), m_replies.end());
    // Deletion is deferred because the reply is still emitting its signal and its body is read
    // below.
    reply->deleteLater();
    if (!m_running) return;
    --m_inFlight;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A failed request costs only its own batch for this cycle; its codes stay active and are
    // asked for again in the next one.
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        ++m_failed;
        if (m_firstError.empty()) m_firstError = ErrorOf(reply, status);
    } else {
        ++m_answered;
        const QByteArray body = reply->readAll();
        QuoteAnswer answer =
            ParseQuoteAnswer(std::string_view(body.constData(), body.size()), m_batches[batch]);
        m_rowsRead += static_cast<int>(answer.quotes.size());
        m_rowsUnreadable += answer.unreadableRows + (answer.cutOff ? 1 : 0);
        for (Quote& quote : answer.quotes) {
            // A stock that did not trade since the last poll brings nothing new.
            std::int64_t& last = m_lastTime[quote.code];
            // A code not seen before starts with 0, and the second condition lets its first quote
            // through whatever its time is. After a quote at 100, another at 100 is skipped and
            // one at 103 is taken.
            if (quote.time <= last && last != 0) continue;
            last = quote.time;
            m_fresh.push_back(std::move(quote));
        }
        m_unknown.insert(m_unknown.end(), answer.unknownCodes.begin(), answer.unknownCodes.end());
    }
    LaunchRequests();
}

void LiveQuotes::FinishCycle() {
    ++m_cycles;
    const std::size_t asked = m_batches.size();
    if (!m_unknown.empty()) {
        const std::unordered_set<std::string> drop(m_unknown.begin(), m_unknown.end());
        m_active.erase(std::remove_if(m_active.begin(), m_active.end(),
                                      [&drop](const std::string& c) { return drop.count(c); }),
                       m_active.end());
        std::string named;
        for (std::size_t i = 0; i < m_unknown.size() && i < kCodesNamed; ++i) {
            named += (i ? ", " : "") + m_unknown[i];
        }
        if (m_unknown.size() > kCodesNamed) named += ", ...";
        m_log.Line("quotes: " + std::to_string(m_unknown.size()) +
                   " codes the source does not know, no longer polled today (" + named + ")");
    }

    if (m_answered == 0) {
        Report(Health::kUnreachable, m_firstError);
    } else if (m_rowsRead == 0 && (m_rowsUnreadable > 0 || m_unknown.empty())) {
        Report(Health::kUnreadable, std::to_string(m_rowsUnreadable) + " rows unreadable");
    } else if (m_failed > 0) {
        Report(Health::kSomeFailed, std::to_string(m_failed) + " of " + std::to_string(asked) +
                                        " requests failed: " + m_firstError);
    } else {
        Report(Health::kGood, {});
    }
    if (m_rowsRead > 0 && !m_reportedSize) {
        m_reportedSize = true;
        m_log.Line("quotes: " + std::to_string(m_rowsRead) + " stocks quoted by " +
                   m_host.toStdString());
    }

    if (!m_fresh.empty()) {
        // Moved out first, so that the member is already empty while receivers run. One of them
        // may call Stop, hence the check after the signal.
        std::vector<Quote> fresh = std::move(m_fresh);
        m_fresh.clear();
        emit quotesArrived(fresh, m_cycleAtMs);
        if (!m_running) return;
    }
    const bool failing = m_health == Health::kUnreachable || m_health == Health::kUnreadable;
    if (failing) {
        // With the default settings the pauses grow 3, 6, 12, 24, 48 and then 60 seconds. Cycles
        // in which only some requests failed keep the normal pace.
        m_backoffMs =
            std::min(m_settings.longestBackoffMs, std::max(m_settings.pollMs, m_backoffMs * 2));
        ScheduleNext(m_backoffMs);
    } else {
        m_backoffMs = 0;
        // The interval runs from start to start: a cycle of 800 ms leaves 2200 of 3000, and one
        // longer than the interval is followed by the next at once.
        ScheduleNext(std::max(0, m_settings.pollMs - static_cast<int>(m_cycleClock.elapsed())));
    }
}

void LiveQuotes::Report(Health health, const std::string& detail) {
    // Only a change of state is logged. The state begins as good, so a first successful poll adds
    // no line here.
    if (health == m_health) return;
    const std::string source = m_host.toStdString();
    switch (health) {
        case Health::kGood: m_log.Line("quotes: " + source + " answering again"); break;
        case Health::kSomeFailed: m_log.Line("quotes: " + source + ": " + detail); break;
        case Health::kUnreachable:
            m_log.Line("quotes: " + source + " not answering (" + detail +
                       "); no quotes until it does, trying again with growing pauses up to " +
                       Seconds(m_settings.longestBackoffMs));
            break;
        case Health::kUnreadable:
            m_log.Line("quotes: the answers of " + source + " are not in the expected format (" +
                       detail + "); no quotes taken until they are");
            break;
    }
    m_health = health;
}

void LiveQuotes::ScheduleNext(int delayMs) {
    if (m_running) m_next.start(std::max(0, delayMs));
}

}  // namespace tolvane::server
