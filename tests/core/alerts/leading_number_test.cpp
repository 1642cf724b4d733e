// Reading the leading decimal number of a field's text.
#include "core/alerts/leading_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace tolvane::test {
namespace {

// Checks the two readers by exact equality. A table of texts, each with the value expected, feeds
// one parameterized test, and the printing helpers describe a row when GoogleTest shows its
// parameter. Two plain tests cover what the table leaves out: magnitudes too large for the result
// type, and the float form.
struct NumberCase {
    const char* name;
    const char* text;
    double expected;
};

// The text between single quotes, control characters as C escapes, so a row
// prints on one line.
void PrintText(const char* text, std::ostream* os) {
    *os << '\'';
    for (const char* p = text; *p != '\0'; ++p) {
        switch (*p) {
            case '\n': *os << "\\n"; break;
            case '\t': *os << "\\t"; break;
            case '\r': *os << "\\r"; break;
            default: *os << *p;
        }
    }
    *os << '\'';
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NumberCase; without it a row would print as raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os) {
    PrintText(c.text, os);
    *os << " reads as " << c.expected;
}

class LeadingDecimalTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(LeadingDecimalTest, ReadsLikeTheCLibrary) {
    const NumberCase& c = GetParam();
    // Equality is exact, with no tolerance, but -0.0 equals 0.0, so the sign of a zero result is
    // not checked.
    EXPECT_EQ(LeadingDecimal(c.text), c.expected) << "text: \"" << c.text << "\"";
}

// The lambda turns each row's name into the test's name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Texts, LeadingDecimalTest,
    ::testing::Values(NumberCase{"Integer", "1234", 1234.0}, NumberCase{"EmptyText", "", 0.0},
                      NumberCase{"NoDigits", "abc", 0.0},
                      NumberCase{"LeadingBlanksAndTrailingText", "  \t\n12.5abc", 12.5},
                      NumberCase{"NegativeWithExponent", "-3e2", -300.0},
                      NumberCase{"PlusSignPointFirstAndExponent", "+.5e1x", 5.0},
                      NumberCase{"ExponentWithoutDigits", "1e", 1.0},
                      NumberCase{"ExponentSignWithoutDigits", "1e+", 1.0},
                      NumberCase{"CapitalExponentNegative", "2E-1", 0.2},
                      NumberCase{"NoIntegerPart", ".5", 0.5},
                      NumberCase{"NoFractionDigits", "7.", 7.0}, NumberCase{"PointAlone", ".", 0.0},
                      NumberCase{"MinusAlone", "-", 0.0}, NumberCase{"TwoSigns", "+-1", 0.0},
                      NumberCase{"HexadecimalStopsAtTheX", "0x10", 0.0},
                      NumberCase{"InfinityWordIsNoNumber", "inf", 0.0},
                      NumberCase{"NanWordIsNoNumber", "nan", 0.0},
                      NumberCase{"DecimalCommaEndsTheNumber", "1,5", 1.0},
                      NumberCase{"LeadingZeros", "009.98", 9.98},
                      NumberCase{"BooleanWord", "true", 0.0},
                      NumberCase{"BelowTheDoubleRange", "1e-400", 0.0},
                      NumberCase{"ZeroWithHugeExponent", "0.000e999999999999999999", 0.0},
                      NumberCase{"BlankEndsTheNumber", "12 34", 12.0}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

TEST(LeadingDecimal, BeyondTheDoubleRangeIsInfinite) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(LeadingDecimal("1e400"), inf);
    EXPECT_EQ(LeadingDecimal("-1e400"), -inf);
    // The exponent has 20 digits, more than a 64-bit integer holds, and the small leading factor
    // must not hide the overflow.
    EXPECT_EQ(LeadingDecimal("0.00001e99999999999999999999"), inf);
    EXPECT_EQ(LeadingDecimal(std::string(400, '9')), inf);
    // The value is 1e-401, below the smallest positive double (about 4.9e-324), so it rounds to
    // zero.
    EXPECT_EQ(LeadingDecimal("0." + std::string(400, '0') + "1"), 0.0);
}

TEST(LeadingDecimal, FloatFormSaturatesToInfinity) {
    const float inf = std::numeric_limits<float>::infinity();
    // The largest float is about 3.4e38; 1e39 would still be finite as a double.
    EXPECT_EQ(LeadingDecimalFloat("1e39"), inf);
    EXPECT_EQ(LeadingDecimalFloat("-1e39"), -inf);
    // The f suffix matters: 1.01 has no exact binary form, so the float nearest to it differs from
    // the double.
    EXPECT_EQ(LeadingDecimalFloat("1.01"), 1.01f);
    EXPECT_EQ(LeadingDecimalFloat("1234"), 1234.0f);
}

}  // namespace
}  // namespace tolvane::test
