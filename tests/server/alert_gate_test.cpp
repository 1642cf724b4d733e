// Each client's filter: chosen kinds, boards, and the per-stock daily cap.
#include "alert_gate.h"
#include "alert_engine.h"
#include "alert_kinds.h"
#include "market_board.h"
#include "notify_selection.h"
#include "stock_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace tolvane::test {
namespace {

using namespace tolvane::server;

// The bits are separate powers of two, so a client's boards add up to one mask. Codes that fit no
// board, or are not six digits long such as "60000", get 0, which matches no mask.
TEST(MarketBoardTest, CodesMapToTheFilterBits) {
    struct Case {
        const char* code;
        Board board;
        int bit;
    };
    const Case cases[] = {
        {"600000", Board::kShanghaiA, 1},    {"601318", Board::kShanghaiA, 1},
        {"603259", Board::kShanghaiA, 1},    {"605499", Board::kShanghaiA, 1},
        {"000001", Board::kShenzhenMain, 2}, {"001979", Board::kShenzhenMain, 2},
        {"002594", Board::kSmeBoard, 4},     {"003816", Board::kSmeBoard, 4},
        {"300750", Board::kChiNext, 8},      {"301236", Board::kChiNext, 8},
        {"688981", Board::kShanghaiA, 1},    {"689009", Board::kShanghaiA, 1},
        {"830799", Board::kOther, 0},        {"900901", Board::kOther, 0},
        {"60000", Board::kOther, 0},         {"", Board::kOther, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BoardOfCode(c.code), c.board) << c.code;
        EXPECT_EQ(BoardBit(BoardOfCode(c.code)), c.bit) << c.code;
    }
}

// Checks the real stock table. A stock on kOther has bit 0, so no client's board mask could ever
// let its alerts through.
TEST(MarketBoardTest, EveryListedStockIsOnAFilterableBoard) {
    std::set<std::string> codes;
    std::map<Board, int> perBoard;
    for (const ListedStock& stock : ListedStocks()) {
        EXPECT_NE(BoardOfCode(stock.code), Board::kOther) << stock.code;
        EXPECT_GT(stock.previousCloseFen, 0) << stock.code;
        // insert().second is false for a code already seen. The gate counts by code, so two
        // entries with one code would share a daily cap.
        EXPECT_TRUE(codes.insert(stock.code).second) << "twice: " << stock.code;
        ++perBoard[BoardOfCode(stock.code)];
    }
    EXPECT_GE(codes.size(), 200u);
    for (Board board :
         {Board::kShanghaiA, Board::kShenzhenMain, Board::kSmeBoard, Board::kChiNext}) {
        // operator[] gives 0 for a board with no stocks, so a board missing from the table fails
        // here too.
        EXPECT_GE(perBoard[board], 30) << BoardBit(board);
    }
}

TEST(AlertGateTest, KindsBoardsAndCap) {
    AlertGate gate;
    // The settings are the chosen kinds, each number in angle brackets, the board mask (1 | 8 = 9,
    // Shanghai A and ChiNext) and the cap per stock and day.
    gate.Configure({"<1><21>", 1 | 8, 2});
    struct Step {
        int kind;
        Board board;
        const char* code;
        bool admitted;
    };
    // The order matters, since the gate carries its counts from step to step. For 600519: admitted
    // (1), refused for its kind (still 1), admitted (2), refused by the cap. The cap is shared by
    // all kinds of one stock, while 601318 has a count of its own.
    const Step steps[] = {
        {kRapidRise, Board::kShanghaiA, "600519", true},
        {kRapidFall, Board::kShanghaiA, "600519", false},     // kind not chosen
        {kRapidRise, Board::kShenzhenMain, "000001", false},  // board not chosen
        {kRapidRise, Board::kSmeBoard, "002594", false},
        {kLimitUpHit, Board::kChiNext, "300750", true},
        {kLimitUpHit, Board::kShanghaiA, "600519", true},  // second for 600519
        {kRapidRise, Board::kShanghaiA, "600519", false},  // cap of 2 reached
        {kLimitUpHit, Board::kChiNext, "300750", true},
        {kLimitUpHit, Board::kChiNext, "300750", false},
        {kRapidRise, Board::kShanghaiA, "601318", true},  // other stocks go on
    };
    for (const Step& s : steps) {
        // The day stays 100 throughout, so no count is cleared between steps.
        EXPECT_EQ(gate.Admit(s.kind, s.board, s.code, 100), s.admitted) << s.kind << " " << s.code;
    }
    EXPECT_EQ(gate.CountToday("600519"), 2);
    EXPECT_EQ(gate.CountToday("000001"), 0);  // refused alerts are not counted
}

TEST(AlertGateTest, ANewDayClearsTheCounts) {
    AlertGate gate;
    // The mask 15 is 1 + 2 + 4 + 8, all four boards, so only the cap can refuse here.
    gate.Configure({"<1>", 15, 1});
    EXPECT_TRUE(gate.Admit(kRapidRise, Board::kShanghaiA, "600519", 100));
    EXPECT_FALSE(gate.Admit(kRapidRise, Board::kShanghaiA, "600519", 100));
    // The last argument is the day. When it changes from 100 to 101 the count starts over, so it
    // ends at 1 and not 2.
    EXPECT_TRUE(gate.Admit(kRapidRise, Board::kShanghaiA, "600519", 101));
    EXPECT_EQ(gate.CountToday("600519"), 1);
}

// Configure replaces the limits but leaves the counts. Two alerts pass under a cap of 3; lowering
// it to 2 refuses the next at once, and raising it to 5 lets the third through. If Configure
// cleared the counts, a client could get past its cap by sending its settings again.
TEST(AlertGateTest, NewSettingsKeepTheDaysCounts) {
    AlertGate gate;
    gate.Configure({"<1>", 15, 3});
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(gate.Admit(kRapidRise, Board::kChiNext, "300750", 7));
    gate.Configure({"<1>", 15, 2});
    EXPECT_FALSE(gate.Admit(kRapidRise, Board::kChiNext, "300750", 7));
    gate.Configure({"<1>", 15, 5});
    EXPECT_TRUE(gate.Admit(kRapidRise, Board::kChiNext, "300750", 7));
}

// The engine's real alert stream through gates of different clients: what
// each lets through matches its settings, and nothing it refuses could pass.
TEST(AlertGateTest, TheSimulatedStreamHonoursEachClientsChoices) {
    AlertEngine engine(ListedStocks(), 11, 20.0);
    // perStock and admitted are the test's own tally, kept apart from the gate's counts so that
    // the two can be compared.
    struct Client {
        ClientSettings settings;
        AlertGate gate;
        std::map<std::string, int> perStock;
        int admitted = 0;
    };
    // The clients differ in kinds, boards and cap, from 1 per stock up to 4. The empty braces are
    // a gate not yet configured and an empty tally.
    Client clients[] = {
        {DefaultClientSettings(), {}, {}, 0},
        {{"<1><2><11><12>", 1, 2}, {}, {}, 0},
        {{"<21><22><31><32><41><42>", 8 | 4, 1}, {}, {}, 0},
        {{"<13><14><33><34><43><44>", 2, 4}, {}, {}, 0},
    };
    for (Client& c : clients) c.gate.Configure(c.settings);
    int events = 0;
    for (int second = 0; second < 900; ++second) {
        for (const AlertEvent& e : engine.Advance(1.0)) {
            ++events;
            const ListedStock& stock = engine.market().Listing(e.stock);
            const Board board = engine.market().BoardOf(e.stock);
            for (Client& c : clients) {
                std::set<int> kinds;
                // Parsed into a fresh set for each event, so the expected answer comes from the
                // settings text and not from the gate.
                ASSERT_TRUE(ParseNotifySelection(c.settings.notifys, kinds));
                const bool wanted =
                    kinds.count(e.kind) != 0 && (c.settings.market & BoardBit(board)) != 0;
                // Read before the tally is raised below: with a cap of 1 the first alert sees 0 <
                // 1 and is expected to pass, the second sees 1 < 1 and is not.
                const bool underCap = c.perStock[stock.code] < c.settings.notifyCnt;
                const bool admitted = c.gate.Admit(e.kind, board, stock.code, 1);
                // Equality checks both directions: nothing unwanted gets through and nothing
                // wanted is held back. The day passed to Admit is always 1, so the gate never
                // clears its counts and the tally need not either.
                ASSERT_EQ(admitted, wanted && underCap) << stock.code << " kind " << e.kind;
                if (admitted) {
                    ++c.perStock[stock.code];
                    ++c.admitted;
                }
            }
        }
    }
    // Without enough events the loop above would prove little, so a quiet stream fails the test.
    ASSERT_GT(events, 1000);
    for (const Client& c : clients) {
        EXPECT_GT(c.admitted, 0) << c.settings.notifys;
        for (const auto& [code, count] : c.perStock) EXPECT_LE(count, c.settings.notifyCnt) << code;
    }
    // The default client is capped at 3 per stock: it sees far fewer than all.
    EXPECT_LT(clients[0].admitted, events);
}

}  // namespace
}  // namespace tolvane::test
