#pragma once
// The listed stocks the simulated market trades.
#include <cstddef>
#include <vector>

namespace tolvane::server {

struct ListedStock {
    const char* code;      // six digits
    const char* name;      // UTF-8
    int previousCloseFen;  // closing price of the day before the server started, in fen
};

// Every stock of the simulated market, in a fixed order (the simulation's
// stock index is the position in this table).
const std::vector<ListedStock>& ListedStocks();

}  // namespace tolvane::server
