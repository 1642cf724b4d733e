#include "alerts/alarm_rows.h"

namespace tolvane {

AlarmRows::AlarmRows(int capacity) : m_capacity(capacity > 0 ? capacity : 1) {}

bool AlarmRows::Append(std::string_view text) {
    bool dropped = false;
    if (m_count == m_capacity) {
        m_head = (m_head + 1) % m_capacity;
        --m_count;
        if (m_selected >= 0) --m_selected;  // 0 becomes -1: its row is gone
        ++m_dropped;
        dropped = true;
    }
    const int slot = (m_head + m_count) % m_capacity;
    if (slot == static_cast<int>(m_slots.size())) {
        m_slots.emplace_back(text);  // the ring is still filling up
    } else {
        m_slots[slot].assign(text.data(), text.size());
    }
    ++m_count;
    return dropped;
}

void AlarmRows::Clear() {
    // Release the texts, not just forget them: a day's list can be large.
    std::vector<std::string>().swap(m_slots);
    m_head = 0;
    m_count = 0;
    m_selected = -1;
    m_dropped = 0;
}

const std::string& AlarmRows::Text(int row) const {
    static const std::string kEmpty;
    if (row < 0 || row >= m_count) return kEmpty;
    return m_slots[(m_head + row) % m_capacity];
}

void AlarmRows::setSelected(int row) { m_selected = (row >= 0 && row < m_count) ? row : -1; }

}  // namespace tolvane
