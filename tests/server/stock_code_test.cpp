// What a six-digit code says about its stock: the quote source's symbol, the
// day's limit by board and name, and the limit prices rounded to the fen.
#include "stock_code.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tolvane::test {
namespace {

using namespace tolvane::server;

// An empty symbol means the code belongs to no stock the source is asked for.
struct SymbolCase {
    const char* code;
    const char* symbol;
};

// Googletest finds PrintTo through the parameter's namespace, so it must stay beside the type.
// Without it a failing case is shown as raw bytes.
void PrintTo(const SymbolCase& c, std::ostream* os) {
    *os << '"' << c.code << "\" -> \"" << c.symbol << '"';
}

// Empty on purpose of the framework: it only ties the parameter type to the tests, and each value
// below becomes a test of its own.
class QuoteSymbolTest : public ::testing::TestWithParam<SymbolCase> {};

TEST_P(QuoteSymbolTest, NamesTheExchange) {
    EXPECT_EQ(QuoteSymbol(GetParam().code), GetParam().symbol);
}

// The first digit does not decide: 920001 is Beijing while 900901 has no symbol. Length does not
// either, since 60000a has six characters but is not all digits.
INSTANTIATE_TEST_SUITE_P(
    Codes, QuoteSymbolTest,
    ::testing::Values(SymbolCase{"600000", "sh600000"}, SymbolCase{"605999", "sh605999"},
                      SymbolCase{"688981", "sh688981"}, SymbolCase{"689009", "sh689009"},
                      SymbolCase{"000001", "sz000001"}, SymbolCase{"002594", "sz002594"},
                      SymbolCase{"300750", "sz300750"}, SymbolCase{"301999", "sz301999"},
                      SymbolCase{"830799", "bj830799"}, SymbolCase{"430047", "bj430047"},
                      SymbolCase{"920001", "bj920001"},
                      // B shares, funds, and what is not a code at all
                      SymbolCase{"900901", ""}, SymbolCase{"200002", ""}, SymbolCase{"510300", ""},
                      SymbolCase{"60000", ""}, SymbolCase{"6000001", ""}, SymbolCase{"60000a", ""},
                      SymbolCase{"", ""}));

// A percent of 0 stands for no daily limit, whether from a new listing or an unknown block.
struct LimitCase {
    const char* what;
    const char* code;
    const char* name;
    int percent;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.what << " -> " << c.percent; }

class LimitPercentTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(LimitPercentTest, FollowsBoardAndName) {
    EXPECT_EQ(LimitPercentOf(GetParam().code, GetParam().name), GetParam().percent);
}

// The rows fix which rule wins. An ST name lowers the main board from 10 to 5 but leaves ChiNext
// at 20, and a leading N or C removes the limit on either board.
INSTANTIATE_TEST_SUITE_P(
    Stocks, LimitPercentTest,
    ::testing::Values(LimitCase{"Shanghai main", "600000", "浦发银行", 10},
                      LimitCase{"Shenzhen main", "000001", "平安银行", 10},
                      LimitCase{"former SME board", "002594", "比亚迪", 10},
                      LimitCase{"ST on the main board", "600234", "ST科新", 5},
                      LimitCase{"*ST on the main board", "000004", "*ST国华", 5},
                      LimitCase{"ChiNext", "300750", "宁德时代", 20},
                      LimitCase{"ST on ChiNext keeps 20", "300038", "*ST数知", 20},
                      LimitCase{"STAR", "688981", "中芯国际", 20},
                      LimitCase{"Beijing", "830799", "艾融软件", 30},
                      LimitCase{"new listing, first day", "603999", "N读者", 0},
                      LimitCase{"new listing on ChiNext, first five days", "301999", "C电气", 0},
                      LimitCase{"no A-share block", "900901", "云赛B股", 0}));

// All prices in fen; 0 for both limits means there are none.
struct PricesCase {
    int previousClose;
    int percent;
    int up;
    int down;
};

void PrintTo(const PricesCase& c, std::ostream* os) {
    *os << c.previousClose << " fen at " << c.percent << "% -> " << c.up << "/" << c.down;
}

class LimitPricesTest : public ::testing::TestWithParam<PricesCase> {};

// Half up holds for both limits, so the lower one is not cut down: 105 less 10 % is 94.5 and
// becomes 95.
TEST_P(LimitPricesTest, RoundHalfUpToTheFen) {
    const PricesCase& c = GetParam();
    const LimitPrices limits = LimitPricesOf(c.previousClose, c.percent);
    EXPECT_EQ(limits.up, c.up);
    EXPECT_EQ(limits.down, c.down);
}

// Only 105 lands on exact halves; 333 at 5 % shows ordinary rounding in both directions. A percent
// of 0, as LimitPercentOf gives for a new listing, yields 0/0, and so does a close of zero or
// less.
INSTANTIATE_TEST_SUITE_P(Prices, LimitPricesTest,
                         ::testing::Values(PricesCase{105, 10, 116, 95},  // 115.5 and 94.5 round up
                                           PricesCase{333, 5, 350, 316},  // 349.65 up, 316.35 down
                                           PricesCase{1040, 10, 1144, 936},
                                           PricesCase{1000, 20, 1200, 800},
                                           PricesCase{1000, 30, 1300, 700}, PricesCase{0, 10, 0, 0},
                                           PricesCase{1000, 0, 0, 0}, PricesCase{-5, 10, 0, 0}));

}  // namespace
}  // namespace tolvane::test
