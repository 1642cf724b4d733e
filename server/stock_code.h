#pragma once
// What a six-digit A-share code says about its stock: the exchange prefix the
// quote source names it with, and how far its price may move in a day.
#include <string>
#include <string_view>

namespace tolvane::server {

// "sh600000", "sz000001", "bj830799": the symbol a quote source knows the
// code by; "" for a code of no A-share block.
std::string QuoteSymbol(std::string_view code);

// The percent a stock's price may move from the previous close in one day:
// 10 on the main boards, 5 for a main-board stock under risk warning (a name
// with "ST"), 20 on ChiNext and STAR, 30 on the Beijing exchange; 0 for a
// new listing's first days, which have no limit (a name that begins with "N"
// or "C"), and for a code of no A-share block.
int LimitPercentOf(std::string_view code, std::string_view name);

struct LimitPrices {
    int up = 0;    // fen
    int down = 0;  // fen
};

// The day's limit prices, rounded half up to the fen as the exchanges do;
// {0, 0} when the percent is 0 or the previous close unknown.
LimitPrices LimitPricesOf(int previousCloseFen, int percent);

}  // namespace tolvane::server
