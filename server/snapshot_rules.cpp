/*
 * Turns the successive quotes of a stock into alert candidates by comparing each new quote with
 * what was remembered before it. Evaluate drops unusable and repeated quotes, takes the first
 * quote of a day only as a baseline, and otherwise runs the rules before Keep records the quote.
 * Keep also fills a ring of past prices and volumes per stock, from which Reference picks the one
 * for one or five minutes ago. Repeated alerts are held back by quiet periods, by flags that must
 * be armed again, or by remembering which side of a price the stock was on.
 */
#include "snapshot_rules.h"

#include "alert_kinds.h"
#include "china_clock.h"
#include "rule_thresholds.h"
#include "stock_code.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace tolvane::server {

namespace {

using namespace rules;

// Thresholds of these rules alone (the shared ones are in rule_thresholds.h).
constexpr double kNearLimitRoom = 1.5;   // points short of the limit's percent
constexpr double kNearLimitRearm = 1.0;  // points further back that arm it again
constexpr double kBigOrderYuan = 3.0e6;
constexpr double kBigOrderOverUsual = 5.0;  // times the stock's average interval
constexpr double kBigOrderSideRatio = 2.0;  // one side's volume over the other's

// Windows and the simulator's quiet periods in seconds.
constexpr std::int32_t kMinuteSeconds = 60;
constexpr std::int32_t kFiveMinuteSeconds = 300;
constexpr std::int32_t kCrossingQuietSeconds = 150;
constexpr std::int64_t kMinAverageSeconds = 60;

// Kept quotes are at least this far apart (but the newest), so five minutes
// and one quote fit the ring at any pace.
constexpr std::int32_t kKeepSpacingSeconds = 2;
// 300 / 2 + 2 = 152: the spaced quotes inside the window, the one at or before its start, and the
// newest, which may sit closer than the spacing.
constexpr std::uint32_t kRingSize = kFiveMinuteSeconds / kKeepSpacingSeconds + 2;

double PercentOf(int price, int previousClose) {
    return (price - previousClose) * 100.0 / previousClose;
}

// Volume-weighted average price in fen; the last price before any trade.
int AveragePrice(const Quote& quote) {
    if (quote.volume <= 0) return quote.last;
    // Turnover is in yuan, hence the factor 100: 1,050,000 yuan over 100,000 shares gives 1050
    // fen.
    return static_cast<int>(std::lround(quote.turnover * 100.0 / quote.volume));
}

// The floor of one minute keeps averages taken just after the open from dividing by zero or by a
// few seconds.
double TradingSeconds(std::int64_t utcSeconds) {
    return static_cast<double>(std::max(TradingSecondsSinceOpen(utcSeconds), kMinAverageSeconds));
}

}  // namespace

void SnapshotRules::Reset() {
    // Clearing the flag is enough: the next usable quote of the stock goes through StartDay, which
    // replaces the rest.
    for (Memory& m : m_memory) m.started = false;
}

// Each stock owns kRingSize consecutive slots. Sequence numbers only grow within a day and wrap
// onto the slots here, so first and end can be compared directly.
SnapshotRules::Kept& SnapshotRules::At(std::size_t stock, std::uint32_t sequence) {
    return m_kept[stock * kRingSize + sequence % kRingSize];
}

// A true result also starts the quiet period, so callers test it last, after the threshold;
// otherwise a quote that fires nothing would silence the next real alert. Fired at 100 with 60
// quiet seconds, a slot is ready again at 160.
bool SnapshotRules::Ready(Memory& m, int slot, std::int32_t now, std::int32_t quietSeconds) {
    if (now < m.quietUntil[slot]) return false;
    m.quietUntil[slot] = now + quietSeconds;
    return true;
}

