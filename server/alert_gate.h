#pragma once
// One client's filter on the alert stream: its chosen kinds, its boards and
// its cap of alerts per stock per day.
#include "client_settings.h"
#include "market_board.h"

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

namespace tolvane::server {

class AlertGate {
public:
    // Takes new choices; the day's counts stay (a lower cap applies at once).
    void Configure(const ClientSettings& settings);

    // True when the alert is one the client chose, from a board it watches,
    // and its stock has had fewer than the cap of alerts on this China day;
    // the alert is then counted. `chinaDay` starting a new day clears the counts.
    bool Admit(int kind, Board board, const std::string& code, std::int64_t chinaDay);

    int CountToday(const std::string& code) const;

private:
    std::set<int> m_kinds;
    int m_boardMask = 0;
    int m_cap = 0;
    std::int64_t m_day = INT64_MIN;
    std::unordered_map<std::string, int> m_counts;
};

}  // namespace tolvane::server
