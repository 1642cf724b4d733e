#pragma once
// The alert list's rows: owned copies of the alert texts in arrival order,
// the selected row and the height the rows occupy.
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

inline constexpr int kMaxAlarmRows = 30000;
inline constexpr int kAlarmRowHeight = 48;

class AlarmRows {
public:
    explicit AlarmRows(int capacity = kMaxAlarmRows);

    // Appends a copy of text after the last row. When the table is full the
    // oldest row is dropped first, so a new alert always shows; every index
    // moves down by one and the selection follows its row (a selection on the
    // dropped row becomes -1). Returns true when a row was dropped.
    bool Append(std::string_view text);
    void Clear();  // no rows, no selection

    int count() const { return m_count; }
    int capacity() const { return m_capacity; }
    // Row 0 is the oldest. An index outside the rows gives an empty text.
    const std::string& Text(int row) const;

    // The row's place in the order of arrival since the list was last
    // cleared: it stays with the row when older rows are dropped, so a row
    // keeps its shade while a full list moves on.
    long long ArrivalNumber(int row) const { return m_dropped + row; }

    int selected() const { return m_selected; }
    // An index outside the rows means no selection (-1).
    void setSelected(int row);

    int contentHeight() const { return m_count * kAlarmRowHeight; }

private:
    // A ring over m_slots: row r lives at (m_head + r) % m_capacity, so
    // dropping the oldest row when full costs no copying.
    std::vector<std::string> m_slots;
    int m_capacity;
    int m_head = 0;
    int m_count = 0;
    int m_selected = -1;
    long long m_dropped = 0;  // rows dropped from the front since the last Clear()
};

}  // namespace tolvane