void SnapshotRules::Evaluate(std::size_t stock, const Quote& quote,
                             std::vector<AlertCandidate>& out) {
    // The percentages divide by the previous close, so it must be positive from here on.
    if (quote.suspended || quote.last <= 0 || quote.previousClose <= 0) return;
    if (stock >= m_memory.size()) {
        // Both vectors grow together, and before the reference below is taken, since resizing may
        // move the elements.
        m_memory.resize(stock + 1);
        m_kept.resize(m_memory.size() * kRingSize);
    }
    Memory& m = m_memory[stock];
    if (m.started && quote.time <= m.lastTime) return;  // a repeat
    const std::int64_t day = ChinaDayNumber(quote.time);
    if (!m.started || day != m.day) {
        StartDay(stock, m, quote, day);
        return;
    }
    // Seconds since the day's first quote, small enough for 32 bits.
    const auto now = static_cast<std::int32_t>(quote.time - m.base);
    // The rules need the previous quote's last price, extremes and totals, which Keep overwrites,
    // so this order matters.
    EvaluateStock(stock, m, quote, now, out);
    Keep(stock, m, quote, now);
}

void SnapshotRules::StartDay(std::size_t stock, Memory& m, const Quote& quote, std::int64_t day) {
    m = Memory();
    m.started = true;
    m.day = day;
    m.base = quote.time;
    m.limitPercent = LimitPercentOf(quote.code, quote.name);
    const LimitPrices limits = LimitPricesOf(quote.previousClose, m.limitPercent);
    m.limitUp = limits.up;
    m.limitDown = limits.down;
    const double percent = PercentOf(quote.last, quote.previousClose);
    // Starting from the sides the stock is already on keeps the opening position from counting as
    // a crossing later.
    m.averageSide = SideOf(quote.last, AveragePrice(quote), 0);
    m.closeSide = SideOf(quote.last, quote.previousClose, 0);
    m.five.Arm(percent);
    const double nearAt = m.limitPercent - kNearLimitRoom;
    // A stock that opens already near its limit starts unarmed and is announced only after it has
    // moved back and returned.
    m.nearUpArmed = percent < nearAt;
    m.nearDownArmed = percent > -nearAt;
    m.high = quote.last;
    m.low = quote.last;
    Keep(stock, m, quote, 0);
}

void SnapshotRules::Keep(std::size_t stock, Memory& m, const Quote& quote, std::int32_t now) {
    const Kept kept{now, quote.last, quote.volume};
    // While the two newest are too close together, the newest is replaced instead of adding
    // another. Quotes at 0, 2 and 3 are all kept; one at 4 then replaces the one at 3.
    if (m.end - m.first >= 2 &&
        At(stock, m.end - 1).time - At(stock, m.end - 2).time < kKeepSpacingSeconds) {
        At(stock, m.end - 1) = kept;
    } else {
        if (m.end - m.first == kRingSize) ++m.first;
        At(stock, m.end++) = kept;
    }
    // The oldest kept is the latest at or before the five-minute window.
    while (m.first + 1 < m.end && At(stock, m.first + 1).time <= now - kFiveMinuteSeconds) {
        ++m.first;
    }
    m.lastTime = quote.time;
    m.last = quote.last;
    m.high = std::max({m.high, quote.high, quote.last});
    m.low = std::min(m.low, quote.last);
    // A low of 0 means none was given and would otherwise stick as the day's low.
    if (quote.low > 0) m.low = std::min(m.low, quote.low);
    m.turnover = quote.turnover;
    m.outerVolume = quote.outerVolume;
    m.innerVolume = quote.innerVolume;
}

const SnapshotRules::Kept* SnapshotRules::Reference(std::size_t stock, Memory& m, std::int32_t now,
                                                    std::int32_t seconds, std::uint32_t& cursor) {
    // Finds the newest kept quote at least the given number of seconds old. The cursor stays with
    // the stock between calls, so usually only a few steps are walked; the clamp moves it along
    // when Keep has dropped the quote it pointed at.
    const std::int32_t target = now - seconds;
    cursor = std::clamp(cursor, m.first, m.end - 1);
    // The newest may have been replaced by a later quote since the cursor
    // reached it.
    while (cursor > m.first && At(stock, cursor).time > target) --cursor;
    while (cursor + 1 < m.end && At(stock, cursor + 1).time <= target) ++cursor;
    const Kept& found = At(stock, cursor);
    if (found.time <= target) return &found;
    const Kept& oldest = At(stock, m.first);
    // Early in the day nothing is old enough, so the oldest quote serves once it covers half the
    // window: 30 seconds for one minute, 150 for five. Before that the result is null and the
    // rules that need it are skipped.
    return now - oldest.time >= seconds / 2 ? &oldest : nullptr;
}

