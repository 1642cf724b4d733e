// The rules on live quote snapshots: one stock's quotes are built every few
// seconds along a price path and the rules are watched quote by quote.
#include "snapshot_rules.h"
#include "alert_kinds.h"
#include "china_clock.h"
#include "quote.h"
#include "test_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace tolvane::test {
namespace {

using namespace tolvane::server;

// Prices are whole fen, so at this close 1 % is 10 fen and 0.1 % is a single fen. The expected
// notes below depend on it: 1021 reads as +2.10 %.
constexpr int kClose = 1000;             // every stock's previous close: 10.00 yuan
constexpr int kPollSeconds = 3;          // the source's pace
// In shares, not yuan: 100000 shares at 10.00 yuan make the 1,000,000 yuan.
constexpr double kUsualShares = 100000;  // traded in 3 s when nothing happens: 100万 yuan

// One alert as the tests look at it. The stock index is left out because Send has already compared
// it with the tape's own.
struct Fired {
    std::int64_t time = 0;
    int kind = 0;
    std::string note;
};

void Append(std::vector<Fired>& to, const std::vector<Fired>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// Repeats and order are lost here, so a test that cares about either uses CountOf or KindsAmong.
std::set<int> KindsOf(const std::vector<Fired>& fired) {
    std::set<int> kinds;
    for (const Fired& f : fired) kinds.insert(f.kind);
    return kinds;
}

int CountOf(const std::vector<Fired>& fired, int kind) {
    int count = 0;
    for (const Fired& f : fired) count += f.kind == kind ? 1 : 0;
    return count;
}

// The pointer goes into `fired` itself, so the vector has to be a named one that outlives it and
// is not appended to meanwhile.
const Fired* FirstOf(const std::vector<Fired>& fired, int kind) {
    for (const Fired& f : fired) {
        if (f.kind == kind) return &f;
    }
    return nullptr;
}

// The kinds of one group, in the order they fired.
std::vector<int> KindsAmong(const std::vector<Fired>& fired, const std::set<int>& group) {
    // Repeats stay in, so comparing with a one-element vector also proves that the kind fired just
    // once.
    std::vector<int> kinds;
    for (const Fired& f : fired) {
        if (group.count(f.kind) != 0) kinds.push_back(f.kind);
    }
    return kinds;
}

// The filter for tests that drive a price to its limit: such moves also set off rises and day
// highs, which those tests do not judge.
const std::set<int> kLimitKinds = {kLimitUpHit,      kLimitUpOpened, kLimitDownHit,
                                   kLimitDownOpened, kNearLimitUp,   kNearLimitDown};

// One stock's quotes as a source polls them. The day so far (from 09:30 to
// `start`) traded steadily at the previous close; the first quote is at
// `startPercent`.
class QuoteTape {
public:
    // Each tape owns its quote, but the rules are shared. Two tapes with different stock indexes
    // are two stocks; two with the same index are one stock seen again, as the new-day test does.
    QuoteTape(SnapshotRules& rules, std::size_t stock, const char* code, const char* name,
              double startPercent = 0, std::int64_t start = TradingMorning(),
              double usualShares = kUsualShares)
        : m_rules(rules), m_stock(stock), m_usualShares(usualShares) {
        m_quote.code = code;
        m_quote.name = name;
        m_quote.time = start;
        m_quote.previousClose = kClose;
        // The day's range begins at the close, not at the starting price. SetPrice only widens the
        // range, so these must be set before it is called: a tape starting at +6 % has a high of
        // 1060 and a low of 1000.
        m_quote.open = m_quote.high = m_quote.low = kClose;
        // At 10:00, 1800 trading seconds have passed: 600 intervals of 100000 shares, 60 million
        // in all. With that much traded at the close, the day's average price stays near 10.00
        // during a short walk.
        const double shares =
            usualShares * static_cast<double>(TradingSecondsSinceOpen(start)) / kPollSeconds;
        m_quote.volume = shares;
        m_quote.turnover = shares * kClose / 100;
        // An even split, so the day so far leans neither to buying nor to selling.
        m_quote.outerVolume = shares / 2;
        m_quote.innerVolume = shares / 2;
        SetPrice(PriceAt(startPercent));
    }

    // Rounded to the nearest fen, halves away from zero: 4.5 gives 1045 and -0.5 gives 995.
    // Static, so a test can name a price without asking a tape.
    static int PriceAt(double percent) {
        return static_cast<int>(std::lround(kClose * (100 + percent) / 100));
    }

    // Writable, for states Trade cannot produce. Setting `last` through it moves neither the day's
    // high and low nor the volume, and time stands still unless it is set too.
    Quote& quote() { return m_quote; }

    // Hands the present quote to the rules.
    std::vector<Fired> Send() {
        // A fresh list for each quote, so what comes back was raised by this quote alone.
        std::vector<AlertCandidate> out;
        m_rules.Evaluate(m_stock, m_quote, out);
        std::vector<Fired> fired;
        for (AlertCandidate& c : out) {
            // EXPECT and not ASSERT: a googletest ASSERT returns without a value, which does not
            // compile in a function that returns one.
            EXPECT_EQ(c.stock, m_stock);
            fired.push_back({m_quote.time, c.kind, c.note});
        }
        return fired;
    }

    // The next quote, `seconds` later: `shares` traded up to a last price of
    // `last`, `outerShare` of them at the ask.
    std::vector<Fired> Trade(int last, double shares, double outerShare = 0.5,
                             int seconds = kPollSeconds) {
        // Volume, turnover and both sides are totals of the day, so every trade adds to them and
        // none is replaced.
        m_quote.time += seconds;
        m_quote.volume += shares;
        // Shares times fen over 100 is yuan: 100000 shares at 1030 add 1,030,000. The whole
        // interval counts at its last price.
        m_quote.turnover += shares * last / 100;
        m_quote.outerVolume += shares * outerShare;
        // The rest goes to the other side, so outer and inner volume keep adding up to the total
        // volume.
        m_quote.innerVolume += shares * (1 - outerShare);
        SetPrice(last);
        return Send();
    }

    // Quotes every `cadence` seconds for `seconds`, the price moving evenly
    // to `percent`, the usual volume times `volumeFactor`.
    std::vector<Fired> Walk(double percent, int seconds, double volumeFactor = 1,
                            int cadence = kPollSeconds) {
        std::vector<Fired> fired;
        // Read before the loop, because every Trade moves m_quote.last and the line must keep its
        // starting point.
        const int from = m_quote.last;
        const int to = PriceAt(percent);
        // Whole steps only: a remainder would shorten the walk, so `seconds` should be a multiple
        // of `cadence`. If it is smaller than `cadence`, nothing is sent.
        const int steps = seconds / cadence;
        // The usual volume is per 3 s, so it is scaled to the pace: a quote each second carries a
        // third of it. Trading per minute is then the same at any cadence.
        const double shares = m_usualShares * volumeFactor * cadence / kPollSeconds;
        // Starting at 1 avoids sending the present price again, and the last step lands exactly on
        // `to`. Walk(3, 30) from 1000 sends 1003, 1006 and so on up to 1030 in ten quotes.
        for (int i = 1; i <= steps; ++i) {
            const auto price =
                static_cast<int>(std::lround(from + (to - from) * double(i) / steps));
            Append(fired, Trade(price, shares, 0.5, cadence));
        }
        return fired;
    }

private:
    void SetPrice(int last) {
        m_quote.last = last;
        m_quote.high = std::max(m_quote.high, last);
        m_quote.low = std::min(m_quote.low, last);
    }

    // Not owned: the rules must be declared before the tape and outlive it.
    SnapshotRules& m_rules;
    std::size_t m_stock;
    // Per 3 s whatever the cadence of a walk; Walk does the scaling.
    double m_usualShares;
    Quote m_quote;
};

// Legs run one after another, each from the price where the last one ended.
struct Leg {
    double percent;  // where the price goes
    int seconds;     // how long it takes
};

// A row whose `note` is null skips the note check, and its `notedKind` is then unused.
struct MoveCase {
    const char* what;
    double startPercent;
    std::vector<Leg> legs;
    std::set<int> kinds;  // everything that fires
    int notedKind;        // the kind whose first note is checked
    const char* note;
};

// The sets are compared for equality, so a kind too many fails just as a missing one does. The
// speeds are chosen to keep the rules apart: 4.5 % in 270 s is only 1 % a minute, which raises no
// rapid rise, and 6 % in 480 s is 3.75 % in five minutes, which raises no five-minute surge.
TEST(SnapshotRulesTest, EachMoveFiresItsKindsAndNothingElse) {
    // Notes carry the value at the first firing. In the first row the price gains 3 fen a quote:
    // 1018 is still silent and 1021 fires, hence +2.10 %. The rows that cross the close by 1 % do
    // leave the day's old range, yet expect no day high or low.
    const MoveCase cases[] = {
        {"a 3 % rise within a minute",
         0,
         {{0, 60}, {3, 30}},
         {kRapidRise, kDayHigh},
         kRapidRise,
         "涨速+2.10%"},
        {"a 3 % fall within a minute",
         0,
         {{0, 60}, {-3, 30}},
         {kRapidFall, kDayLow},
         kRapidFall,
         "跌速-2.10%"},
        {"a flat stock", 0, {{0.2, 120}, {-0.2, 120}, {0, 120}}, {}, 0, nullptr},
        {"a 4.5 % climb over four and a half minutes",
         0,
         {{0, 60}, {4.5, 270}},
         {kFiveMinuteSurge, kDayHigh},
         kFiveMinuteSurge,
         "5分+4.00%"},
        {"a 4.5 % slide over four and a half minutes",
         0,
         {{0, 60}, {-4.5, 270}},
         {kFiveMinutePlunge, kDayLow},
         kFiveMinutePlunge,
         "5分-4.00%"},
        {"a slow climb through +5 %",
         0,
         {{0, 60}, {6, 480}},
         {kUpFivePercent, kDayHigh},
         kUpFivePercent,
         "涨幅5.00%"},
        {"a slow slide through -5 %",
         0,
         {{0, 60}, {-6, 480}},
         {kDownFivePercent, kDayLow},
         kDownFivePercent,
         "跌幅-5.00%"},
        {"from +1 % down through the close and the average",
         1,
         {{1, 60}, {-1, 90}},
         {kTurnsDown, kBelowAverage},
         kTurnsDown,
         "昨收10.00"},
        {"from -1 % up through the close and the average",
         -1,
         {{-1, 60}, {1, 90}},
         {kTurnsUp, kAboveAverage},
         kAboveAverage,
         "均价10.00"},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        SnapshotRules rules;
        // A high index: the rules grow to hold it.
        QuoteTape tape(rules, 5299, "600000", "浦发银行", c.startPercent);
        // The first quote has nothing to be compared with, so it must be silent even in the rows
        // that start at +1 % or -1 %.
        EXPECT_TRUE(tape.Send().empty());
        std::vector<Fired> fired;
        // The opening minute at a steady price gives the rules a reference before the move begins.
        for (const Leg& leg : c.legs) Append(fired, tape.Walk(leg.percent, leg.seconds));
        EXPECT_EQ(KindsOf(fired), c.kinds);
        // FirstOf is null when the kind never fired, so the ASSERT has to come before the note is
        // read.
        if (c.note != nullptr) {
            const Fired* first = FirstOf(fired, c.notedKind);
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->note, c.note);
        }
    }
}

TEST(SnapshotRulesTest, TheFirstQuoteOfTheDayIsOnlyTheReferenceEvenAtSixPercent) {
    SnapshotRules rules;
    QuoteTape tape(rules, 0, "600000", "浦发银行", 6);
    EXPECT_TRUE(tape.Send().empty());
    // Staying there is no new high, no crossing of the 5 % mark and no move.
    EXPECT_TRUE(tape.Walk(6, 120).empty());
}

TEST(SnapshotRulesTest, ASuspendedStockRaisesNothingAndIsNotRemembered) {
    SnapshotRules rules;
    QuoteTape tape(rules, 0, "600000", "浦发银行");
    // The flag stays on the tape's quote, so both walks below are sent as suspended too.
    tape.quote().suspended = true;
    EXPECT_TRUE(tape.Send().empty());
    EXPECT_TRUE(tape.Walk(10, 60).empty());
    EXPECT_TRUE(tape.Walk(-10, 60).empty());
    // Back to trading at +6 %: the first quote the rules keep, so only a reference.
    tape.quote().suspended = false;
    // The last suspended price was 900, 3 s earlier. Had it been kept, 1060 would be a jump of
    // nearly 18 %. The minute that follows gives a wrongly kept reference time to show.
    EXPECT_TRUE(tape.Trade(QuoteTape::PriceAt(6), kUsualShares).empty());
    EXPECT_TRUE(tape.Walk(6, 60).empty());
}

TEST(SnapshotRulesTest, AQuoteWithoutAPriceOrPreviousCloseRaisesNothing) {
    SnapshotRules rules;
    QuoteTape tape(rules, 0, "600000", "浦发银行");
    EXPECT_TRUE(tape.Send().empty());
    EXPECT_TRUE(tape.Walk(0, 60).empty());
    // Without a previous close no percentage can be formed, so even a jump to 1100 stays silent.
    tape.quote().previousClose = 0;
    EXPECT_TRUE(tape.Trade(QuoteTape::PriceAt(10), kUsualShares).empty());
    tape.quote().previousClose = kClose;
    // Time and price are set by hand here, because Trade would pull the day's low down to 0. The
    // time still moves on, so the quote is not turned away merely as a repeat.
    tape.quote().time += kPollSeconds;
    tape.quote().last = 0;
    EXPECT_TRUE(tape.Send().empty());
    // Neither was kept: the stock is still where it was a moment ago.
    EXPECT_TRUE(tape.Trade(QuoteTape::PriceAt(0.1), kUsualShares).empty());
}

TEST(SnapshotRulesTest, ARepeatedOrOlderQuoteRaisesNothingAndIsNotKept) {
    SnapshotRules rules;
    QuoteTape tape(rules, 0, "600000", "浦发银行");
    EXPECT_TRUE(tape.Send().empty());
    tape.Walk(0, 60);
    // The rise passes 2 % within the walk and fires once; the remaining quotes up to 1030 fall in
    // its quiet period.
    const std::vector<Fired> rise = tape.Walk(3, 30);
    ASSERT_EQ(CountOf(rise, kRapidRise), 1);
    EXPECT_TRUE(tape.Send().empty());  // the same quote again
    // The same time at the limit, and an older quote at the limit.
    const Quote latest = tape.quote();
    // Only `last` changes and the time stays, so this is a second quote for a moment already seen.
    // The saved copy later restores the price and the time together.
    tape.quote().last = QuoteTape::PriceAt(10);
    EXPECT_TRUE(tape.Send().empty());
    tape.quote().time -= kPollSeconds;
    EXPECT_TRUE(tape.Send().empty());
    tape.quote() = latest;
    // Had the limit been kept, this would open it.
    EXPECT_TRUE(tape.Trade(latest.last, kUsualShares).empty());
}

// The jump comes 3 s after the first quote, but nothing fires until 30 s of quotes are kept. The
// opening quote at 1000 then serves as the reference, though it is less than a minute old, and the
// note reads 3.00 %.
TEST(SnapshotRulesTest, EarlyInTheDayTheOldestQuoteStandsInOnceHalfAMinuteIsKept) {
    SnapshotRules rules;
    QuoteTape tape(rules, 0, "600000", "浦发银行");
    const std::int64_t open = tape.quote().time;
    EXPECT_TRUE(tape.Send().empty());
    std::vector<Fired> fired = tape.Trade(QuoteTape::PriceAt(3), kUsualShares);
    Append(fired, tape.Walk(3, 30));
    const Fired* rise = FirstOf(fired, kRapidRise);
    ASSERT_NE(rise, nullptr);
    // The exact time matters: 27 would mean firing on too little history, 33 a missed quote.
    EXPECT_EQ(rise->time - open, 30);
    EXPECT_EQ(rise->note, "涨速+3.00%");
    EXPECT_EQ(CountOf(fired, kRapidRise), 1);
}

// `percent` is the distance from the close to either limit. The notes show the limit price in
// yuan, so with a close of 10.00 a 20 % board gives 12.00 and 8.00.
struct BoardLimitCase {
    const char* what;
    const char* code;
    const char* name;
    int percent;  // the board's limit
    const char* upNote;
    const char* downNote;
};

TEST(SnapshotRulesTest, LimitsAndTheirApproachFollowEachBoard) {
    const BoardLimitCase cases[] = {
        {"main board, 10 %", "600000", "浦发银行", 10, "涨停11.00", "跌停9.00"},
        {"ChiNext, 20 %", "300750", "宁德时代", 20, "涨停12.00", "跌停8.00"},
        {"STAR, 20 %", "688981", "中芯国际", 20, "涨停12.00", "跌停8.00"},
        {"risk warning, 5 %", "000004", "ST国华", 5, "涨停10.50", "跌停9.50"},
        {"Beijing, 30 %", "830799", "艾融软件", 30, "涨停13.00", "跌停7.00"},
    };
    for (const BoardLimitCase& c : cases) {
        SCOPED_TRACE(c.what);
        const double limit = c.percent;
        SnapshotRules rules;
        // One set of rules serves both tapes under separate indexes, so the climb of the first
        // must leave nothing behind for the second. Each tape also has its own clock, starting at
        // 10:00.
        QuoteTape up(rules, 0, c.code, c.name);
        QuoteTape down(rules, 1, c.code, c.name);
        EXPECT_TRUE(up.Send().empty());
        EXPECT_TRUE(down.Send().empty());

        // Two points short is not near yet; one point short is, once.
        EXPECT_EQ(KindsAmong(up.Walk(limit - 2, 120), kLimitKinds), std::vector<int>{});
        // On the main board this goes from 1080 to 1090 in twenty quotes. The approach must be
        // reported once on the way, not again with each quote that comes nearer.
        std::vector<Fired> near = up.Walk(limit - 1, 60);
        EXPECT_EQ(KindsAmong(near, kLimitKinds), std::vector<int>{kNearLimitUp});
        ASSERT_NE(FirstOf(near, kNearLimitUp), nullptr);
        // rfind with position 0 is a test for a prefix; the distance after it is left open.
        EXPECT_EQ(FirstOf(near, kNearLimitUp)->note.rfind("距", 0), 0u);
        const std::vector<Fired> hit = up.Trade(QuoteTape::PriceAt(limit), kUsualShares);
        EXPECT_EQ(KindsAmong(hit, kLimitKinds), std::vector<int>{kLimitUpHit});
        ASSERT_NE(FirstOf(hit, kLimitUpHit), nullptr);
        EXPECT_EQ(FirstOf(hit, kLimitUpHit)->note, c.upNote);
        // A second quote at the limit is silent: the hit is reported on arrival, not while the
        // price stays there.
        EXPECT_EQ(KindsAmong(up.Trade(QuoteTape::PriceAt(limit), kUsualShares), kLimitKinds),
                  std::vector<int>{});
        // Half a point below, 1095 on the main board, the limit has opened. That price is also
        // near the limit, but only the opening may be reported.
        EXPECT_EQ(KindsAmong(up.Trade(QuoteTape::PriceAt(limit - 0.5), kUsualShares), kLimitKinds),
                  std::vector<int>{kLimitUpOpened});

        // The same path mirrored: `2 - limit` is -8 on the main board, two points above the lower
        // limit.
        EXPECT_EQ(KindsAmong(down.Walk(2 - limit, 120), kLimitKinds), std::vector<int>{});
        near = down.Walk(1 - limit, 60);
        EXPECT_EQ(KindsAmong(near, kLimitKinds), std::vector<int>{kNearLimitDown});
        const std::vector<Fired> floor = down.Trade(QuoteTape::PriceAt(-limit), kUsualShares);
        EXPECT_EQ(KindsAmong(floor, kLimitKinds), std::vector<int>{kLimitDownHit});
        ASSERT_NE(FirstOf(floor, kLimitDownHit), nullptr);
        EXPECT_EQ(FirstOf(floor, kLimitDownHit)->note, c.downNote);
        EXPECT_EQ(
            KindsAmong(down.Trade(QuoteTape::PriceAt(0.5 - limit), kUsualShares), kLimitKinds),
            std::vector<int>{kLimitDownOpened});
    }
}

TEST(SnapshotRulesTest, TheQuotesOwnLimitPricesComeFirst) {
    SnapshotRules rules;
    QuoteTape tape(rules, 0, "600000", "浦发银行");
    // The board alone would put the limits at 1100 and 900. The hit at 1090 shows that the prices
    // in the quote win over those worked out from code and name.
    tape.quote().limitUp = 1090;
    tape.quote().limitDown = 910;
    EXPECT_TRUE(tape.Send().empty());
    tape.Walk(5, 60);
    const std::vector<Fired> hit = tape.Trade(1090, kUsualShares);
    EXPECT_EQ(KindsAmong(hit, {kLimitUpHit}), std::vector<int>{kLimitUpHit});
    ASSERT_NE(FirstOf(hit, kLimitUpHit), nullptr);
    EXPECT_EQ(FirstOf(hit, kLimitUpHit)->note, "涨停10.90");
}

TEST(SnapshotRulesTest, ANewListingHasNoLimitKinds) {
    // Only the code and the name matter here; the percent and the notes are not read.
    const BoardLimitCase cases[] = {
        {"N on its first day", "301589", "N诺瓦", 0, nullptr, nullptr},
        {"C in its first days", "688001", "C华兴", 0, nullptr, nullptr},
        {"N on the main board", "603000", "N人民", 0, nullptr, nullptr},
    };
    for (const BoardLimitCase& c : cases) {
        SCOPED_TRACE(c.what);
        SnapshotRules rules;
        QuoteTape tape(rules, 0, c.code, c.name);
        std::vector<Fired> fired = tape.Send();
        // The path runs past +10, +20 and +30 % and down to -30 %, so a limit taken from any of
        // the boards above would be met on the way.
        for (double percent : {9.0, 19.0, 25.0, 44.0, 0.0, -9.0, -19.0, -30.0}) {
            Append(fired, tape.Walk(percent, 60));
        }
        EXPECT_EQ(KindsAmong(fired, kLimitKinds), std::vector<int>{});
        EXPECT_FALSE(fired.empty());  // the other kinds still fire
    }
}

// At a price of 10.00 yuan, shares times ten is the amount: 8e5 shares are the 800万 of the note.
struct OrderCase {
    const char* what;
    double usualShares;  // the stock's ordinary 3 s
    double shares;       // the one interval looked at
    double outerShare;
    int kind;  // 0: none
    const char* note;
};

// An order needs a size, a multiple of the stock's usual interval and a clear side. 300万 is just
// enough and 200万 is not, even at twenty times the usual. On the 400万 stock, 1500万 is 3.75 times
// and silent while 2500万 is 6.25 times and fires. The note gives the whole interval's amount, not
// only the part bought or sold.
TEST(SnapshotRulesTest, BigOrdersStandOutFromTheStocksOwnTrading) {
    const OrderCase cases[] = {
        {"800万 bought on a stock trading 100万 a snapshot", 1e5, 8e5, 0.9, kBigBuyOrder,
         "买入800万"},
        {"800万 sold on it", 1e5, 8e5, 0.1, kBigSellOrder, "卖出800万"},
        {"800万 bought and sold alike", 1e5, 8e5, 0.5, 0, nullptr},
        {"300万 bought on a stock trading 10万 a snapshot", 1e4, 3e5, 0.9, kBigBuyOrder,
         "买入300万"},
        {"200万 bought there: below 300万", 1e4, 2e5, 0.9, 0, nullptr},
        {"400万 bought on a stock trading 400万 a snapshot", 4e5, 4e5, 0.9, 0, nullptr},
        {"1500万 bought there: under five times its usual", 4e5, 1.5e6, 0.9, 0, nullptr},
        {"2500万 bought there", 4e5, 2.5e6, 0.9, kBigBuyOrder, "买入2500万"},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        SnapshotRules rules;
        // The usual volume also fills the day before 10:00, so the stock's history and its last
        // minute agree on what is ordinary.
        QuoteTape tape(rules, 0, "600000", "浦发银行", 0, TradingMorning(), c.usualShares);
        EXPECT_TRUE(tape.Send().empty());
        EXPECT_TRUE(tape.Walk(0, 60).empty());
        // The price stays at the close, so the side can come only from the split between outer and
        // inner volume.
        const std::vector<Fired> fired = tape.Trade(kClose, c.shares, c.outerShare);
        const std::vector<int> orders = KindsAmong(fired, {kBigBuyOrder, kBigSellOrder});
        if (c.kind == 0) {
            EXPECT_EQ(orders, std::vector<int>{});
        } else {
            ASSERT_EQ(orders, std::vector<int>{c.kind});
            EXPECT_EQ(FirstOf(fired, c.kind)->note, c.note);
        }
    }
}

// 400万 is above the 300万 floor and 90 % of it is bought, so size and side are both met in every
// quote. Only the comparison with the stock's own pace keeps it quiet.
TEST(SnapshotRulesTest, AHeavyTraderBuyingAsUsualRaisesNoBigOrder) {
    SnapshotRules rules;
    QuoteTape tape(rules, 0, "600519", "贵州茅台", 0, TradingMorning(), 4e5);
    std::vector<Fired> fired = tape.Send();
    // Five minutes of 400万 a snapshot, nine tenths of it taken at the ask.
    for (int i = 0; i < 100; ++i) Append(fired, tape.Trade(kClose, 4e5, 0.9));
    EXPECT_EQ(KindsAmong(fired, {kBigBuyOrder, kBigSellOrder}), std::vector<int>{});
}

struct VolumeCase {
    const char* what;
    double volumeFactor;  // over the last minute, against the usual
    double percent;       // where the price went in that minute
    int kind;             // 0: none
};

// Both conditions are needed: five times the volume without a move, or with 0.3 %, is silent, and
// so is 1 % on twice the volume. All moves stay at or below 1 % a minute, too slow for a rapid
// rise or fall.
TEST(SnapshotRulesTest, HeavyVolumeWithAMoveFiresItsDirection) {
    const VolumeCase cases[] = {
        {"five times the volume, up 1 %", 5, 1, kVolumeSurgeUp},
        {"five times the volume, down 1 %", 5, -1, kVolumeSurgeDown},
        {"five times the volume, flat", 5, 0, 0},
        {"five times the volume, up 0.3 %", 5, 0.3, 0},
        {"twice the volume, up 1 %", 2, 1, 0},
        {"the usual volume, down 1 %", 1, -1, 0},
    };
    for (const VolumeCase& c : cases) {
        SCOPED_TRACE(c.what);
        SnapshotRules rules;
        QuoteTape tape(rules, 0, "600000", "浦发银行");
        EXPECT_TRUE(tape.Send().empty());
        EXPECT_TRUE(tape.Walk(0, 60).empty());
        // The minute before ran at the usual volume; now each quote carries `volumeFactor` times
        // 100000 shares. The direction may be reported once in these twenty quotes.
        const std::vector<Fired> fired = tape.Walk(c.percent, 60, c.volumeFactor);
        const std::vector<int> kinds = KindsAmong(fired, {kVolumeSurgeUp, kVolumeSurgeDown});
        if (c.kind == 0) {
            EXPECT_EQ(kinds, std::vector<int>{});
        } else {
            ASSERT_EQ(kinds, std::vector<int>{c.kind});
            EXPECT_EQ(FirstOf(fired, c.kind)->note.rfind("量比", 0), 0u);
        }
    }
}

TEST(SnapshotRulesTest, QuietPeriodsAreWallTimeWhateverThePace) {
    // 60 is a multiple of each cadence, so a quote falls exactly where a quiet minute ends and the
    // gaps can be compared for equality.
    for (int cadence : {1, 3, 5}) {
        SCOPED_TRACE(cadence);
        SnapshotRules rules;
        // A 20 % board, so the climb to +10 % stays far from the limit.
        QuoteTape tape(rules, 0, "300750", "宁德时代");
        EXPECT_TRUE(tape.Send().empty());
        tape.Walk(0, 60, 1, cadence);
        // 4 % a minute for two and a half minutes: always fast enough.
        const std::vector<Fired> fired = tape.Walk(10, 150, 1, cadence);
        std::vector<std::int64_t> times;
        for (const Fired& f : fired) {
            if (f.kind == kRapidRise) times.push_back(f.time);
        }
        // Without this, a single alert would leave the loop below nothing to compare and the test
        // would pass.
        ASSERT_GE(times.size(), 2u);
        for (std::size_t i = 1; i < times.size(); ++i) EXPECT_EQ(times[i] - times[i - 1], 60);
    }
}

// The history has to be bounded by time, not by a count fit for a 3 s pace: 100 quotes at this
// pace reach back only 100 s, in which the price gains about 1.7 %, and the surge would be missed.
TEST(SnapshotRulesTest, AReplayFasterThanThePollStillLooksBackFiveMinutes) {
    SnapshotRules rules;
    QuoteTape tape(rules, 0, "600000", "浦发银行");
    EXPECT_TRUE(tape.Send().empty());
    // A quote every second: 330 of them within the five-minute window.
    tape.Walk(0, 60, 1, 1);
    const std::vector<Fired> fired = tape.Walk(4.5, 270, 1, 1);
    const Fired* surge = FirstOf(fired, kFiveMinuteSurge);
    ASSERT_NE(surge, nullptr);
    EXPECT_EQ(surge->note, "5分+4.00%");
}

// With the first quote at 0 s, the walk ends at 71 s, the next quote comes at 141 s and the last
// at 142 s. A minute back is 82 s, inside the gap, so the reference is the quote of 71 s at 1000:
// +2.50 %. Measured from the first quote at 1030 it would be a fall.
TEST(SnapshotRulesTest, AfterAPauseTheMinuteStillComparesWithTheQuoteAMinuteBack) {
    SnapshotRules rules;
    QuoteTape tape(rules, 0, "600000", "浦发银行", 3);
    EXPECT_TRUE(tape.Send().empty());
    // Down to the close at a quote a second, the last one a second after
    // the one before it.
    tape.Walk(0, 71, 1, 1);
    EXPECT_TRUE(tape.Trade(kClose, kUsualShares, 0.5, 70).empty());  // 70 s without a quote
    // 2.5 % above the close a minute back, though below the day's first quote.
    const std::vector<Fired> rise = tape.Trade(QuoteTape::PriceAt(2.5), kUsualShares, 0.5, 1);
    ASSERT_EQ(CountOf(rise, kRapidRise), 1);
    EXPECT_EQ(FirstOf(rise, kRapidRise)->note, "涨速+2.50%");
}

// Both tapes use index 0 of the same rules, so only the date in the quote tells the days apart;
// Reset is not called.
TEST(SnapshotRulesTest, ANewDayStartsTheStockAfresh) {
    SnapshotRules rules;
    QuoteTape monday(rules, 0, "600000", "浦发银行");
    EXPECT_TRUE(monday.Send().empty());
    monday.Walk(0, 60);
    EXPECT_EQ(CountOf(monday.Walk(5, 120), kUpFivePercent), 1);
    monday.Walk(0, 120);

    // Tuesday opens 3 % up on the same close: no move against Monday's last
    // quote, and Monday's high of +5 % is forgotten.
    QuoteTape tuesday(rules, 0, "600000", "浦发银行", 3, ChinaSeconds(2024, 6, 4, 10, 0));
    EXPECT_TRUE(tuesday.Send().empty());
    EXPECT_TRUE(tuesday.Walk(3, 60).empty());
    // 1045 is below Monday's 1050, so a remembered high would hide it. The 1.5 % gained in 30 s is
    // too little for a rapid rise, which leaves the day high alone.
    EXPECT_EQ(KindsOf(tuesday.Walk(4.5, 30)), std::set<int>{kDayHigh});
}

// Two stocks, so that clearing just one entry would be noticed.
TEST(SnapshotRulesTest, ResetForgetsEveryStock) {
    SnapshotRules rules;
    QuoteTape first(rules, 0, "600000", "浦发银行");
    QuoteTape second(rules, 1, "000001", "平安银行");
    for (QuoteTape* tape : {&first, &second}) {
        EXPECT_TRUE(tape->Send().empty());
        EXPECT_TRUE(tape->Walk(0, 60).empty());
    }
    rules.Reset();
    // 3 % in a few seconds, but only the first quote since the reset.
    for (QuoteTape* tape : {&first, &second}) {
        EXPECT_TRUE(tape->Trade(QuoteTape::PriceAt(3), kUsualShares).empty());
        // The walk goes on past the 30 s after which a kept reference at 1000 would report the 3
        // %.
        EXPECT_TRUE(tape->Walk(3, 60).empty());
    }
}

}  // namespace
}  // namespace tolvane::test
