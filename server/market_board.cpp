#include "market_board.h"

namespace tolvane::server {

Board BoardOfCode(std::string_view code) {
    if (code.size() != 6) return Board::kOther;
    const std::string_view prefix = code.substr(0, 3);
    // STAR (688/689) trades in Shanghai: the client's "沪A" box takes it.
    if (prefix == "600" || prefix == "601" || prefix == "603" || prefix == "605" ||
        prefix == "688" || prefix == "689") {
        return Board::kShanghaiA;
    }
    if (prefix == "000" || prefix == "001") return Board::kShenzhenMain;
    if (prefix == "002" || prefix == "003") return Board::kSmeBoard;
    if (prefix == "300" || prefix == "301") return Board::kChiNext;
    return Board::kOther;
}

int DailyLimitPercent(Board) {
    // One limit for every board: the client's candle glyph is scaled to ±10%.
    return 10;
}

}  // namespace tolvane::server