void SnapshotRules::EvaluateStock(std::size_t stock, Memory& m, const Quote& q, std::int32_t now,
                                  std::vector<AlertCandidate>& out) {
    const int close = q.previousClose;
    const double percent = PercentOf(q.last, close);
    auto fire = [&](int kind, std::string note) { out.push_back({stock, kind, std::move(note)}); };

    // Speed: the change against the price one and five minutes ago.
    const Kept* minuteAgo = Reference(stock, m, now, kMinuteSeconds, m.minuteCursor);
    const Kept* fiveAgo = Reference(stock, m, now, kFiveMinuteSeconds, m.fiveCursor);
    // Moves are in points of the previous close, not relative to the older price: from 1010 to
    // 1030 with a close of 1000 is 3% - 1% = 2 points.
    const double minuteMove = minuteAgo ? percent - PercentOf(minuteAgo->last, close) : 0;
    if (minuteAgo != nullptr) {
        if (minuteMove >= kRapidPercent && Ready(m, kRise, now, kMinuteSeconds)) {
            fire(kRapidRise, Format("涨速%+.2f%%", minuteMove));
        }
        if (minuteMove <= -kRapidPercent && Ready(m, kFall, now, kMinuteSeconds)) {
            fire(kRapidFall, Format("跌速%+.2f%%", minuteMove));
        }
    }
    if (fiveAgo != nullptr) {
        const double fiveMove = percent - PercentOf(fiveAgo->last, close);
        if (fiveMove >= kFiveMinutePercent && Ready(m, kSurge5, now, kFiveMinuteSeconds)) {
            fire(kFiveMinuteSurge, Format("5分%+.2f%%", fiveMove));
        }
        if (fiveMove <= -kFiveMinutePercent && Ready(m, kPlunge5, now, kFiveMinuteSeconds)) {
            fire(kFiveMinutePlunge, Format("5分%+.2f%%", fiveMove));
        }
    }

    // Big orders: one interval's trading that stands out.
    const double turnover = q.turnover - m.turnover;
    if (turnover >= kBigOrderYuan) {
        const double interval = static_cast<double>(q.time - m.lastTime);
        // What the day's average pace would bring in this interval: 1.44 billion yuan in 3600
        // trading seconds makes 1.2 million in 3 seconds, so an order must then reach 6 million.
        const double usual = q.turnover / TradingSeconds(q.time) * interval;
        const double outer = q.outerVolume - m.outerVolume;
        const double inner = q.innerVolume - m.innerVolume;
        if (turnover >= kBigOrderOverUsual * usual) {
            // The test for more than zero matters when neither side's volume moved, as 0 >= 2 * 0
            // would pass for a buy. If neither side has twice the other, nothing fires.
            if (outer > 0 && outer >= kBigOrderSideRatio * inner) {
                fire(kBigBuyOrder, Format("买入%.0f万", turnover / 10000));
            } else if (inner > 0 && inner >= kBigOrderSideRatio * outer) {
                fire(kBigSellOrder, Format("卖出%.0f万", turnover / 10000));
            }
        }
    }

    // Heavy volume: the minute's volume against the day's average minute.
    if (minuteAgo != nullptr) {
        const double minuteVolume = std::max(q.volume - minuteAgo->volume, 0.0);
        // With 600,000 shares in 3600 trading seconds an average minute is 10,000, so 30,000 in
        // the last minute gives a ratio of 3.
        const double averageMinute = q.volume / (TradingSeconds(q.time) / 60);
        const double ratio = averageMinute > 0 ? minuteVolume / averageMinute : 0;
        if (ratio >= kVolumeRatio) {
            if (minuteMove >= kVolumeMovePercent && Ready(m, kVolUp, now, kFiveMinuteSeconds)) {
                fire(kVolumeSurgeUp, Format("量比%.1f", ratio));
            } else if (minuteMove <= -kVolumeMovePercent &&
                       Ready(m, kVolDown, now, kFiveMinuteSeconds)) {
                fire(kVolumeSurgeDown, Format("量比%.1f", ratio));
            }
        }
    }

    // Limits, for a stock that has them.
    if (m.limitPercent > 0) {
        // Limits carried by the quote win over those computed at the start of the day.
        const int up = q.limitUp > 0 ? q.limitUp : m.limitUp;
        const int down = q.limitDown > 0 ? q.limitDown : m.limitDown;
        // Hits and openings are changes against the previous quote, so a stock resting at its
        // limit is reported once.
        if (q.last == up && m.last != up) fire(kLimitUpHit, "涨停" + PriceText(q.last));
        if (q.last != up && m.last == up) fire(kLimitUpOpened, "开板" + PriceText(q.last));
        if (q.last == down && m.last != down) fire(kLimitDownHit, "跌停" + PriceText(q.last));
        if (q.last != down && m.last == down) fire(kLimitDownOpened, "开板" + PriceText(q.last));
        const double nearAt = m.limitPercent - kNearLimitRoom;
        const double rearm = nearAt - kNearLimitRearm;
        // With a 10% limit this fires at 8.5% and arms again below 7.5%; in between the flag keeps
        // its state, so hovering around 8.5% does not repeat the alert. A jump straight to the
        // limit leaves it armed.
        if (m.nearUpArmed && percent >= nearAt && q.last != up) {
            m.nearUpArmed = false;
            fire(kNearLimitUp, Format("距%.2f%%", PercentOf(up, close) - percent));
        } else if (percent < rearm) {
            m.nearUpArmed = true;
        }
        if (m.nearDownArmed && percent <= -nearAt && q.last != down) {
            m.nearDownArmed = false;
            fire(kNearLimitDown, Format("距%.2f%%", percent - PercentOf(down, close)));
        } else if (percent > -rearm) {
            m.nearDownArmed = true;
        }
    }

    // New extremes of the day and the ±5% marks.
    if (q.last > m.high && percent >= kNewExtremePercent && Ready(m, kHigh, now, kMinuteSeconds)) {
        fire(kDayHigh, "新高" + PriceText(q.last));
    }
    // m.low still ends at the previous quote, including the low that quote reported, not just the
    // prices seen here.
    if (q.last < m.low && percent <= -kNewExtremePercent && Ready(m, kLow, now, kMinuteSeconds)) {
        fire(kDayLow, "新低" + PriceText(q.last));
    }
    switch (m.five.Pass(percent)) {
        case 1: fire(kUpFivePercent, Format("涨幅%.2f%%", percent)); break;
        case -1: fire(kDownFivePercent, Format("跌幅%.2f%%", percent)); break;
        default: break;
    }

    // Crossings of the average price and of the previous close.
    const int average = AveragePrice(q);
    const int averageSide = SideOf(q.last, average, m.averageSide);
    // A remembered side of 0 is no side yet, so leaving it is not a crossing.
    if (averageSide != m.averageSide && m.averageSide != 0) {
        if (averageSide > 0 && Ready(m, kAvgUp, now, kCrossingQuietSeconds)) {
            fire(kAboveAverage, "均价" + PriceText(average));
        } else if (averageSide < 0 && Ready(m, kAvgDown, now, kCrossingQuietSeconds)) {
            fire(kBelowAverage, "均价" + PriceText(average));
        }
    }
    // Stored even when the quiet period held the alert back: that crossing is dropped, not
    // reported late.
    m.averageSide = averageSide;
    const int closeSide = SideOf(q.last, close, m.closeSide);
    if (closeSide != m.closeSide && m.closeSide != 0) {
        if (closeSide > 0 && Ready(m, kTurnUp, now, kCrossingQuietSeconds)) {
            fire(kTurnsUp, "昨收" + PriceText(close));
        } else if (closeSide < 0 && Ready(m, kTurnDown, now, kCrossingQuietSeconds)) {
            fire(kTurnsDown, "昨收" + PriceText(close));
        }
    }
    // Updated on every evaluated quote, like the average's side, so the next comparison starts
    // from here.
    m.closeSide = closeSide;
}

}  // namespace tolvane::server
