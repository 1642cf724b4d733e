// Live polling against a local endpoint in the public format: what each poll
// hands on, codes the source does not know, batches and the bound on
// requests in flight, an endpoint that fails in each way and comes back, and
// the hours it polls in.
#include "live_quotes.h"
#include "quote_endpoint.h"
#include "server_log.h"
#include "test_clock.h"
#include "wait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane::test {
namespace {

using namespace tolvane::server;

// Counts lines, not hits: each comparison adds 0 or 1, so a text found twice in one line counts
// once. Tests use it where a message must be logged exactly once, which Said cannot tell.
int LinesSaying(const std::vector<std::string>& lines, const std::string& text) {
    int count = 0;
    for (const std::string& line : lines) count += line.find(text) != std::string::npos;
    return count;
}

class LiveQuotesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(endpoint.Listen()); }

    // The timings are cut to fractions of a second so that polls, timeouts and backoffs fit into a
    // test. The returned source calls back into this fixture for its log, clock and polls, so it
    // must be destroyed before the fixture; a local in the test body sees to that.
    std::unique_ptr<LiveQuotes> Start(std::vector<std::string> universe,
                                      TradingMode hours = TradingMode::kOn) {
        LivePollSettings settings;
        settings.baseUrl = endpoint.baseUrl();
        settings.pollMs = 200;
        settings.requestTimeoutMs = 500;
        settings.longestBackoffMs = 400;
        settings.hours = hours;
        auto quotes = std::make_unique<LiveQuotes>(settings, std::move(universe), log,
                                                   [this] { return nowMs; });
        // Connected before Start so that no early batch can be missed. Each signal adds one entry,
        // so polls.size() counts hand-ons, not requests.
        QObject::connect(quotes.get(), &QuoteSource::quotesArrived,
                         [this](const std::vector<Quote>& q, std::int64_t) { polls.push_back(q); });
        std::string error;
        // EXPECT, because the ASSERT macros return void and cannot be used in a function with a
        // result.
        EXPECT_TRUE(quotes->Start(error)) << error;
        return quotes;
    }

    bool Said(const std::string& text) const {
        for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    QuoteEndpoint endpoint;
    std::vector<std::string> lines;
    // Declared after lines, which its callback writes to, so lines is built first and destroyed
    // last.
    ServerLog log{[this](const std::string& line) { lines.push_back(line); }};
    std::int64_t nowMs = TradingMorning() * 1000;
    std::vector<std::vector<Quote>> polls;
};

TEST_F(LiveQuotesTest, EachPollHandsOnTheNewQuotesAndUnknownCodesAreDroppedOnce) {
    for (const EndpointStock& stock : MovingSession(0)) endpoint.Set(stock);
    EndpointStock listing;
    listing.code = "301999";
    listing.gbkName = "N\xd0\xc2\xb9\xc9";  // N新股
    // Zero limits stand for a stock without daily limits, and must come through as 0.
    listing.limitUp = listing.limitDown = 0;
    endpoint.Set(listing);
    // 600005 is never set on the endpoint, so six codes give five quotes. These keep the order of
    // this list: index 3 is 600010, index 4 is 301999.
    auto quotes = Start({"600000", "000001", "600036", "600010", "301999", "600005"});

    ASSERT_TRUE(WaitUntil([&] { return !polls.empty(); }));
    ASSERT_EQ(polls[0].size(), 5u);
    EXPECT_EQ(polls[0][0].name, "浦发银行");
    EXPECT_EQ(polls[0][0].last, 1000);
    EXPECT_TRUE(polls[0][3].suspended);
    EXPECT_EQ(polls[0][4].name, "N新股");
    EXPECT_EQ(polls[0][4].limitUp, 0);
    EXPECT_TRUE(Said("1 codes the source does not know, no longer polled today (600005)"));
    EXPECT_EQ(quotes->activeCodes(), 5u);

    // Nothing traded: polls go on, but bring nothing new.
    const int asked = endpoint.requestCount();
    ASSERT_TRUE(WaitUntil([&] { return endpoint.requestCount() >= asked + 2; }));
    EXPECT_EQ(polls.size(), 1u);
    for (const std::string& symbol : endpoint.requests().back()) EXPECT_NE(symbol, "sh600005");

    // One stock trades: the next poll hands on that one.
    endpoint.Set(MovingSession(1)[0]);
    // Only 600000 moved, from 1000 to 1002, so the second entry holds one quote and not the whole
    // list again.
    ASSERT_TRUE(WaitUntil([&] { return polls.size() == 2; }));
    ASSERT_EQ(polls[1].size(), 1u);
    EXPECT_EQ(polls[1][0].code, "600000");
    EXPECT_EQ(polls[1][0].last, 1002);
    EXPECT_EQ(LinesSaying(lines, "does not know"), 1);
}

