/*
 * Plays a recording through the quotesArrived signal, one poll per timer shot. One poll is always
 * read ahead in m_poll, because the wait after a poll is the gap to the next one. PlayNext
 * restarts the timer itself until the polls run out or Stop is called.
 */
#include "replay_quotes.h"

#include <algorithm>
#include <cmath>

namespace tolvane::server {

namespace {

// A gap in the recording longer than this (a night, a lunch break) is cut
// short: a replay shows the trading, not the wait.
constexpr std::int64_t kLongestGapMs = 60000;

}  // namespace

ReplayQuotes::ReplayQuotes(QString path, double speed, const ServerLog& log, QObject* parent)
    : QuoteSource(parent), m_path(std::move(path)), m_speed(speed), m_log(log) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ReplayQuotes::PlayNext);
}

bool ReplayQuotes::Start(std::string& error) {
    if (!m_reader.Open(m_path, error)) return false;
    m_running = true;
    // A recording without polls still starts; the first timer shot then reports the end through
    // finished().
    m_havePoll = m_reader.Next(m_poll);
    m_log.Line("quotes: replaying " + m_path.toStdString() +
               (m_speed > 0 ? " at " + std::to_string(m_speed).substr(0, 6) + " times its pace"
                            : std::string(" as fast as it goes")));
    // Even the first poll waits for the event loop, so Start returns before anything is delivered.
    m_timer.start(0);
    return true;
}

void ReplayQuotes::Stop() {
    m_running = false;
    m_timer.stop();
}

void ReplayQuotes::PlayNext() {
    if (!m_running) return;
    if (!m_havePoll) {
        m_running = false;
        m_log.Line("quotes: replay done, " + std::to_string(m_played) + " polls" +
                   (m_reader.skippedLines() > 0 ? ", " + std::to_string(m_reader.skippedLines()) +
                                                      " lines not in the format skipped"
                                                : std::string()));
        emit finished();
        return;
    }
    RecordedPoll poll = std::move(m_poll);
    m_havePoll = m_reader.Next(m_poll);
    ++m_played;
    if (!poll.quotes.empty()) emit quotesArrived(poll.quotes, poll.atMs);
    // A receiver may have called Stop during the signal; going on would start the timer again.
    if (!m_running) return;
    int delayMs = 0;
    if (m_havePoll && m_speed > 0) {
        // Times that run backwards count as no gap. At speed 2, polls 3000 ms apart play 1500 ms
        // apart, and a gap of an hour is cut to 60000 ms and takes 30 seconds.
        const std::int64_t gap =
            std::clamp<std::int64_t>(m_poll.atMs - poll.atMs, 0, kLongestGapMs);
        delayMs = static_cast<int>(std::lround(static_cast<double>(gap) / m_speed));
    }
    m_timer.start(delayMs);
}

}  // namespace tolvane::server
