#include "core/alerts/leading_number.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace tolvane {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double LeadingDecimal(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && IsBlank(text[i])) ++i;

    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    // Mantissa: digits, optional point, digits; at least one digit overall.
    const std::size_t mantissaBegin = i;
    long long intDigits = 0;        // significant digits before the point
    long long leadingFraction = 0;  // zeros after the point before the first non-zero digit
    bool seenNonZero = false;
    bool anyDigit = false;
    while (i < n && IsDigit(text[i])) {
        anyDigit = true;
        if (text[i] != '0') seenNonZero = true;
        if (seenNonZero) ++intDigits;
        ++i;
    }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i])) {
            anyDigit = true;
            if (text[i] != '0') {
                seenNonZero = true;
            } else if (!seenNonZero) {
                ++leadingFraction;
            }
            ++i;
        }
    }
    if (!anyDigit) return 0.0;
    std::size_t end = i;

    // Exponent: only when at least one digit follows the 'e' and its sign.
    long long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < n && (text[j] == '+' || text[j] == '-')) {
            expNegative = text[j] == '-';
            ++j;
        }
        if (j < n && IsDigit(text[j])) {
            while (j < n && IsDigit(text[j])) {
                // Saturate: only the sign of a huge exponent matters below.
                if (exponent < 100000000) exponent = exponent * 10 + (text[j] - '0');
                ++j;
            }
            if (expNegative) exponent = -exponent;
            end = j;
        }
    }

    if (!seenNonZero) return negative ? -0.0 : 0.0;

    const std::string_view number = text.substr(mantissaBegin, end - mantissaBegin);
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                        std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Out of range is either far above the largest double or far below the
        // smallest one; the decimal exponent of the first significant digit
        // tells which.
        const long long magnitude =
            intDigits > 0 ? exponent + intDigits - 1 : exponent - leadingFraction - 1;
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

float LeadingDecimalFloat(std::string_view text) {
    const double value = LeadingDecimal(text);
    // Converting a double beyond the float range is undefined; say what we mean.
    if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

}  // namespace tolvane
