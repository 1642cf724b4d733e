#pragma once
// The leading decimal number of a text, read the way the C library's
// text-to-floating-point conversion reads it, but independent of the C
// locale: the program calls setlocale(LC_ALL, ""), and a locale with a
// decimal comma must not change how "1.5" from the server reads.
#include <string_view>

namespace tolvane {

// Leading blanks, an optional sign, digits with an optional decimal point
// (at least one digit), then an optional exponent. Anything after the number
// is ignored; a text without a number gives 0. Magnitudes beyond the double
// range give +/-infinity, below it 0 (as strtod does).
double LeadingDecimal(std::string_view text);

// The same, stored as single precision; beyond the float range +/-infinity.
float LeadingDecimalFloat(std::string_view text);

}  // namespace tolvane
