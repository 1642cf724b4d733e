// How the fields of an alert row are read.
#include "core/alerts/alarm_item.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tolvane::test {
namespace {

// Checks how one alert row, a JSON text with short keys, is turned into texts, numbers and a
// category flag. A table of rows drives one parameterised test through Text, Number and
// IsFirstCategory; plain tests then cover the candle values, the complete Fields result and the
// scaling of the figure. Input that cannot be read is expected to give an empty text, 0 or false
// instead of an error, and much of the table pins that down. The tests share no state, so they can
// run in any order.
struct FieldCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    std::string row;
    std::string code;    // "co" as text
    float figure;        // "no" as number
    bool firstCategory;  // "ct" is "1"
};

// The row between single quotes, control characters as C escapes, so it
// prints on one line.
void PrintRow(const std::string& row, std::ostream* os) {
    *os << '\'';
    for (const char ch : row) {
        // Only these three are escaped; a quote or a backslash in the row is printed as it stands.
        switch (ch) {
            case '\n': *os << "\\n"; break;
            case '\t': *os << "\\t"; break;
            case '\r': *os << "\\r"; break;
            default: *os << ch;
        }
    }
    *os << '\'';
}

// GoogleTest finds this through the argument's namespace, so it must stay in the same one as
// FieldCase; otherwise a failure shows the struct as raw bytes.
void PrintTo(const FieldCase& c, std::ostream* os) {
    PrintRow(c.row, os);
    *os << " gives code '" << c.code << "', figure " << c.figure << ", "
        << (c.firstCategory ? "first category" : "other category");
}

class AlarmItemFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(AlarmItemFields, ReadsTextNumberAndCategory) {
    const FieldCase& c = GetParam();
    const AlarmItem item(c.row);
    EXPECT_EQ(item.Text(alarm_key::kCode), c.code);
    // Exact comparison works because the table's figures, such as 1234, 12.5 and 77, have exact
    // float forms.
    EXPECT_EQ(item.Number(alarm_key::kFigure), c.figure);
    EXPECT_EQ(item.IsFirstCategory(), c.firstCategory);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AlarmItemFields,
    ::testing::Values(
        FieldCase{"StringForms", R"({"co":"600000","no":"1234","ct":"1"})", "600000", 1234.0f,
                  true},
        FieldCase{"NumberForms", R"({"co":600000,"no":1234,"ct":1})", "600000", 1234.0f, true},
        FieldCase{"RealNumber", R"({"no":12.5})", "", 12.5f, false},
        FieldCase{"LeadingZeroCategory", R"({"ct":"01"})", "", 0.0f, false},
        FieldCase{"BlankBeforeCategory", R"({"ct":" 1"})", "", 0.0f, false},
        FieldCase{"BlankAfterCategory", R"({"ct":"1 "})", "", 0.0f, false},
        FieldCase{"RealCategory", R"({"ct":1.0})", "", 0.0f, false},
        FieldCase{"TrueCategory", R"({"ct":true})", "", 0.0f, false},
        FieldCase{"OtherCategory", R"({"ct":"2"})", "", 0.0f, false},
        FieldCase{"MissingKeys", R"({"co":"000001"})", "000001", 0.0f, false},
        FieldCase{"EmptyObject", "{}", "", 0.0f, false},
        FieldCase{"EmptyText", "", "", 0.0f, false},
        FieldCase{"NotJson", "hello, world", "", 0.0f, false},
        FieldCase{"CutShort", R"({"co":"600000","no":12)", "", 0.0f, false},
        FieldCase{"TopLevelArray", R"([{"co":"600000"}])", "", 0.0f, false},
        FieldCase{"LeadingLineFeed", "\n{\"co\":\"600519\",\"no\":\"77\",\"ct\":\"1\"}", "600519",
                  77.0f, true},
        FieldCase{"TrailingLineFeed", "{\"co\":\"600519\",\"ct\":1}\n", "600519", 0.0f, true},
        FieldCase{"EmptyFigure", R"({"no":""})", "", 0.0f, false},
        FieldCase{"NullValues", R"({"co":null,"no":null,"ct":null})", "", 0.0f, false},
        FieldCase{"ArrayValues", R"({"co":["600000"],"no":[1234],"ct":["1"]})", "", 0.0f, false},
        FieldCase{"ObjectValues", R"({"co":{"a":"6"},"no":{"a":1},"ct":{"a":"1"}})", "", 0.0f,
                  false},
        FieldCase{"NumberWithTail", R"({"no":" 12.5abc"})", "", 12.5f, false},
        FieldCase{"BoolNumber", R"({"no":true})", "", 0.0f, false}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

TEST(AlarmItem, StringAndNumberFormsOfTheCandleReadTheSame) {
    const AlarmItem asText(R"({"op":"-1.25","cl":"3.5","hi":"4","lo":"-2","av":"0.75"})");
    const AlarmItem asNumber(R"({"op":-1.25,"cl":3.5,"hi":4,"lo":-2,"av":0.75})");
    for (const char* key : {alarm_key::kOpen, alarm_key::kClose, alarm_key::kHigh, alarm_key::kLow,
                            alarm_key::kAverage}) {
        EXPECT_EQ(asText.Number(key), asNumber.Number(key)) << key;
    }
    // The loop would also pass if both forms read as 0, so two values are pinned to what was sent.
    EXPECT_EQ(asText.Number(alarm_key::kOpen), -1.25f);
    EXPECT_EQ(asText.Number(alarm_key::kAverage), 0.75f);
}

TEST(AlarmItem, FieldsForPainting) {
    const AlarmFields f =
        AlarmItem(R"({"ti":"09:31:05","co":"600000","na":"PF","tp":"rocket","ra":"9.98",)"
                  R"("in":"x2","no":1234,"op":1.01,"cl":"1.00","hi":2,"lo":-1,"av":0.5,)"
                  R"("ct":"1","zz":"ignored"})")
            .Fields();
    EXPECT_EQ(f.time, "09:31:05");
    EXPECT_EQ(f.code, "600000");
    EXPECT_EQ(f.name, "PF");
    EXPECT_EQ(f.type, "rocket");
    // The percent sign is added on reading; the row carries only 9.98.
    EXPECT_EQ(f.change, "9.98%");
    EXPECT_EQ(f.info, "x2");
    EXPECT_EQ(f.figure, "12.34");
    // 1.01 has no exact float form, so the value read must round to the same float as the literal.
    EXPECT_EQ(f.open, 1.01f);
    EXPECT_EQ(f.close, 1.0f);
    EXPECT_EQ(f.high, 2.0f);
    EXPECT_EQ(f.low, -1.0f);
    EXPECT_EQ(f.average, 0.5f);
    EXPECT_TRUE(f.firstCategory);
}

TEST(AlarmItem, UnreadableRowShowsEmptyTextsAndZeros) {
    for (const char* row : {"not json", "{}", ""}) {
        const AlarmFields f = AlarmItem(row).Fields();
        // The change is left out of this check because its percent sign is there even without a
        // value.
        EXPECT_TRUE(f.time.isEmpty() && f.code.isEmpty() && f.name.isEmpty() && f.type.isEmpty() &&
                    f.info.isEmpty())
            << row;
        EXPECT_EQ(f.figure, "0.00") << row;
        EXPECT_EQ(f.change, "%") << row;
        EXPECT_EQ(f.open, 0.0f);
        EXPECT_EQ(f.close, 0.0f);
        EXPECT_EQ(f.high, 0.0f);
        EXPECT_EQ(f.low, 0.0f);
        EXPECT_EQ(f.average, 0.0f);
        EXPECT_FALSE(f.firstCategory);
    }
}

struct FigureCase {
    float no;
    const char* shown;
};

// The expected texts show two decimals kept for small and negative figures too: 5 gives 0.05 and
// -250 gives -2.50.
TEST(AlarmItem, FigureIsShownDividedByAHundred) {
    // Each input is a whole number below 2^24, which a float holds exactly, so rounding starts at
    // the division. Near 167772 floats lie 1/64 apart, so 167772.15 becomes 167772.15625 and
    // prints as .16; near 123456 they lie 1/128 apart, and 123456.78 becomes 123456.78125, which
    // still prints as .78.
    const FigureCase cases[] = {{1234.0f, "12.34"},
                                {0.0f, "0.00"},
                                {5.0f, "0.05"},
                                {-250.0f, "-2.50"},
                                {99999.0f, "999.99"},
                                {1.0f, "0.01"},
                                {12345678.0f, "123456.78"},
                                // Kept as float before formatting: 167772.15625, not 167772.15.
                                {16777215.0f, "167772.16"}};
    for (const FigureCase& c : cases) EXPECT_EQ(FormatAlarmFigure(c.no), c.shown) << c.no;
}

}  // namespace
}  // namespace tolvane::test
