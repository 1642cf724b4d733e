// Each rule fires on the move it describes: a stock is driven with an
// impulse and the rules are watched step by step.
#include "alert_rules.h"
#include "alert_kinds.h"
#include "market_simulator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>

namespace tolvane::test {
namespace {

using namespace tolvane::server;

// Prices are in fen: 171500 is 1715.00 yuan. Stock 0, the one the tests push and watch, is the
// first entry, so the order matters.
const std::vector<ListedStock> kListing = {
    {"600519", "贵州茅台", 171500}, {"000001", "平安银行", 1086}, {"300750", "宁德时代", 19886}};

bool Contains(const std::vector<int>& kinds, int kind) {
    for (int k : kinds) {
        if (k == kind) return true;
    }
    return false;
}

// Steps the market up to `steps` times; returns the kinds that fired for
// stock 0, in order, and stops early once `until` fired.
std::vector<int> Drive(MarketSimulator& market, AlertRules& rules, int steps, int until = -1,
                       std::vector<AlertCandidate>* fired = nullptr) {
    std::vector<int> kinds;
    for (int i = 0; i < steps; ++i) {
        market.Step();
        // A new list for each step, so alerts of an earlier step cannot be counted again.
        std::vector<AlertCandidate> out;
        rules.Evaluate(market, out);
        for (AlertCandidate& c : out) {
            if (c.stock != 0) continue;
            kinds.push_back(c.kind);
            if (fired != nullptr) fired->push_back(c);
        }
        // Checked only after all alerts of the step are recorded, so kinds firing together with
        // `until` are kept as well. The default of -1 never stops early.
        if (until >= 0 && Contains(kinds, until)) break;
    }
    return kinds;
}

TEST(AlertRulesTest, NothingFiresOnTheFirstLookAtTheMarket) {
    MarketSimulator market(kListing, 1);
    AlertRules rules;
    // Reset takes the market as it stands as the starting point, so looking again without a step
    // must find no change.
    rules.Reset(market);
    std::vector<AlertCandidate> out;
    rules.Evaluate(market, out);  // no step in between: nothing moved
    EXPECT_TRUE(out.empty());
}

TEST(AlertRulesTest, ARunToTheUpperLimitFiresTheRisingKindsAndThenTheSeal) {
    // Several seeds, so that the result does not hang on one random path.
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        MarketSimulator market(kListing, seed);
        AlertRules rules;
        rules.Reset(market);
        market.StartImpulse(0, Impulse::kToLimitUp);
        std::vector<AlertCandidate> fired;
        const std::vector<int> kinds = Drive(market, rules, 2000, kLimitUpHit, &fired);
        // Fatal, because the checks below need the limit to have been reached: after 2000 steps
        // without it, the price would be elsewhere and `fired` might be empty.
        ASSERT_TRUE(Contains(kinds, kLimitUpHit)) << seed;
        EXPECT_EQ(market.Day(0).last, market.Day(0).limitUp);
        EXPECT_TRUE(Contains(kinds, kNearLimitUp)) << seed;
        EXPECT_TRUE(Contains(kinds, kUpFivePercent)) << seed;
        EXPECT_TRUE(Contains(kinds, kDayHigh)) << seed;
        EXPECT_TRUE(Contains(kinds, kRapidRise)) << seed;
        for (int k : kinds) {
            EXPECT_EQ(FindAlertKind(k)->trend, Trend::kRising) << "kind " << k << " seed " << seed;
        }
        char note[32];
        // The limit is in fen and the note in yuan: 188650 would be written as 涨停1886.50.
        std::snprintf(note, sizeof note, "涨停%.2f", market.Day(0).limitUp / 100.0);
        // Drive stops on the step that hits the limit, but other kinds may fire on that step too.
        // Taking the last one relies on the rules reporting kLimitUpHit after them.
        EXPECT_EQ(fired.back().note, note);
        // Sealed: it stays at the limit until the seal breaks, which then fires once.
        const std::vector<int> later = Drive(market, rules, 40000, kLimitUpOpened);
        // The same market and rules go on, but `later` starts empty, so a second kLimitUpHit while
        // the price sits at the limit would show up in it.
        ASSERT_TRUE(Contains(later, kLimitUpOpened)) << seed;
        EXPECT_FALSE(Contains(later, kLimitUpHit)) << seed;
    }
}

TEST(AlertRulesTest, ARunToTheLowerLimitFiresTheFallingKinds) {
    MarketSimulator market(kListing, 4);
    AlertRules rules;
    rules.Reset(market);
    market.StartImpulse(0, Impulse::kToLimitDown);
    const std::vector<int> kinds = Drive(market, rules, 2000, kLimitDownHit);
    ASSERT_TRUE(Contains(kinds, kLimitDownHit));
    EXPECT_EQ(market.Day(0).last, market.Day(0).limitDown);
    EXPECT_TRUE(Contains(kinds, kNearLimitDown));
    EXPECT_TRUE(Contains(kinds, kDownFivePercent));
    EXPECT_TRUE(Contains(kinds, kRapidFall));
    // No rising kind may fire on the way down, not even from a small rebound.
    for (int k : kinds) EXPECT_EQ(FindAlertKind(k)->trend, Trend::kFalling) << k;
}

TEST(AlertRulesTest, BigOrdersFireOnTheStepTheyTrade) {
    struct Case {
        Impulse impulse;
        int kind;
        const char* prefix;
    };
    const Case cases[] = {{Impulse::kBigBuy, kBigBuyOrder, "买入"},
                          {Impulse::kBigSell, kBigSellOrder, "卖出"}};
    for (const Case& c : cases) {
        MarketSimulator market(kListing, 6);
        AlertRules rules;
        rules.Reset(market);
        market.StartImpulse(0, c.impulse);
        std::vector<AlertCandidate> fired;
        // One step only: an alert that came a step late would not be in the list.
        const std::vector<int> kinds = Drive(market, rules, 1, -1, &fired);
        ASSERT_TRUE(Contains(kinds, c.kind));
        for (const AlertCandidate& f : fired) {
            // The step may fire other kinds as well, whose notes have another form.
            if (f.kind != c.kind) continue;
            // rfind from position 0 can match only at the start, so this asks whether the note
            // begins with the prefix.
            EXPECT_EQ(f.note.rfind(c.prefix, 0), 0u) << f.note;
            // 300 to 3000 (万元).
            const int amount = std::stoi(f.note.substr(std::string(c.prefix).size()));
            // The amount is read from just behind the prefix, whose size is in bytes and not
            // characters; 买入450 would give 450.
            EXPECT_GE(amount, 300);
            EXPECT_LE(amount, 3000);
        }
    }
}

TEST(AlertRulesTest, HeavyVolumeFiresWithTheDirectionOfTheMove) {
    struct Case {
        Impulse impulse;
        int kind;
        int opposite;
    };
    const Case cases[] = {{Impulse::kVolumeUp, kVolumeSurgeUp, kVolumeSurgeDown},
                          {Impulse::kVolumeDown, kVolumeSurgeDown, kVolumeSurgeUp}};
    for (const Case& c : cases) {
        // One seed out of up to five has to show the surge, since random trading may mask it in a
        // single run. The opposite kind must not appear in any run tried.
        bool seen = false;
        for (std::uint64_t seed = 1; seed <= 5 && !seen; ++seed) {
            MarketSimulator market(kListing, seed);
            AlertRules rules;
            rules.Reset(market);
            // This gives the rules ordinary volume to measure the surge against; what fires here
            // is ignored.
            Drive(market, rules, kStepsPerMinute);  // a normal minute first
            market.StartImpulse(0, c.impulse);
            const std::vector<int> kinds = Drive(market, rules, kStepsPerMinute + 40, c.kind);
            EXPECT_FALSE(Contains(kinds, c.opposite));
            seen = Contains(kinds, c.kind);
        }
        EXPECT_TRUE(seen) << c.kind;
    }
}

TEST(AlertRulesTest, QuietPeriodsKeepAHoveringPriceFromRepeating) {
    // Over a long stretch, one stock never fires the same crossing kind twice
    // within its quiet period.
    MarketSimulator market(kListing, 12);
    AlertRules rules;
    rules.Reset(market);
    // The step at which each kind last fired. The quiet period is counted per kind, so kTurnsDown
    // may follow soon after kTurnsUp.
    std::map<int, int> lastStep;
    const std::set<int> quiet = {kAboveAverage, kBelowAverage, kTurnsUp, kTurnsDown};
    for (int step = 0; step < 20000; ++step) {
        // A push every 700 steps, in turn up (0, 1400, ...) and down (700, 2100, ...), gives the
        // price repeated chances to cross its average and the previous close.
        if (step % 700 == 0)
            market.StartImpulse(0, step % 1400 == 0 ? Impulse::kSurge : Impulse::kPlunge);
        market.Step();
        std::vector<AlertCandidate> out;
        rules.Evaluate(market, out);
        for (const AlertCandidate& c : out) {
            if (c.stock != 0 || quiet.count(c.kind) == 0) continue;
            auto it = lastStep.find(c.kind);
            if (it != lastStep.end()) {
                // A kind that fired at step 100 may fire again at step 700 at the earliest.
                EXPECT_GE(step - it->second, 600) << c.kind;
            }
            lastStep[c.kind] = step;
        }
    }
    // If no crossing kind had fired, the gap check would never have run and the test would pass
    // without testing anything.
    EXPECT_FALSE(lastStep.empty());
}

}  // namespace
}  // namespace tolvane::test
