#include "market_simulator.h"

#include <algorithm>
#include <cmath>

namespace tolvane::server {

namespace {

// Noise per step (log-return): about 0.4% per minute, 3% per hour.
constexpr double kStepSigma = 0.00025;
// Pull back towards the anchor level, per step (a time scale of ten minutes),
// which keeps most stocks well inside ±10%.
constexpr double kReversionPerStep = 1.0 / 2400.0;
// Chance per step that the anchor wanders (about every twenty minutes).
constexpr double kAnchorWanderChance = 1.0 / 4800.0;
constexpr double kAnchorLimit = 3.0;
// Share of an impulse's move that the anchor keeps once the impulse is over.
constexpr double kImpulseStick = 0.3;
// Anchors fade towards the previous close over about an hour.
constexpr double kAnchorFadePerStep = 1.0 / 14400.0;
// Chance per step that a stock sealed at a limit opens again (about five minutes).
constexpr double kLimitOpenChance = 1.0 / 1200.0;
// The first step down (or up) off a broken seal, as a log-return.
constexpr double kSealBreakStep = 0.005;
constexpr double kStepsPerTradingDay = 4 * 3600 / kStepSeconds;
constexpr double kBigOrderMinYuan = 3.0e6;
constexpr double kBigOrderMaxYuan = 3.0e7;

int RoundFen(double value) { return static_cast<int>(std::lround(value)); }

double LimitPercent(const StockDay& d, bool up) {
    return d.PercentOf(up ? d.limitUp : d.limitDown);
}

}  // namespace

int StockDay::AveragePrice() const {
    if (volume <= 0) return last;
    return RoundFen(turnover * 100.0 / volume);
}

double StockDay::PercentOf(int priceFen) const {
    if (previousClose <= 0) return 0;
    return (priceFen - previousClose) * 100.0 / previousClose;
}

MarketSimulator::MarketSimulator(const std::vector<ListedStock>& listing, std::uint64_t seed)
    : m_random(seed) {
    m_stocks.reserve(listing.size());
    for (const ListedStock& entry : listing) {
        Stock s;
        s.listing = entry;
        s.board = BoardOfCode(entry.code);
        s.day.last = std::max(entry.previousCloseFen, 1);
        // Daily turnover between 0.2 and 3 billion yuan, spread evenly in log scale.
        const double dailyYuan = std::exp(m_random.Uniform(std::log(2.0e8), std::log(3.0e9)));
        s.normalStepVolume = dailyYuan / kStepsPerTradingDay / (s.day.last / 100.0);
        s.prices.assign(kHistorySteps, s.day.last);
        s.volumes.assign(kStepsPerMinute, 0.0f);
        m_stocks.push_back(std::move(s));
    }
    OpenDay();
}

void MarketSimulator::OpenDay() {
    for (Stock& s : m_stocks) {
        StockDay& d = s.day;
        const int close = std::max(d.last, 1);
        const int limit = DailyLimitPercent(s.board);
        d = StockDay();
        d.previousClose = close;
        d.limitUp = (close * (100 + limit) + 50) / 100;
        d.limitDown = std::max((close * (100 - limit) + 50) / 100, 1);
        const double gap = std::clamp(m_random.Normal(), -4.0, 4.0);
        d.open = std::clamp(RoundFen(close * (1 + gap / 100)), d.limitDown, d.limitUp);
        d.last = d.high = d.low = d.open;
        // The opening auction trades a few minutes' worth at once.
        d.volume = s.normalStepVolume * 20;
        d.turnover = d.volume * d.open / 100.0;
        s.price = d.open;
        s.anchorPercent = std::clamp(gap + 1.5 * m_random.Normal(), -kAnchorLimit, kAnchorLimit);
        s.seal = 0;
        s.impulseSteps = 0;
        s.impulseDrift = 0;
        s.impulseVolume = 1;
        s.pendingBigOrder = BigOrder();
        s.bigOrder = BigOrder();
        std::fill(s.prices.begin(), s.prices.end(), d.open);
        std::fill(s.volumes.begin(), s.volumes.end(), 0.0f);
        s.historyLength = 1;
        s.minuteVolume = 0;
    }
    // The ring's newest slot is the one Step wrote last.
}

void MarketSimulator::Step() {
    ++m_step;
    for (Stock& s : m_stocks) StepStock(s);
}

void MarketSimulator::StepStock(Stock& s) {
    StockDay& d = s.day;
    s.bigOrder = BigOrder();

    if (s.seal != 0) {
        if (m_random.Chance(kLimitOpenChance)) {
            // The seal breaks: the price falls back from the limit for a while.
            const bool up = s.seal > 0;
            const double back = m_random.Uniform(2.0, 5.0);
            s.anchorPercent = LimitPercent(d, up) + (up ? -back : back);
            s.price *= std::exp(up ? -kSealBreakStep : kSealBreakStep);
            s.seal = 0;
        }
        // Otherwise the queue at the limit holds the price there.
    } else {
        const double percent = (s.price / d.previousClose - 1) * 100;
        double drift = -kReversionPerStep * (percent - s.anchorPercent) / 100;
        if (s.impulseSteps > 0) drift += s.impulseDrift;
        s.price *= std::exp(drift + kStepSigma * m_random.Normal());
        if (RoundFen(s.price) >= d.limitUp || RoundFen(s.price) <= d.limitDown) {
            // A touch of the limit seals it: buyers (or sellers) queue there.
            s.seal = RoundFen(s.price) >= d.limitUp ? 1 : -1;
            s.price = s.seal > 0 ? d.limitUp : d.limitDown;
            s.impulseSteps = 0;
        }
    }
    s.anchorPercent -= s.anchorPercent * kAnchorFadePerStep;
    if (m_random.Chance(kAnchorWanderChance)) {
        s.anchorPercent =
            std::clamp(s.anchorPercent + 1.5 * m_random.Normal(), -kAnchorLimit, kAnchorLimit);
    }

    const int price = std::clamp(RoundFen(s.price), d.limitDown, d.limitUp);
    double volume = s.normalStepVolume * std::exp(0.5 * m_random.Normal() - 0.125) *
                    (s.impulseSteps > 0 ? s.impulseVolume : 1.0);
    if (s.pendingBigOrder.present) {
        s.bigOrder = s.pendingBigOrder;
        s.pendingBigOrder = BigOrder();
        volume += s.bigOrder.amountYuan / (price / 100.0);
    }
    if (s.impulseSteps > 0 && --s.impulseSteps == 0) {
        const double reached = (s.price / d.previousClose - 1) * 100;
        // Part of the move sticks; the rest fades. Keeping anchors inside
        // ±kAnchorLimit keeps most stocks away from the limits all day.
        s.anchorPercent = std::clamp(s.anchorPercent + kImpulseStick * (reached - s.anchorPercent),
                                     -kAnchorLimit, kAnchorLimit);
    }

    d.last = price;
    d.high = std::max(d.high, price);
    d.low = std::min(d.low, price);
    d.volume += volume;
    d.turnover += volume * price / 100.0;
    Record(s, price, volume);
}

void MarketSimulator::Record(Stock& s, int price, double volume) {
    const std::size_t priceSlot = m_step % kHistorySteps;
    const std::size_t volumeSlot = m_step % kStepsPerMinute;
    s.prices[priceSlot] = price;
    s.minuteVolume += volume - s.volumes[volumeSlot];
    s.volumes[volumeSlot] = static_cast<float>(volume);
    s.historyLength = std::min(s.historyLength + 1, kHistorySteps);
}

int MarketSimulator::RingPrice(const Stock& s, int stepsAgo) const {
    stepsAgo = std::clamp(stepsAgo, 0, s.historyLength - 1);
    const std::uint64_t slot = (m_step + kHistorySteps - stepsAgo % kHistorySteps) % kHistorySteps;
    return s.prices[slot];
}

int MarketSimulator::PriceStepsAgo(std::size_t i, int steps) const {
    return RingPrice(m_stocks[i], steps);
}

double MarketSimulator::MinuteVolume(std::size_t i) const {
    return std::max(m_stocks[i].minuteVolume, 0.0);
}

double MarketSimulator::NormalMinuteVolume(std::size_t i) const {
    return m_stocks[i].normalStepVolume * kStepsPerMinute;
}

void MarketSimulator::StartImpulse(std::size_t i, Impulse impulse) {
    Stock& s = m_stocks[i];
    if (s.seal != 0) return;
    const StockDay& d = s.day;
    const double percent = (s.price / d.previousClose - 1) * 100;
    int steps = 0;
    double movePercent = 0;
    double volumeFactor = 1;
    switch (impulse) {
        case Impulse::kSurge:
        case Impulse::kPlunge:
            steps = 40 + static_cast<int>(m_random.Index(161));
            movePercent = m_random.Uniform(2.2, 4.5) * (impulse == Impulse::kSurge ? 1 : -1);
            volumeFactor = 3;
            break;
        case Impulse::kToLimitUp:
        case Impulse::kToLimitDown: {
            const bool up = impulse == Impulse::kToLimitUp;
            steps = 80 + static_cast<int>(m_random.Index(121));
            const double distance = std::abs(LimitPercent(d, up) - percent) + 1.0;
            movePercent = up ? distance : -distance;
            volumeFactor = 4;
            break;
        }
        case Impulse::kBigBuy:
        case Impulse::kBigSell: {
            const bool buy = impulse == Impulse::kBigBuy;
            s.pendingBigOrder = {true, buy, m_random.Uniform(kBigOrderMinYuan, kBigOrderMaxYuan)};
            steps = 40;
            movePercent = m_random.Uniform(0.5, 1.5) * (buy ? 1 : -1);
            volumeFactor = 2;
            break;
        }
        case Impulse::kVolumeUp:
        case Impulse::kVolumeDown:
            steps = kStepsPerMinute;
            movePercent = m_random.Uniform(1.0, 2.5) * (impulse == Impulse::kVolumeUp ? 1 : -1);
            volumeFactor = 5;
            break;
    }
    s.impulseSteps = steps;
    s.impulseDrift = std::log(1 + movePercent / 100) / steps;
    s.impulseVolume = volumeFactor;
}

}  // namespace tolvane::server
