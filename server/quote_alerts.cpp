/*
 * Gives each code a lasting index under which the rules evaluate its quotes, then joins each fired
 * candidate with its quote's day figures. OpenDay resets the rules but keeps the indices.
 */
#include "quote_alerts.h"

#include "china_clock.h"
#include "stock_code.h"

namespace tolvane::server {

StockDay DayOf(const Quote& q) {
    StockDay day;
    day.previousClose = q.previousClose;
    LimitPrices limits{q.limitUp, q.limitDown};
    // One missing limit replaces both, so the pair comes from a single source.
    if (limits.up == 0 || limits.down == 0) {
        limits = LimitPricesOf(q.previousClose, LimitPercentOf(q.code, q.name));
    }
    day.limitUp = limits.up;
    day.limitDown = limits.down;
    day.last = q.last;
    // Before a stock's first trade the source may give no open, high or low.
    day.open = q.open > 0 ? q.open : q.last;
    day.high = q.high > 0 ? q.high : q.last;
    day.low = q.low > 0 ? q.low : q.last;
    day.volume = q.volume;
    day.turnover = q.turnover;
    return day;
}

std::size_t QuoteAlerts::IndexOf(const std::string& code) {
    // A known code keeps its entry; a new one gets the map's size before insertion: 0, then 1.
    return m_index.emplace(code, m_index.size()).first->second;
}

std::vector<ServedAlert> QuoteAlerts::Take(const std::vector<Quote>& quotes) {
    std::vector<ServedAlert> alerts;
    for (const Quote& quote : quotes) {
        // Emptied per quote, so an earlier stock's candidates are not sent under this code.
        m_candidates.clear();
        m_rules.Evaluate(IndexOf(quote.code), quote, m_candidates);
        for (AlertCandidate& candidate : m_candidates) {
            alerts.push_back(ServedAlert{quote.code, quote.name, BoardOfCode(quote.code),
                                         candidate.kind, std::move(candidate.note), DayOf(quote),
                                         ChinaTimeText(quote.time)});
        }
    }
    return alerts;
}

void QuoteAlerts::OpenDay() { m_rules.Reset(); }

}  // namespace tolvane::server
