#pragma once
// Which board a stock trades on, and the board's bit in the client's board
// filter ("market": 1 沪A, 2 深A main board, 4 中小板, 8 创业板).
#include <string_view>

namespace tolvane::server {

enum class Board {
    kShanghaiA = 1,     // 600/601/603/605, and STAR 688/689
    kShenzhenMain = 2,  // 000/001
    kSmeBoard = 4,      // 002/003
    kChiNext = 8,       // 300/301
    kOther = 0,         // any other code (Beijing too): no bit, so no filter lets it through
};

inline constexpr int kAllBoardsMask = 15;

Board BoardOfCode(std::string_view code);

inline int BoardBit(Board board) { return static_cast<int>(board); }

// Percent a price may move from the previous close in one day on this board.
int DailyLimitPercent(Board board);

}  // namespace tolvane::server
