/*
 * Sorts six-digit codes into exchanges by their leading digits and derives a stock's daily price
 * limits from code, name and previous close. QuoteSymbol is the gate: LimitPercentOf gives 0 when
 * it returns an empty symbol, so a new code block must be accepted there before a percent can
 * apply. LimitPricesOf turns a percent into whole fen by integer arithmetic.
 */
#include "stock_code.h"

namespace tolvane::server {

namespace {

bool AllDigits(std::string_view code) {
    if (code.size() != 6) return false;
    for (char c : code) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool IsStarOrChiNext(std::string_view code) {
    return StartsWith(code, "688") || StartsWith(code, "689") || StartsWith(code, "300") ||
           StartsWith(code, "301");
}

bool IsBeijing(std::string_view code) {
    return StartsWith(code, "8") || StartsWith(code, "4") || StartsWith(code, "92");
}

}  // namespace

std::string QuoteSymbol(std::string_view code) {
    if (!AllDigits(code)) return {};
    if (StartsWith(code, "60") || StartsWith(code, "688") || StartsWith(code, "689")) {
        return "sh" + std::string(code);
    }
    if (StartsWith(code, "00") || StartsWith(code, "30")) return "sz" + std::string(code);
    if (IsBeijing(code)) return "bj" + std::string(code);
    return {};
}

int LimitPercentOf(std::string_view code, std::string_view name) {
    if (QuoteSymbol(code).empty()) return 0;
    // A new listing is "N…" on its first day and, on ChiNext and STAR, "C…"
    // for its first five: no limit either way.
    if (StartsWith(name, "N") || StartsWith(name, "C")) return 0;
    if (IsBeijing(code)) return 30;
    if (IsStarOrChiNext(code)) return 20;
    // The 20 and 30 percent boards have returned by now, so "ST" in a name there changes nothing.
    if (name.find("ST") != std::string_view::npos) return 5;
    return 10;
}

LimitPrices LimitPricesOf(int previousCloseFen, int percent) {
    if (previousCloseFen <= 0 || percent <= 0) return {};
    const long long base = previousCloseFen;
    LimitPrices limits;
    // Adding 50 before dividing rounds half up: 1005 fen at 10 percent gives 110600 / 100 = 1106
    // up and 90500 / 100 = 905 down.
    limits.up = static_cast<int>((base * (100 + percent) + 50) / 100);
    limits.down = static_cast<int>((base * (100 - percent) + 50) / 100);
    return limits;
}

}  // namespace tolvane::server
