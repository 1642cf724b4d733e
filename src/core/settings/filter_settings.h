#pragma once
// The filter options as values: the four boards as a 4-bit mask (沪A 1,
// 深A 2, 中小板 4, 创业板 8) and the per-stock alert cap, with the checks
// made before they go to the server.
#include <QString>

#include <array>
#include <string>

namespace tolvane {

using BoardTicks = std::array<bool, 4>;

// The filter as the server holds it: the per-stock cap and the board mask,
// both as the server's texts.
struct FilterChoice {
    std::string notifyCnt;
    std::string market;
};

// Bit i of the mask ticks board i; bits above the fourth are ignored and
// text that is not a number gives no ticks.
BoardTicks TicksFromMarket(const std::string& market);
int BoardMask(const BoardTicks& ticks);

// The leading decimal digits of a text as a number; none gives 0.
long long LeadingDigits(const QString& text);

struct FilterRequest {
    QString error;  // empty when the values may be sent
    std::string market;
    std::string notifyCnt;
};

// The cap is checked before the boards: "预警次数必须大于0", then "至少选择一个版块".
FilterRequest CheckFilter(const QString& capText, const BoardTicks& ticks);

}  // namespace tolvane
