// The simulated market: prices stay inside the daily limits, a seed gives
// the same market every time, and the alert rate is about what was asked.
#include "market_simulator.h"
#include "alert_engine.h"
#include "alert_kinds.h"
#include "core/wire/json_text.h"
#include "stock_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>

namespace tolvane::test {
namespace {

using namespace tolvane::server;

// Prices are whole fen and halves round up on both sides: 1086 gives 1194.6 and 977.4, so 1195 and
// 977. For a close of 5, 5.5 becomes 6 but 4.5 becomes 5, which leaves the lower limit at the
// close itself.
TEST(MarketSimulatorTest, LimitsAreTenPercentOfThePreviousCloseRounded) {
    const std::vector<ListedStock> listing = {{"600000", "A", 1000},
                                              {"000001", "B", 1086},
                                              {"300750", "C", 19886},
                                              {"002024", "D", 186},
                                              {"601988", "E", 5}};
    MarketSimulator market(listing, 1);
    struct Case {
        int up;
        int down;
    };
    const Case expected[] = {{1100, 900}, {1195, 977}, {21875, 17897}, {205, 167}, {6, 5}};
    for (std::size_t i = 0; i < listing.size(); ++i) {
        const StockDay& d = market.Day(i);
        EXPECT_EQ(d.previousClose, listing[i].previousCloseFen) << i;
        EXPECT_EQ(d.limitUp, expected[i].up) << i;
        EXPECT_EQ(d.limitDown, expected[i].down) << i;
    }
}

TEST(MarketSimulatorTest, PricesStayWithinTheLimitsOverManySteps) {
    // Impulses included: the engine drives the market as the server does.
    AlertEngine engine(ListedStocks(), 2024, 3.0);
    // A reference into the engine, so it shows the new prices after each Advance.
    const MarketSimulator& market = engine.market();
    int atLimit = 0;
    for (int minute = 0; minute < 90; ++minute) {
        engine.Advance(60.0);
        for (std::size_t i = 0; i < market.size(); ++i) {
            const StockDay& d = market.Day(i);
            // Checking the day's low and high covers each step in between, so one look per
            // simulated minute is enough.
            ASSERT_GE(d.low, d.limitDown) << market.Listing(i).code;
            ASSERT_LE(d.high, d.limitUp) << market.Listing(i).code;
            ASSERT_GE(d.last, d.low);
            ASSERT_LE(d.last, d.high);
            ASSERT_GE(d.open, d.low);
            ASSERT_LE(d.open, d.high);
            const int average = d.AveragePrice();
            // The average is a whole number of fen as well; one fen of slack on either side allows
            // for its rounding.
            ASSERT_GE(average, d.low - 1);
            ASSERT_LE(average, d.high + 1);
            // Counts stock-minutes, not stocks: one that sits at its limit for ten minutes adds
            // ten.
            if (d.last == d.limitUp || d.last == d.limitDown) ++atLimit;
        }
    }
    // The limits are reached at times, but most stocks stay well inside them.
    EXPECT_GT(atLimit, 0);
    int far = 0;
    for (std::size_t i = 0; i < market.size(); ++i) {
        const StockDay& d = market.Day(i);
        if (std::abs(d.PercentOf(d.last)) > 8) ++far;
    }
    // Fewer than a tenth of the stocks may end more than 8 % away from the previous close.
    EXPECT_LT(far, static_cast<int>(market.size()) / 10);
}

TEST(MarketSimulatorTest, ANewDayStartsFromTheLastPrice) {
    AlertEngine engine(ListedStocks(), 5, 10.0);
    engine.Advance(600.0);
    std::vector<int> lasts;
    for (std::size_t i = 0; i < engine.market().size(); ++i) {
        // Copied now, because OpenDay replaces the day that these prices belong to.
        lasts.push_back(engine.market().Day(i).last);
    }
    engine.OpenDay();
    for (std::size_t i = 0; i < engine.market().size(); ++i) {
        const StockDay& d = engine.market().Day(i);
        EXPECT_EQ(d.previousClose, lasts[i]);
        // Nothing has traded yet, so high and low both equal the open, which must already lie
        // inside the limits of the new day.
        EXPECT_EQ(d.high, d.open);
        EXPECT_EQ(d.low, d.open);
        EXPECT_GE(d.open, d.limitDown);
        EXPECT_LE(d.open, d.limitUp);
    }
}

// Runs a fresh engine and writes its alerts as text. The time is a constant, so two streams differ
// only if the engine's events do, in any field and not just in number.
std::vector<std::string> Stream(std::uint64_t seed, double seconds) {
    AlertEngine engine(ListedStocks(), seed, 5.0);
    std::vector<std::string> out;
    for (const AlertEvent& e : engine.Advance(seconds)) {
        out.push_back(
            WriteCompactJson(BuildStockMessage(e, engine.market().Listing(e.stock), "10:00:00")));
    }
    return out;
}

TEST(MarketSimulatorTest, ASeedGivesTheSameAlertsEveryTime) {
    const std::vector<std::string> first = Stream(99, 300);
    // Guards against two empty streams passing as equal. At 5 alerts a second, 300 seconds should
    // bring about 1500.
    ASSERT_GT(first.size(), 100u);
    EXPECT_EQ(Stream(99, 300), first);
    EXPECT_NE(Stream(100, 300), first);
}

TEST(MarketSimulatorTest, AdvancingInSmallPiecesEqualsOneBigStep) {
    AlertEngine whole(ListedStocks(), 3, 5.0);
    AlertEngine pieces(ListedStocks(), 3, 5.0);
    const std::size_t expected = whole.Advance(120.0).size();
    std::size_t got = 0;
    // 960 * 0.125 = 120 seconds. An eighth is exact in binary, so the pieces add up without
    // rounding error, and the engine has to carry the parts of a second over from call to call.
    for (int i = 0; i < 960; ++i) got += pieces.Advance(0.125).size();
    EXPECT_EQ(got, expected);
}

TEST(MarketSimulatorTest, AlertRateIsAboutWhatWasAsked) {
    for (double rate : {0.0, 1.0, 3.0, 10.0}) {
        AlertEngine engine(ListedStocks(), 17, rate);
        const int seconds = 1200;
        std::size_t count = 0;
        for (int i = 0; i < seconds; ++i) count += engine.Advance(1.0).size();
        // Never more than the budget allows; not far below it either.
        EXPECT_LE(count, static_cast<std::size_t>(rate * seconds + std::max(2.0, 2 * rate)))
            << rate;
        EXPECT_GE(count, static_cast<std::size_t>(rate * seconds * 0.9)) << rate;
    }
}

TEST(MarketSimulatorTest, StockMessagesCarryEveryField) {
    AlertEngine engine(ListedStocks(), 8, 20.0);
    const std::regex percent("-?[0-9]+\\.[0-9]{2}");
    std::map<int, int> kinds;
    // Half an hour in steps of one second, at 20 alerts a second, gives some 36,000 messages to
    // check.
    for (int i = 0; i < 1800; ++i) {
        for (const AlertEvent& e : engine.Advance(1.0)) {
            const ListedStock& stock = engine.market().Listing(e.stock);
            const Json::Value m = BuildStockMessage(e, stock, "09:31:02");
            ++kinds[e.kind];
            for (const char* key : {"type", "co", "na", "ti", "tp", "ra", "in", "no", "op", "cl",
                                    "hi", "lo", "av", "ct"}) {
                ASSERT_TRUE(m[key].isString()) << key;
            }
            EXPECT_EQ(MemberText(m, "type"), "stock");
            EXPECT_EQ(MemberText(m, "co"), stock.code);
            EXPECT_EQ(MemberText(m, "na"), stock.name);
            EXPECT_EQ(MemberText(m, "ti"), "09:31:02");
            const AlertKind* kind = FindAlertKind(e.kind);
            ASSERT_NE(kind, nullptr);
            EXPECT_EQ(MemberText(m, "tp"), kind->name);
            // A kind that is not rising is sent as 2; there is no third value.
            EXPECT_EQ(MemberText(m, "ct"), kind->trend == Trend::kRising ? "1" : "2");
            EXPECT_FALSE(MemberText(m, "in").empty());
            for (const char* key : {"ra", "op", "cl", "hi", "lo", "av"}) {
                const std::string text = MemberText(m, key);
                ASSERT_TRUE(std::regex_match(text, percent)) << key << "=" << text;
                // A tiny negative change such as -0.004 would print this way if the sign were kept
                // after rounding.
                EXPECT_NE(text, "-0.00");
                // Slightly above 10 because limits are rounded to whole fen: a close of 186 has
                // its upper limit at 205, which is 10.22 %.
                EXPECT_LE(std::abs(std::stod(text)), 10.5) << key;
            }
            EXPECT_EQ(MemberText(m, "ra"), MemberText(m, "cl"));
            EXPECT_LE(std::stod(MemberText(m, "lo")), std::stod(MemberText(m, "cl")));
            EXPECT_GE(std::stod(MemberText(m, "hi")), std::stod(MemberText(m, "cl")));
            // The last price goes out in fen, while the members checked above are percentages. It
            // is compared with the day held by the event, since the market may have moved on
            // within the same second.
            EXPECT_EQ(std::stoi(MemberText(m, "no")), e.day.last);
        }
    }
    // A busy half hour shows most kinds of the catalogue.
    EXPECT_GE(kinds.size(), AllAlertKindIds().size() * 3 / 4);
}

}  // namespace
}  // namespace tolvane::test
