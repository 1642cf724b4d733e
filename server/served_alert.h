#pragma once
// An alert as the server sends it, whichever source found it, and the
// "stock" message that carries it.
#include "market_board.h"
#include "market_simulator.h"

#include <json/value.h>

#include <string>

namespace tolvane::server {

struct ServedAlert {
    std::string code;  // six digits
    std::string name;  // UTF-8
    Board board = Board::kOther;
    int kind = 0;          // an AlertKindId
    std::string note;      // "in"
    StockDay day;          // the stock's figures when it fired
    std::string timeText;  // "HH:MM:SS", China time
};

// The "stock" message of an alert.
Json::Value BuildStockMessage(const ServedAlert& alert);

}  // namespace tolvane::server
