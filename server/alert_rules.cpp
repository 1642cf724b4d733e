/*
 * Turns market states into alert candidates by comparing each stock with a per-stock memory of the
 * step before. Reset fills that memory, Evaluate advances the step counter and visits each stock,
 * and EvaluateStock runs the rules and then stores the new state. Repeats are held back in three
 * ways: quiet periods counted in steps, arming flags with a gap between firing and rearming, and
 * remembered prices or sides that must change. Evaluate has to run once per market step, because
 * the quiet periods count its calls.
 */
#include "alert_rules.h"

#include "alert_kinds.h"
#include "rule_thresholds.h"

#include <cstdio>

namespace tolvane::server {

namespace {

using namespace rules;

constexpr double kNearLimitPercent = 8.5;
constexpr double kNearLimitRearm = 7.5;
constexpr int kCrossingQuietSteps = 600;  // a price hovering at a line fires once

}  // namespace

void AlertRules::Reset(const MarketSimulator& market) {
    m_memory.assign(market.size(), Memory());
    for (std::size_t i = 0; i < market.size(); ++i) {
        const StockDay& d = market.Day(i);
        Memory& m = m_memory[i];
        m.last = d.last;
        m.high = d.high;
        m.low = d.low;
        // With no earlier side to pass in, 0 stands for unknown.
        m.averageSide = SideOf(d.last, d.AveragePrice(), 0);
        m.closeSide = SideOf(d.last, d.previousClose, 0);
        const double percent = d.PercentOf(d.last);
        m.five.Arm(percent);
        // A stock already past the mark starts disarmed, so a reset does not announce it as news.
        m.nearUpArmed = percent < kNearLimitPercent;
        m.nearDownArmed = percent > -kNearLimitPercent;
        m.quietUntil.assign(kSlotCount, 0);
    }
}

// Asking also starts the quiet period, so callers must test Ready last, after the rule's own
// condition. With 600 quiet steps, firing at step 100 silences the slot until step 700.
bool AlertRules::Ready(Memory& m, int slot, int quietSteps) {
    if (m_step < m.quietUntil[slot]) return false;
    m.quietUntil[slot] = m_step + quietSteps;
    return true;
}

void AlertRules::Evaluate(const MarketSimulator& market, std::vector<AlertCandidate>& out) {
    // A market of another size would make the indexes below run past the memory, so it starts
    // afresh.
    if (m_memory.size() != market.size()) Reset(market);
    ++m_step;
    for (std::size_t i = 0; i < market.size(); ++i) EvaluateStock(market, i, m_memory[i], out);
}

void AlertRules::EvaluateStock(const MarketSimulator& market, std::size_t i, Memory& m,
                               std::vector<AlertCandidate>& out) {
    const StockDay& d = market.Day(i);
    const double percent = d.PercentOf(d.last);
    auto fire = [&](int kind, std::string note) { out.push_back({i, kind, std::move(note)}); };

    // Speed: the change against the price one and five minutes ago.
    const double minuteMove = percent - d.PercentOf(market.PriceStepsAgo(i, kStepsPerMinute));
    const double fiveMove = percent - d.PercentOf(market.PriceStepsAgo(i, kHistorySteps - 1));
    if (minuteMove >= kRapidPercent && Ready(m, kRise, kStepsPerMinute)) {
        fire(kRapidRise, Format("涨速%+.2f%%", minuteMove));
    }
    if (minuteMove <= -kRapidPercent && Ready(m, kFall, kStepsPerMinute)) {
        fire(kRapidFall, Format("跌速%+.2f%%", minuteMove));
    }
    if (fiveMove >= kFiveMinutePercent && Ready(m, kSurge5, kHistorySteps)) {
        fire(kFiveMinuteSurge, Format("5分%+.2f%%", fiveMove));
    }
    if (fiveMove <= -kFiveMinutePercent && Ready(m, kPlunge5, kHistorySteps)) {
        fire(kFiveMinutePlunge, Format("5分%+.2f%%", fiveMove));
    }

    // Big orders and heavy volume.
    const BigOrder& order = market.LastBigOrder(i);
    // Big orders have no quiet period; each step that reports one yields a candidate.
    if (order.present) {
        fire(order.buy ? kBigBuyOrder : kBigSellOrder,
             Format(order.buy ? "买入%.0f万" : "卖出%.0f万", order.amountYuan / 10000));
    }
    const double normalMinute = market.NormalMinuteVolume(i);
    // A stock without a normal volume gets ratio 0 instead of a division by zero.
    const double ratio = normalMinute > 0 ? market.MinuteVolume(i) / normalMinute : 0;
    if (ratio >= kVolumeRatio && market.HistoryLength(i) >= kStepsPerMinute) {
        if (minuteMove >= kVolumeMovePercent && Ready(m, kVolUp, kHistorySteps)) {
            fire(kVolumeSurgeUp, Format("量比%.1f", ratio));
        } else if (minuteMove <= -kVolumeMovePercent && Ready(m, kVolDown, kHistorySteps)) {
            fire(kVolumeSurgeDown, Format("量比%.1f", ratio));
        }
    }

    // Limits.
    if (d.last == d.limitUp && m.last != d.limitUp) fire(kLimitUpHit, "涨停" + PriceText(d.last));
    if (d.last != d.limitUp && m.last == d.limitUp)
        fire(kLimitUpOpened, "开板" + PriceText(d.last));
    if (d.last == d.limitDown && m.last != d.limitDown) {
        fire(kLimitDownHit, "跌停" + PriceText(d.last));
    }
    if (d.last != d.limitDown && m.last == d.limitDown) {
        fire(kLimitDownOpened, "开板" + PriceText(d.last));
    }
    const double upRoom = d.PercentOf(d.limitUp) - percent;
    const double downRoom = percent - d.PercentOf(d.limitDown);
    // A price exactly at the limit is left to the rule above and keeps the flag armed, so falling
    // back from there can still fire.
    if (m.nearUpArmed && percent >= kNearLimitPercent && d.last != d.limitUp) {
        m.nearUpArmed = false;
        fire(kNearLimitUp, Format("距%.2f%%", upRoom));
    } else if (percent < kNearLimitRearm) {
        m.nearUpArmed = true;
    }
    if (m.nearDownArmed && percent <= -kNearLimitPercent && d.last != d.limitDown) {
        m.nearDownArmed = false;
        fire(kNearLimitDown, Format("距%.2f%%", downRoom));
    } else if (percent > -kNearLimitRearm) {
        m.nearDownArmed = true;
    }

    // New extremes of the day and the ±5% marks.
    if (d.last > m.high && percent >= kNewExtremePercent && Ready(m, kHigh, kStepsPerMinute)) {
        fire(kDayHigh, "新高" + PriceText(d.last));
    }
    if (d.last < m.low && percent <= -kNewExtremePercent && Ready(m, kLow, kStepsPerMinute)) {
        fire(kDayLow, "新低" + PriceText(d.last));
    }
    switch (m.five.Pass(percent)) {
        case 1: fire(kUpFivePercent, Format("涨幅%.2f%%", percent)); break;
        case -1: fire(kDownFivePercent, Format("跌幅%.2f%%", percent)); break;
        default: break;
    }

    // Crossings of the average price and of the previous close.
    const int average = d.AveragePrice();
    const int averageSide = SideOf(d.last, average, m.averageSide);
    if (averageSide != m.averageSide && m.averageSide != 0) {
        if (averageSide > 0 && Ready(m, kAvgUp, kCrossingQuietSteps)) {
            fire(kAboveAverage, "均价" + PriceText(average));
        } else if (averageSide < 0 && Ready(m, kAvgDown, kCrossingQuietSteps)) {
            fire(kBelowAverage, "均价" + PriceText(average));
        }
    }
    // Stored even when the quiet period swallowed the alert, so that crossing is dropped rather
    // than reported late.
    m.averageSide = averageSide;
    const int closeSide = SideOf(d.last, d.previousClose, m.closeSide);
    if (closeSide != m.closeSide && m.closeSide != 0) {
        if (closeSide > 0 && Ready(m, kTurnUp, kCrossingQuietSteps)) {
            fire(kTurnsUp, "昨收" + PriceText(d.previousClose));
        } else if (closeSide < 0 && Ready(m, kTurnDown, kCrossingQuietSteps)) {
            fire(kTurnsDown, "昨收" + PriceText(d.previousClose));
        }
    }
    m.closeSide = closeSide;

    // Must come last: the rules above still need the previous step's values.
    m.last = d.last;
    m.high = d.high;
    m.low = d.low;
}

}  // namespace tolvane::server
