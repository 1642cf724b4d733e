// Reading the leading decimal number of a field's text.
#include "alerts/leading_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tolvane::test {
namespace {

struct NumberCase {
    const char* text;
    double expected;
};

class LeadingDecimalTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(LeadingDecimalTest, ReadsLikeTheCLibrary) {
    const NumberCase& c = GetParam();
    // The comparison is exact, so "0.2"-like results must be the very double the compiler gives
    // for the literal.
    EXPECT_EQ(LeadingDecimal(c.text), c.expected) << "text: \"" << c.text << "\"";
}

// Reading stops at the first character that cannot continue the number, and an exponent without
// digits is ignored: "1e+" gives 1. Unlike strtod since C99, "0x10" ends after its 0, and "inf"
// and "nan" are not numbers. A zero mantissa stays 0 whatever its exponent.
INSTANTIATE_TEST_SUITE_P(
    Texts, LeadingDecimalTest,
    ::testing::Values(NumberCase{"1234", 1234.0}, NumberCase{"", 0.0}, NumberCase{"abc", 0.0},
                      NumberCase{"  \t\n12.5abc", 12.5}, NumberCase{"-3e2", -300.0},
                      NumberCase{"+.5e1x", 5.0}, NumberCase{"1e", 1.0}, NumberCase{"1e+", 1.0},
                      NumberCase{"2E-1", 0.2}, NumberCase{".5", 0.5}, NumberCase{"7.", 7.0},
                      NumberCase{".", 0.0}, NumberCase{"-", 0.0}, NumberCase{"+-1", 0.0},
                      NumberCase{"0x10", 0.0}, NumberCase{"inf", 0.0}, NumberCase{"nan", 0.0},
                      NumberCase{"1,5", 1.0}, NumberCase{"009.98", 9.98},
                      NumberCase{"true", 0.0}, NumberCase{"1e-400", 0.0},
                      NumberCase{"0.000e999999999999999999", 0.0},
                      NumberCase{"12 34", 12.0}));

TEST(LeadingDecimal, BeyondTheDoubleRangeIsInfinite) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(LeadingDecimal("1e400"), inf);
    EXPECT_EQ(LeadingDecimal("-1e400"), -inf);
    // The exponent has more digits than an integer type holds, so it must saturate instead of
    // wrapping round; the small mantissa cannot bring it back into range.
    EXPECT_EQ(LeadingDecimal("0.00001e99999999999999999999"), inf);
    EXPECT_EQ(LeadingDecimal(std::string(400, '9')), inf);
    // The first nonzero digit is at decimal place 401, below the smallest double, so the result is
    // 0.
    EXPECT_EQ(LeadingDecimal("0." + std::string(400, '0') + "1"), 0.0);
}

TEST(LeadingDecimal, FloatFormSaturatesToInfinity) {
    const float inf = std::numeric_limits<float>::infinity();
    // 1e39 fits a double but exceeds the largest float, about 3.4e38, so this limit is met only in
    // the float form.
    EXPECT_EQ(LeadingDecimalFloat("1e39"), inf);
    EXPECT_EQ(LeadingDecimalFloat("-1e39"), -inf);
    EXPECT_EQ(LeadingDecimalFloat("1.01"), 1.01f);
    EXPECT_EQ(LeadingDecimalFloat("1234"), 1234.0f);
}

}  // namespace
}  // namespace tolvane::test
