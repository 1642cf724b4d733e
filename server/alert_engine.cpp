#include "alert_engine.h"

#include "served_alert.h"

#include <algorithm>
#include <cmath>

namespace tolvane::server {

namespace {

// Impulses started per alert wanted: with the background moves they give a
// few more candidates than the rate lets out, so the rate is met but the
// rules, not the impulses, decide what the alerts say.
constexpr double kImpulsesPerAlert = 0.45;
// Unspent budget carries over for up to this long, so quiet moments are made
// up for soon after.
constexpr double kBudgetSeconds = 2.0;
// More impulses while the rules fall short of the rate.
constexpr double kShortageBoost = 2.0;
// How many stocks to try for one that is not busy already.
constexpr int kIdleStockTries = 4;
// How many stocks to look at when choosing one for a run to the limit.
constexpr int kLimitRunChoices = 8;

struct WeightedImpulse {
    Impulse impulse;
    int weight;
};

// Runs to the limit are rare: a sealed stock stays at its limit for minutes.
constexpr WeightedImpulse kImpulseMix[] = {
    {Impulse::kSurge, 20},      {Impulse::kPlunge, 18},     {Impulse::kToLimitUp, 2},
    {Impulse::kToLimitDown, 1}, {Impulse::kBigBuy, 15},     {Impulse::kBigSell, 14},
    {Impulse::kVolumeUp, 12},   {Impulse::kVolumeDown, 12},
};

// Beyond this change an ordinary impulse turns round.
constexpr double kFarMovePercent = 6.0;

int Direction(Impulse impulse) {
    switch (impulse) {
        case Impulse::kSurge:
        case Impulse::kToLimitUp:
        case Impulse::kBigBuy:
        case Impulse::kVolumeUp: return 1;
        default: return -1;
    }
}

Impulse Reversed(Impulse impulse) {
    switch (impulse) {
        case Impulse::kSurge: return Impulse::kPlunge;
        case Impulse::kPlunge: return Impulse::kSurge;
        case Impulse::kToLimitUp: return Impulse::kToLimitDown;
        case Impulse::kToLimitDown: return Impulse::kToLimitUp;
        case Impulse::kBigBuy: return Impulse::kBigSell;
        case Impulse::kBigSell: return Impulse::kBigBuy;
        case Impulse::kVolumeUp: return Impulse::kVolumeDown;
        case Impulse::kVolumeDown: return Impulse::kVolumeUp;
    }
    return impulse;
}

}  // namespace

AlertEngine::AlertEngine(const std::vector<ListedStock>& listing, std::uint64_t seed,
                         double alertsPerSecond)
    : m_market(listing, seed), m_alertsPerSecond(std::max(alertsPerSecond, 0.0)) {
    m_rules.Reset(m_market);
}

void AlertEngine::OpenDay() {
    m_market.OpenDay();
    m_rules.Reset(m_market);
}

std::vector<AlertEvent> AlertEngine::Advance(double seconds) {
    std::vector<AlertEvent> out;
    if (!(seconds > 0)) return out;
    m_pendingSeconds += seconds;
    while (m_pendingSeconds >= kStepSeconds) {
        m_pendingSeconds -= kStepSeconds;
        StepOnce(out);
    }
    return out;
}

void AlertEngine::StartImpulses() {
    if (m_market.size() == 0) return;
    SimRandom& random = m_market.Random();
    double expected = m_alertsPerSecond * kStepSeconds * kImpulsesPerAlert;
    // Budget left over means the rules found too little last step: stir more.
    if (m_budget >= 1) expected *= kShortageBoost;
    int totalWeight = 0;
    for (const WeightedImpulse& w : kImpulseMix) totalWeight += w.weight;
    while (expected > 0) {
        if (expected < 1 && !random.Chance(expected)) break;
        expected -= 1;
        int pick = static_cast<int>(random.Index(static_cast<std::size_t>(totalWeight)));
        Impulse impulse = kImpulseMix[0].impulse;
        for (const WeightedImpulse& w : kImpulseMix) {
            if (pick < w.weight) {
                impulse = w.impulse;
                break;
            }
            pick -= w.weight;
        }
        std::size_t stock = random.Index(m_market.size());
        for (int k = 1; k < kIdleStockTries && m_market.Busy(stock); ++k) {
            stock = random.Index(m_market.size());
        }
        if (impulse == Impulse::kToLimitUp || impulse == Impulse::kToLimitDown) {
            // Runs to the limit start from stocks that already moved that way.
            const bool up = impulse == Impulse::kToLimitUp;
            for (int k = 1; k < kLimitRunChoices; ++k) {
                const std::size_t other = random.Index(m_market.size());
                const StockDay& a = m_market.Day(other);
                const StockDay& b = m_market.Day(stock);
                const double pa = a.PercentOf(a.last);
                const double pb = b.PercentOf(b.last);
                if (up ? pa > pb : pa < pb) stock = other;
            }
        } else {
            // A stock that already moved far one way is pushed back rather than further.
            const StockDay& d = m_market.Day(stock);
            const double percent = d.PercentOf(d.last);
            if (percent * Direction(impulse) > kFarMovePercent) impulse = Reversed(impulse);
        }
        if (!m_market.Busy(stock)) m_market.StartImpulse(stock, impulse);
    }
}

void AlertEngine::StepOnce(std::vector<AlertEvent>& out) {
    StartImpulses();
    m_market.Step();
    m_candidates.clear();
    m_rules.Evaluate(m_market, m_candidates);

    // Whatever the budget does not cover is dropped: a random choice, so no
    // stock and no kind is favoured by its place in the table.
    m_budget = std::min(m_budget + m_alertsPerSecond * kStepSeconds,
                        std::max(kBudgetSeconds * m_alertsPerSecond, 2.0));
    SimRandom& random = m_market.Random();
    for (std::size_t n = m_candidates.size(); n > 1; --n) {
        std::swap(m_candidates[n - 1], m_candidates[random.Index(n)]);
    }
    for (AlertCandidate& c : m_candidates) {
        if (m_budget < 1) break;
        m_budget -= 1;
        out.push_back({c.stock, c.kind, std::move(c.note), m_market.Day(c.stock)});
    }
}

Json::Value BuildStockMessage(const AlertEvent& event, const ListedStock& stock,
                              const std::string& timeText) {
    return BuildStockMessage(ServedAlert{stock.code, stock.name, BoardOfCode(stock.code),
                                         event.kind, event.note, event.day, timeText});
}

}  // namespace tolvane::server