// 250 codes make four batches of 60 and one of 10, five requests for one poll, whose quotes arrive
// together as a single entry in polls.
TEST_F(LiveQuotesTest, CodesGoInBatchesOfSixtyAFewRequestsAtATime) {
    std::vector<std::string> universe;
    for (int i = 0; i < 250; ++i) {
        EndpointStock stock;
        stock.code = std::to_string(600000 + i);
        stock.gbkName = "A";
        endpoint.Set(stock);
        universe.push_back(stock.code);
    }
    // The delay makes requests overlap. With instant answers there might never be two in flight,
    // and the lower bound at the end would fail.
    endpoint.setLatencyMs(50);
    auto quotes = Start(universe);
    ASSERT_TRUE(WaitUntil([&] { return !polls.empty(); }));
    EXPECT_EQ(polls[0].size(), 250u);
    ASSERT_GE(endpoint.requests().size(), 5u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(endpoint.requests()[i].size(), 60u) << i;
    EXPECT_EQ(endpoint.requests()[4].size(), 10u);
    EXPECT_LE(endpoint.mostInFlight(), 4);
    EXPECT_GE(endpoint.mostInFlight(), 2);
}

TEST_F(LiveQuotesTest, AFailingEndpointIsToldOnceGivesNoQuotesAndIsPolledAgainUntilItAnswers) {
    struct Case {
        QuoteEndpoint::Mode mode;
        const char* said;
        bool someQuotes;  // rows before a cut are still good
    };
    const Case cases[] = {
        {QuoteEndpoint::Mode::kHttpError, "not answering (HTTP status 500)", false},
        {QuoteEndpoint::Mode::kSilent, "not answering", false},
        {QuoteEndpoint::Mode::kGarbage, "not in the expected format", false},
        {QuoteEndpoint::Mode::kCutOff, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        lines.clear();
        polls.clear();
        for (const EndpointStock& stock : MovingSession(0)) endpoint.Set(stock);
        // Set before Start, so the very first poll of each case already meets the failure.
        endpoint.setMode(c.mode);
        auto quotes = Start({"600000", "000001", "600036", "600010"});
        const int asked = endpoint.requestCount();
        // The endpoint keeps counting across cases, hence the difference. The longer wait leaves
        // room for silent requests, which each run into the 500 ms timeout.
        ASSERT_TRUE(WaitUntil([&] { return endpoint.requestCount() >= asked + 3; }, 10000));
        if (*c.said) {
            // Three or more polls have failed by now, yet only one line may say so.
            EXPECT_EQ(LinesSaying(lines, c.said), 1);
        }
        if (c.someQuotes) {
            ASSERT_FALSE(polls.empty());
            EXPECT_EQ(polls[0].size(), 3u);  // the last row was cut
        } else {
            EXPECT_TRUE(polls.empty());
        }
        // Nothing is dropped on a doubtful answer.
        EXPECT_EQ(quotes->activeCodes(), 4u);

        endpoint.setMode(QuoteEndpoint::Mode::kNormal);
        // New prices are needed as well as a working endpoint: the 1002 of 600000 proves that the
        // quotes date from after the recovery.
        for (const EndpointStock& stock : MovingSession(1)) endpoint.Set(stock);
        ASSERT_TRUE(WaitUntil([&] {
            return !polls.empty() && polls.back().size() >= 3 && polls.back()[0].last == 1002;
        }));
        if (*c.said) {
            EXPECT_EQ(LinesSaying(lines, "answering again"), 1);
        }
    }
}

TEST_F(LiveQuotesTest, OutsideTradingHoursNothingIsAskedUnlessToldToPollAlways) {
    for (const EndpointStock& stock : MovingSession(0)) endpoint.Set(stock);
    // The source reads the clock through a callback, so the date is moved before it starts.
    nowMs = SaturdayMorning() * 1000;
    {
        auto quotes = Start({"600000"}, TradingMode::kAuto);
        // Three poll intervals of 200 ms, enough for a request to show up if the hours were
        // ignored.
        RunEventsFor(600);
        EXPECT_EQ(endpoint.requestCount(), 0);
        EXPECT_TRUE(Said("outside A-share hours"));
    }
    // The clock still says Saturday, so the mode alone makes the difference.
    auto always = Start({"600000"}, TradingMode::kOn);
    EXPECT_TRUE(WaitUntil([&] { return !polls.empty(); }));
}

}  // namespace
}  // namespace tolvane::test
