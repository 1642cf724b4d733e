/*
 * Tests each alert against one client's choices and counts it only once every test has passed, so
 * refused alerts use up none of a stock's cap.
 */
#include "alert_gate.h"

#include "notify_selection.h"

namespace tolvane::server {

void AlertGate::Configure(const ClientSettings& settings) {
    // A selection that cannot be parsed leaves no kinds, so Admit refuses everything.
    if (!ParseNotifySelection(settings.notifys, m_kinds)) m_kinds.clear();
    m_boardMask = settings.market;
    m_cap = settings.notifyCnt;
}

bool AlertGate::Admit(int kind, Board board, const std::string& code, std::int64_t chinaDay) {
    if (chinaDay != m_day) {
        m_day = chinaDay;
        m_counts.clear();
    }
    if (m_kinds.count(kind) == 0) return false;
    if ((m_boardMask & BoardBit(board)) == 0) return false;
    int& count = m_counts[code];
    if (count >= m_cap) return false;
    ++count;
    return true;
}

int AlertGate::CountToday(const std::string& code) const {
    const auto it = m_counts.find(code);
    return it != m_counts.end() ? it->second : 0;
}

}  // namespace tolvane::server
