#pragma once
// One stock's quote as a snapshot source gives it: the figures of the day so
// far at the quote's own time.
#include <cstdint>
#include <string>

namespace tolvane::server {

struct Quote {
    std::string code;       // six digits
    std::string name;       // UTF-8
    std::int64_t time = 0;  // the quote's own time, UTC seconds
    // Prices in fen (A-share prices have two decimals); 0 when the source
    // gives none (no trade yet, or no such side of the book).
    int last = 0;
    int previousClose = 0;
    int open = 0;
    int high = 0;
    int low = 0;
    int bid1 = 0;
    int ask1 = 0;
    int limitUp = 0;  // 0: the source gives none, work it out from the board
    int limitDown = 0;
    double volume = 0;       // shares traded today
    double turnover = 0;     // yuan traded today
    double outerVolume = 0;  // shares traded at the ask today (buyers took them)
    double innerVolume = 0;  // shares traded at the bid today (sellers gave them)
    bool suspended = false;  // not trading today: raises nothing
};

}  // namespace tolvane::server
