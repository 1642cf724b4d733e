// Reading the live quote source's answers: rows written byte for byte as the
// source sends them (GBK names as escapes), and answers that are damaged,
// cut off or name codes the source does not know.
#include "quote_answer.h"
#include "stock_code.h"
#include "test_clock.h"

#include <QString>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tolvane::test {
namespace {

using namespace tolvane::server;

// 浦发银行, 卓胜微 (whose GBK bytes are also valid UTF-8), 平安银行.
constexpr const char* kPufaGbk = "\xc6\xd6\xb7\xa2\xd2\xf8\xd0\xd0";
// Each pair here is also a UTF-8 lead byte with its continuation byte (d7 bf, ca a4, ce a2), so a
// reader that tried UTF-8 first would accept the name and show three wrong characters.
constexpr const char* kZhuoshengweiGbk = "\xd7\xbf\xca\xa4\xce\xa2";
constexpr const char* kPinganGbk = "\xc6\xbd\xb0\xb2\xd2\xf8\xd0\xd0";
// The line carries no code. Which asked code it stands for has to be worked out from the codes
// that got no row, and the unknown-code tests are built on that.
constexpr const char* kNoneMatchRow = "v_pv_none_match=\"1\";\n";
constexpr int kRealFieldCount = 88;

// A whole row's fields as the source sends them: 浦发银行 at 14:30:05 on
// 2026-12-17, China time.
std::vector<std::string> PufaFields() {
    // Fields past the end of head keep "0", which parses as a number.
    std::vector<std::string> f(kRealFieldCount, "0");
    // Positions the tests rely on, counted from 0: 1 name, 2 code, 3 last, 4 previous close, 5
    // open, 6 volume, 7 and 8 outer and inner volume, 9 first bid, 19 first ask, 30 time, 33 high,
    // 34 low, 37 turnover, 47 and 48 the limits. An entry added or removed in the middle shifts
    // the later ones and makes the cases below change the wrong field.
    const char* const head[] = {
        "1", kPufaGbk, "600000", "10.52", "10.40", "10.45", "123456", "60000", "63456",
        // five bids, then five asks: price, lots
        "10.51", "120", "10.50", "300", "10.49", "410", "10.48", "95", "10.47", "600",  //
        "10.52", "80", "10.53", "220", "10.54", "130", "10.55", "700", "10.56", "50",   //
        "14:30:03/10.52/12/S/12624/12345|14:30:00/10.51/3/B/3153/12342", "20261217143005", "0.12",
        "1.15", "10.60", "10.38", "10.52/123456/129876543", "123456", "12987.65", "0.04", "5.12",
        "", "10.60", "10.38", "2.12", "3088.12", "3088.12", "0.45", "11.44", "9.36"};
    // The 49 entries land on 0 to 48; 49 to 86 stay "0".
    for (std::size_t i = 0; i < std::size(head); ++i) f[i] = head[i];
    // An empty last field puts a separator right before the closing quote.
    f[kRealFieldCount - 1] = "";
    return f;
}

// Name, code and last price alone differ from the other row, so time, volume and limits are the
// same in both.
std::vector<std::string> PinganFields() {
    std::vector<std::string> f = PufaFields();
    f[1] = kPinganGbk;
    f[2] = "000001";
    f[3] = "11.20";
    return f;
}

// Joins the fields into v_sh600000="1~...~...";\n with a separator between fields but none before
// the first. The symbol is not compared with field 2, which lets tests build rows where the two
// disagree.
std::string Row(const std::string& symbol, const std::vector<std::string>& fields) {
    std::string row = "v_" + symbol + "=\"";
    for (std::size_t i = 0; i < fields.size(); ++i) row += (i ? "~" : "") + fields[i];
    return row + "\";\n";
}

// Works on its own copy, so calls can be nested to change several fields. The index must lie
// inside the row, as operator[] does not check it.
std::vector<std::string> WithField(std::vector<std::string> fields, int at,
                                   const std::string& text) {
    fields[at] = text;
    return fields;
}

// Built on the first call and then shared; the helpers that alter a row take it by value, so this
// one stays whole.
const std::string& PufaRow() {
    static const std::string row = Row("sh600000", PufaFields());
    return row;
}
const std::string& PinganRow() {
    static const std::string row = Row("sz000001", PinganFields());
    return row;
}

// Keeps order and repeats, so comparing its result also checks the order of the quotes and that a
// repeated row gave one quote.
std::vector<std::string> CodesOf(const QuoteAnswer& answer) {
    std::vector<std::string> codes;
    for (const Quote& quote : answer.quotes) codes.push_back(quote.code);
    return codes;
}

TEST(QuoteAnswerTest, AWholeRowReadsIntoEveryFigureOfTheQuote) {
    // Prices become whole hundredths of a yuan: "10.52" reads as 1052. Lots become shares, 123456
    // × 100 = 12345600, and turnover becomes yuan, 12987.65 × 10,000 = 129876500. The row also
    // holds 129876543 inside field 35, so the expected turnover shows that field 37 is the one
    // used.
    const QuoteAnswer answer = ParseQuoteAnswer(PufaRow(), {"600000"});
    ASSERT_EQ(answer.quotes.size(), 1u);
    EXPECT_EQ(answer.unreadableRows, 0);
    EXPECT_FALSE(answer.cutOff);
    EXPECT_TRUE(answer.unknownCodes.empty());
    const Quote& q = answer.quotes[0];
    EXPECT_EQ(q.code, "600000");
    EXPECT_EQ(q.name, "浦发银行");
    // China is eight hours ahead of UTC, so this moment is 06:30:05 UTC.
    EXPECT_EQ(q.time, ChinaSeconds(2026, 12, 17, 14, 30, 5));
    EXPECT_EQ(q.last, 1052);
    EXPECT_EQ(q.previousClose, 1040);
    EXPECT_EQ(q.open, 1045);
    EXPECT_EQ(q.high, 1060);
    EXPECT_EQ(q.low, 1038);
    EXPECT_EQ(q.bid1, 1051);
    EXPECT_EQ(q.ask1, 1052);
    EXPECT_EQ(q.limitUp, 1144);
    EXPECT_EQ(q.limitDown, 936);
    EXPECT_EQ(q.volume, 12345600.0);      // lots of 100 shares
    EXPECT_EQ(q.outerVolume, 6000000.0);  // lots
    EXPECT_EQ(q.innerVolume, 6345600.0);  // lots
    EXPECT_EQ(q.turnover, 129876500.0);   // units of 10,000 yuan
    EXPECT_FALSE(q.suspended);
}

// One field of a good row changed: what the quote makes of it.
std::int64_t LastOf(const Quote& q) { return q.last; }
std::int64_t PreviousCloseOf(const Quote& q) { return q.previousClose; }
std::int64_t Bid1Of(const Quote& q) { return q.bid1; }
std::int64_t Ask1Of(const Quote& q) { return q.ask1; }
std::int64_t LimitUpOf(const Quote& q) { return q.limitUp; }
std::int64_t VolumeOf(const Quote& q) { return static_cast<std::int64_t>(q.volume); }
// The cast cuts off the fraction. The case "0.0001" is worth exactly 1 yuan and would read as 0 if
// the parsed double came out slightly under 1.
std::int64_t TurnoverOf(const Quote& q) { return static_cast<std::int64_t>(q.turnover); }
std::int64_t TimeOf(const Quote& q) { return q.time; }

struct FigureCase {
    // Used as the test's name suffix, so it has to be unique within the suite and made of ASCII
    // letters, digits or underscores.
    const char* name;
    // Index into PufaFields(), counted from 0.
    int field;
    std::string text;
    // One signature for prices, volumes and times lets a single test body check them; the plain
    // functions above convert to this pointer type.
    std::int64_t (*figure)(const Quote&);
    std::int64_t expected;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the struct as raw bytes.
void PrintTo(const FigureCase& c, std::ostream* os) { *os << c.name << ": " << c.text; }

class QuoteFigureTest : public ::testing::TestWithParam<FigureCase> {};

TEST_P(QuoteFigureTest, ReadsAsTheSourceMeantIt) {
    const FigureCase& c = GetParam();
    const QuoteAnswer answer =
        ParseQuoteAnswer(Row("sh600000", WithField(PufaFields(), c.field, c.text)), {"600000"});
    // Has to be an ASSERT, since the next step indexes the first quote.
    ASSERT_EQ(answer.quotes.size(), 1u);
    EXPECT_EQ(c.figure(answer.quotes[0]), c.expected);
}

// Half a hundredth rounds up: 10.525 is 1052.5 and gives 1053, 9.995 is 999.5 and carries to 1000.
// Neither has an exact binary value, so going through a double risks landing on the wrong side.
// Empty price and volume fields mean 0 and keep the row, unlike an empty time. Midnight of 1
// January 2025 in China is 16:00 on 31 December 2024 in UTC, which catches a date taken from the
// wrong zone.
INSTANTIATE_TEST_SUITE_P(
    Rows, QuoteFigureTest,
    ::testing::Values(FigureCase{"ThirdDecimalFiveRoundsUp", 3, "10.525", LastOf, 1053},
                      FigureCase{"ThirdDecimalFourRoundsDown", 3, "10.524", LastOf, 1052},
                      FigureCase{"RoundingCarriesIntoTheYuan", 3, "9.995", LastOf, 1000},
                      FigureCase{"OneDecimal", 4, "10.4", PreviousCloseOf, 1040},
                      FigureCase{"WholeYuan", 4, "10", PreviousCloseOf, 1000},
                      FigureCase{"EmptyBidIsNone", 9, "", Bid1Of, 0},
                      FigureCase{"ZeroAskIsNone", 19, "0.00", Ask1Of, 0},
                      FigureCase{"EmptyLimitIsNone", 47, "", LimitUpOf, 0},
                      FigureCase{"EmptyVolumeIsNone", 6, "", VolumeOf, 0},
                      FigureCase{"TurnoverWithFourDecimals", 37, "0.0001", TurnoverOf, 1},
                      FigureCase{"LeapDay", 30, "20240229093000", TimeOf,
                                 ChinaSeconds(2024, 2, 29, 9, 30)},
                      FigureCase{"ChinaNewYearIsTheOldYearInUtc", 30, "20250101000000", TimeOf,
                                 ChinaSeconds(2025, 1, 1, 0, 0)},
                      FigureCase{"LastSecondOfAYear", 30, "20231231235959", TimeOf,
                                 ChinaSeconds(2023, 12, 31, 23, 59, 59)}),
    [](const ::testing::TestParamInfo<FigureCase>& info) { return info.param.name; });

// Names: GBK bytes to UTF-8, never guessed from the bytes, never breaking a line.
struct NameCase {
    const char* name;
    // Placed in field 1 as it is, separator bytes included.
    std::string gbk;
    std::string utf8;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class QuoteNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(QuoteNameTest, DecodesFromGbk) {
    const NameCase& c = GetParam();
    // Field 2 changes together with the symbol, because a row whose code differs from its symbol
    // is dropped and would leave no name to check.
    const QuoteAnswer answer = ParseQuoteAnswer(
        Row("sz300782", WithField(WithField(PufaFields(), 2, "300782"), 1, c.gbk)), {"300782"});
    ASSERT_EQ(answer.quotes.size(), 1u);
    EXPECT_EQ(answer.quotes[0].name, c.utf8);
    EXPECT_EQ(answer.quotes[0].code, "300782");
}

// The name with '~' puts an extra separator in the row, yet name and code must come out right, so
// splitting at each '~' is not enough. A cut name ends in a GBK lead byte, and the '~' after it
// lies in the range of second bytes: decoding before the field is separated could swallow the
// separator. One broken sequence gives one U+FFFD, even for the two bytes 95 32. Digits after a
// hex escape are written as escapes too, since "\x952" would be read as a single escape.
INSTANTIATE_TEST_SUITE_P(
    Rows, QuoteNameTest,
    ::testing::Values(NameCase{"BytesThatAreAlsoUtf8", kZhuoshengweiGbk, "卓胜微"},
                      NameCase{"RiskWarning", "*ST\xb9\xfa\xbb\xaa", "*ST国华"},
                      NameCase{"SpacesAndFullWidthLetters", "\xcd\xf2 \xbf\xc6\xa3\xc1", "万 科Ａ"},
                      NameCase{"FourByteCharacter", "\x95\x32\x82\x36", "𠀀"},
                      NameCase{"ControlsAndTheSeparatorBecomeSpaces", "A\tB\rC~D\x7f", "A B C D "},
                      NameCase{"ControlAmongChinese", "\xc6\xd6\x01\xb7\xa2", "浦 发"},
                      NameCase{"InvalidByte", "\xff\xc6\xd6", "\xef\xbf\xbd浦"},
                      NameCase{"CutCharacterAtTheEnd", "\xc6\xd6\xb7", "浦\xef\xbf\xbd"},
                      NameCase{"CutFourByteCharacter", "\xc6\xd6\x95\x32", "浦\xef\xbf\xbd"},
                      NameCase{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.name; });

// A row is dropped as a whole when anything in it is not in the format;
// the rows around it still read.
struct UnreadableCase {
    const char* name;
    // Must bring its own line end, as the test puts another row straight after it.
    std::string row;
};

void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class UnreadableRowTest : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableRowTest, IsCountedAndTheOthersRead) {
    const UnreadableCase& c = GetParam();
    const QuoteAnswer answer =
        ParseQuoteAnswer(PinganRow() + c.row + PinganRow(), {"000001", "600000"});
    EXPECT_EQ(CodesOf(answer), std::vector<std::string>{"000001"});
    EXPECT_EQ(answer.unreadableRows, 1);
    EXPECT_FALSE(answer.cutOff);
    EXPECT_TRUE(answer.unknownCodes.empty());
}

// Symbol and code stay intact unless field 2 is the one changed, so an unreadable row can still
// show which code it belongs to. The unknown-code tests need that.
std::string PufaRowWith(int field, const std::string& text) {
    return Row("sh600000", WithField(PufaFields(), field, text));
}

// Cuts from the end: 48 fields leave indexes 0 to 47 and lose the lower limit at 48, the last one
// the quote needs. A count above 88 would add empty fields instead.
std::string PufaRowOf(int fieldCount) {
    std::vector<std::string> fields = PufaFields();
    fields.resize(fieldCount);
    return Row("sh600000", fields);
}

// "1e5" and "nan" are here because the C library's number parsers accept them. 99999999.99 is well
// formed, but its 9,999,999,999 hundredths do not fit a 32-bit int. A row for a code that was not
// asked for counts as unreadable even though its format is right, and so does 600000 under the
// other exchange's prefix.
INSTANTIATE_TEST_SUITE_P(
    Rows, UnreadableRowTest,
    ::testing::Values(UnreadableCase{"FortyEightFields", PufaRowOf(48)},
                      UnreadableCase{"ThreeFields", PufaRowOf(3)},
                      UnreadableCase{"NoFields", "v_sh600000=\"\";\n"},
                      UnreadableCase{"LetterInAPrice", PufaRowWith(3, "10.5a")},
                      UnreadableCase{"NegativePrice", PufaRowWith(4, "-10.40")},
                      UnreadableCase{"PointWithoutDecimals", PufaRowWith(5, "10.")},
                      UnreadableCase{"Exponent", PufaRowWith(6, "1e5")},
                      UnreadableCase{"PriceBeyondAnyStock", PufaRowWith(33, "99999999.99")},
                      UnreadableCase{"BadTurnover", PufaRowWith(37, "nan")},
                      UnreadableCase{"NoTime", PufaRowWith(30, "")},
                      UnreadableCase{"ShortTime", PufaRowWith(30, "2026121714300")},
                      UnreadableCase{"MonthThirteen", PufaRowWith(30, "20261317143005")},
                      UnreadableCase{"NoLeapDayIn2023", PufaRowWith(30, "20230229100000")},
                      UnreadableCase{"HourTwentyFour", PufaRowWith(30, "20261217240000")},
                      UnreadableCase{"OtherCodeThanTheSymbol", PufaRowWith(2, "600001")},
                      UnreadableCase{"SymbolOfTheOtherExchange", Row("sz600000", PufaFields())},
                      UnreadableCase{"CodeNotAskedFor",
                                     Row("sh600036", WithField(PufaFields(), 2, "600036"))},
                      UnreadableCase{"NotARow", "<html>busy</html>\n"},
                      UnreadableCase{"NoOpeningQuote", "v_sh600000=1~x~600000\";\n"}),
    [](const ::testing::TestParamInfo<UnreadableCase>& info) { return info.param.name; });

// The same two rows however the lines are laid out or repeated.
struct LayoutCase {
    const char* name;
    std::string body;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class AnswerLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(AnswerLayoutTest, ReadsBothRowsOnce) {
    const QuoteAnswer answer = ParseQuoteAnswer(GetParam().body, {"600000", "000001"});
    // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    EXPECT_EQ(CodesOf(answer), (std::vector<std::string>{"600000", "000001"}));
    EXPECT_EQ(answer.unreadableRows, 0);
    EXPECT_FALSE(answer.cutOff);
    EXPECT_TRUE(answer.unknownCodes.empty());
}

// Leaves the row ending in its closing quote and semicolon. The text must not be empty, since
// pop_back on an empty string is undefined.
std::string WithoutLineEnd(std::string row) {
    row.pop_back();
    return row;
}

// Puts the carriage return before the last character, so the row must still have its line feed.
std::string WithCrLf(std::string row) {
    row.insert(row.size() - 1, "\r");
    return row;
}

// Without line ends the second row starts right after the first one's semicolon, so a row ends at
// the quote and semicolon and not at the line feed. In the last case the third row has a bad
// price, but its code was already read: it is passed over as a repeat, and unreadableRows stays 0.
INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerLayoutTest,
    ::testing::Values(
        LayoutCase{"LineFeeds", PufaRow() + PinganRow()},
        LayoutCase{"CrLf", WithCrLf(PufaRow()) + WithCrLf(PinganRow())},
        LayoutCase{"NoLineEnds", WithoutLineEnd(PufaRow()) + WithoutLineEnd(PinganRow())},
        LayoutCase{"BlankLines", "\r\n\n" + PufaRow() + "\n\r\n" + WithCrLf(PinganRow()) + "\n \n"},
        LayoutCase{"RowRepeated", PufaRow() + PufaRow() + PinganRow()},
        LayoutCase{"RepeatAfterAnUnreadableRow", PufaRow() + PinganRow() + PufaRowWith(3, "x")}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST(QuoteAnswerTest, ASuspendedStockHasNoOpenAndNoVolume) {
    std::vector<std::string> suspended = PufaFields();
    // Clears open, the volumes, first bid and ask, high, low and turnover; the last price then
    // equals the previous close of 10.40.
    for (int field : {5, 6, 7, 8, 9, 19, 33, 34, 36, 37}) suspended[field] = "0";
    suspended[3] = "10.40";
    std::vector<std::string> noTradeYet = PinganFields();
    // The open of 10.45 stays, so zero volume alone must not make a stock suspended.
    noTradeYet[6] = noTradeYet[7] = noTradeYet[8] = "0";  // opened, nothing traded yet
    const QuoteAnswer answer = ParseQuoteAnswer(
        Row("sh600000", suspended) + Row("sz000001", noTradeYet), {"600000", "000001"});
    ASSERT_EQ(answer.quotes.size(), 2u);
    EXPECT_TRUE(answer.quotes[0].suspended);
    EXPECT_EQ(answer.quotes[0].last, 1040);
    EXPECT_EQ(answer.quotes[0].volume, 0.0);
    EXPECT_FALSE(answer.quotes[1].suspended);
}

TEST(QuoteAnswerTest, ANewListingHasNoLimitPricesAndNoLimit) {
    std::vector<std::string> fields = PufaFields();
    fields[1] = "N\xd5\xd0\xc9\xcc";  // N招商
    fields[2] = "301999";
    fields[4] = "25.00";
    // Empty limits must read as 0 here, not make the row unreadable.
    fields[47] = fields[48] = "";
    const QuoteAnswer answer = ParseQuoteAnswer(Row("sz301999", fields), {"301999"});
    ASSERT_EQ(answer.quotes.size(), 1u);
    const Quote& q = answer.quotes[0];
    EXPECT_EQ(q.name, "N招商");
    EXPECT_EQ(q.previousClose, 2500);
    EXPECT_EQ(q.limitUp, 0);
    EXPECT_EQ(q.limitDown, 0);
    // Uses the decoded name, so the leading N has to survive the GBK conversion for the answer to
    // be 0.
    EXPECT_EQ(LimitPercentOf(q.code, q.name), 0);
}

// Codes the source says it does not know are dropped for good by the
// caller: only an answer beyond doubt names them.
struct UnknownCase {
    const char* name;
    // May hold a code twice; each mention expects an answer of its own.
    std::vector<std::string> codes;
    std::string body;
    // In the order of the rows in the body.
    std::vector<std::string> quoted;
    // In the order asked, with a repeated code named once.
    std::vector<std::string> unknown;
};

void PrintTo(const UnknownCase& c, std::ostream* os) { *os << c.name; }

class UnknownCodeTest : public ::testing::TestWithParam<UnknownCase> {};

TEST_P(UnknownCodeTest, NamesOnlyCodesTheAnswerSurelyDoesNotKnow) {
    const UnknownCase& c = GetParam();
    const QuoteAnswer answer = ParseQuoteAnswer(c.body, c.codes);
    EXPECT_EQ(CodesOf(answer), c.quoted);
    EXPECT_EQ(answer.unknownCodes, c.unknown);
}

// Codes are named when the "none match" lines are exactly as many as the asked codes without a
// row. With three asked, two rows and one such line, the missing code is certain. With two missing
// and one line it could be either, so nothing is named, and a surplus line casts the same doubt. A
// code asked twice needs two lines: two missing places, two lines, one name. An unreadable row
// still fills its code's place, while a garbled line or a row for a foreign code makes the count
// worthless.
INSTANTIATE_TEST_SUITE_P(
    Answers, UnknownCodeTest,
    ::testing::Values(
        UnknownCase{"OneAmongKnownOnes",
                    {"600000", "600001", "000001"},
                    PufaRow() + kNoneMatchRow + PinganRow(),
                    {"600000", "000001"},
                    {"600001"}},
        UnknownCase{"TwoInAskedOrder",
                    {"600002", "600000", "600001"},
                    std::string(kNoneMatchRow) + PufaRow() + kNoneMatchRow,
                    {"600000"},
                    {"600002", "600001"}},
        UnknownCase{"FewerNoneMatchLinesThanMissingRows",
                    {"600000", "600001", "600002"},
                    PufaRow() + kNoneMatchRow,
                    {"600000"},
                    {}},
        UnknownCase{
            "MissingRowWithoutANoneMatchLine", {"600000", "000001"}, PufaRow(), {"600000"}, {}},
        UnknownCase{"MoreNoneMatchLinesThanMissingRows",
                    {"600000", "600001"},
                    PufaRow() + kNoneMatchRow + kNoneMatchRow,
                    {"600000"},
                    {}},
        UnknownCase{"AnUnreadableRowStillAnswersForItsCode",
                    {"600000", "600001"},
                    PufaRowWith(3, "x") + kNoneMatchRow,
                    {},
                    {"600001"}},
        UnknownCase{
            "ARowOfACodeNotAskedForMakesTheAnswerDoubtful",
            {"600000", "600001"},
            PufaRow() + kNoneMatchRow + Row("sh600036", WithField(PufaFields(), 2, "600036")),
            {"600000"},
            {}},
        UnknownCase{"AGarbledLineMakesTheAnswerDoubtful",
                    {"600000", "600001"},
                    PufaRow() + kNoneMatchRow + "v_sh6000\n",
                    {"600000"},
                    {}},
        UnknownCase{"ACodeAskedTwiceNamedOnce",
                    {"600001", "600000", "600001"},
                    std::string(kNoneMatchRow) + PufaRow() + kNoneMatchRow,
                    {"600000"},
                    {"600001"}},
        UnknownCase{"ACodeOfNoBlockIsAnsweredNoneMatch",
                    {"600000", "900901"},
                    PufaRow() + kNoneMatchRow,
                    {"600000"},
                    {"900901"}}),
    [](const ::testing::TestParamInfo<UnknownCase>& info) { return info.param.name; });

// Every cut of a whole answer: the rows before the cut read, none after it,
// and no code is called unknown until the answer is whole.
TEST(QuoteAnswerTest, ACutAnswerReadsTheRowsBeforeTheCutAndCallsNothingUnknown) {
    const std::vector<std::string> codes = {"600000", "600001", "000001"};
    const std::string first = WithCrLf(PufaRow());
    const std::string middle = kNoneMatchRow;
    // Ending on the semicolon makes the full length the single cut at which the second row is
    // complete.
    const std::string body = first + middle + WithoutLineEnd(PinganRow());
    // Starts at 0 to include the empty answer, which has no quotes and does not count as cut off.
    for (std::size_t cut = 0; cut <= body.size(); ++cut) {
        const std::string sent = body.substr(0, cut);
        const QuoteAnswer answer = ParseQuoteAnswer(sent, codes);
        std::string trimmed = sent;
        // Line ends are stripped first because a cut inside or before them loses nothing of the
        // row.
        while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == '\r'))
            trimmed.pop_back();
        const bool atRowEnd =
            trimmed.empty() || (trimmed.size() >= 2 && trimmed.substr(trimmed.size() - 2) == "\";");
        // Adds two booleans to get 0, 1 or 2 rows. The first row is whole once its semicolon has
        // arrived, two bytes before the end of its CR LF text.
        const std::size_t whole = (cut >= first.size() - 2) + (cut == body.size());
        ASSERT_EQ(answer.quotes.size(), whole) << "cut at " << cut;
        EXPECT_EQ(answer.cutOff, !atRowEnd) << "cut at " << cut;
        EXPECT_EQ(answer.unreadableRows, 0) << "cut at " << cut;
        // After the first row and the "none match" line, two codes are still missing against one
        // line, so the code is not named yet although the cut falls at a row end.
        EXPECT_EQ(answer.unknownCodes, cut == body.size() ? std::vector<std::string>{"600001"}
                                                          : std::vector<std::string>{})
            << "cut at " << cut;
    }
}

// Bytes that are not valid UTF-8 decode to U+FFFD and encode back differently, so the round trip
// finds them, while a properly encoded U+FFFD passes. The loop then refuses tabs, line ends, DEL
// and the separator. Empty text passes.
bool IsCleanUtf8Line(const std::string& text) {
    const QString decoded = QString::fromUtf8(text);
    if (decoded.toUtf8() != QByteArray::fromStdString(text)) return false;
    for (QChar c : decoded) {
        if (c.category() == QChar::Other_Control || c == QLatin1Char('~')) return false;
    }
    return true;
}

// Any byte anywhere: the answer stays within what was asked, calls no code
// unknown that has its row, names stay clean UTF-8 on one line, and nothing
// crashes (the sanitizer build watches).
TEST(QuoteAnswerTest, AnyDamagedByteGivesOnlyAskedCodesAndCleanNames) {
    const std::vector<std::string> codes = {"600000", "300782", "000001"};
    // The three codes each have a row, so the "none match" line is one too many. If damage made a
    // row vanish without a trace, one line would face one missing code and a known code would be
    // called unknown.
    const std::string body =
        PufaRow() + kNoneMatchRow +
        Row("sz300782", WithField(WithField(PufaFields(), 2, "300782"), 1, kZhuoshengweiGbk)) +
        PinganRow();
    // These are the format's own marks, a zero byte, a GBK lead byte that can swallow its
    // neighbour, a byte that starts no GBK character, and two characters that can leave a number
    // well formed but different. Because of the last two, the test does not compare figures.
    const char damage[] = {'~', '"', ';', '\n', '\0', '\x81', '\xff', '0', '.'};
    for (std::size_t at = 0; at < body.size(); ++at) {
        for (char byte : damage) {
            std::string sent = body;
            sent[at] = byte;
            const QuoteAnswer answer = ParseQuoteAnswer(sent, codes);
            // ASSERT instead of EXPECT ends the test at the first bad position, so one mistake
            // does not print thousands of failures.
            ASSERT_LE(answer.quotes.size(), codes.size()) << at;
            for (const Quote& q : answer.quotes) {
                ASSERT_TRUE(q.code == "600000" || q.code == "300782" || q.code == "000001");
                ASSERT_TRUE(IsCleanUtf8Line(q.name)) << at << ": " << q.name;
            }
            // Every code has its row: the extra "none match" line names none.
            ASSERT_TRUE(answer.unknownCodes.empty()) << at << ": " << answer.unknownCodes[0];
        }
    }
}

}  // namespace
}  // namespace tolvane::test
