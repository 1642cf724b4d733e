// The alert rules on one full-market snapshot: every A-share stock's new
// quote, each stock with five minutes of quotes already kept, as a live
// source polls them every 3 s.
#include "quote.h"
#include "snapshot_rules.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tolvane::bench {
namespace {

using server::AlertCandidate;
using server::Quote;
using server::SnapshotRules;

constexpr std::size_t kStocks = 5300;
constexpr int kPollSeconds = 3;
constexpr int kWarmSnapshots = 120;  // six minutes: every window full
// Monday 2024-06-03 10:00 China time.
constexpr std::int64_t kMorning = 1717380000;

// A small deterministic generator: the same market on every run.
class Walk {
public:
    std::uint32_t Next() {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    int Between(int low, int high) { return low + static_cast<int>(Next() % (high - low + 1)); }

private:
    std::uint32_t m_state = 12345;
};

// Codes of every board: Shanghai, Shenzhen, ChiNext, STAR and Beijing, a few
// under risk warning.
std::vector<Quote> Market(Walk& walk) {
    const char* const prefixes[] = {"600", "000", "300", "688", "830"};
    std::vector<Quote> quotes(kStocks);
    for (std::size_t i = 0; i < kStocks; ++i) {
        Quote& q = quotes[i];
        const std::string number = std::to_string(1000 + i % 1000);
        q.code = prefixes[i % 5] + number;
        q.name = i % 50 == 0 ? "ST股票" : "股票";
        q.time = kMorning;
        q.previousClose = walk.Between(300, 20000);
        q.last = q.open = q.high = q.low = q.previousClose;
        q.volume = walk.Between(1000, 100000) * 600.0;
        q.turnover = q.volume * q.last / 100;
        q.outerVolume = q.volume / 2;
        q.innerVolume = q.volume / 2;
    }
    return quotes;
}

// Every stock's next quote: a small random move and some trading.
void Advance(std::vector<Quote>& quotes, Walk& walk) {
    for (Quote& q : quotes) {
        q.time += kPollSeconds;
        q.last = std::max(1, q.last + walk.Between(-3, 3) * (q.previousClose / 1000 + 1));
        q.high = std::max(q.high, q.last);
        q.low = std::min(q.low, q.last);
        const double shares = walk.Between(100, 20000) * 10.0;
        q.volume += shares;
        q.turnover += shares * q.last / 100;
        const double outer = shares * walk.Between(20, 80) / 100;
        q.outerVolume += outer;
        q.innerVolume += shares - outer;
    }
}

void Evaluate(SnapshotRules& rules, const std::vector<Quote>& quotes,
              std::vector<AlertCandidate>& out) {
    for (std::size_t i = 0; i < quotes.size(); ++i) rules.Evaluate(i, quotes[i], out);
}

void BM_SnapshotRulesFullMarket(benchmark::State& state) {
    Walk walk;
    std::vector<Quote> quotes = Market(walk);
    SnapshotRules rules;
    std::vector<AlertCandidate> out;
    Evaluate(rules, quotes, out);
    for (int i = 0; i < kWarmSnapshots; ++i) {
        Advance(quotes, walk);
        out.clear();
        Evaluate(rules, quotes, out);
    }
    std::size_t alerts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Advance(quotes, walk);
        out.clear();
        state.ResumeTiming();
        Evaluate(rules, quotes, out);
        alerts += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["stocks"] = double(kStocks);
    state.counters["alerts"] =
        benchmark::Counter(double(alerts), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SnapshotRulesFullMarket)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvane::bench
