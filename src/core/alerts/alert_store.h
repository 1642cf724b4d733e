#pragma once
// The day's alerts, kept once: the text of each alert (a JSON object in the
// system code page, one line each) in order of arrival. The alert list reads
// its rows from here and the day's file is written from here, so both hold
// the same newest alerts under the one bound.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// At most this many alerts are kept; a server that floods alerts cannot
// make the day grow without bound. The oldest go first.
inline constexpr int kMaxAlerts = 30000;

class AlertStore {
public:
    explicit AlertStore(int capacity = kMaxAlerts);

    // Appends one alert after the last one. A line break inside the text
    // becomes a space and one at its end is dropped: every alert is one
    // line. When the store is full the oldest alert goes first. Returns true
    // when one went.
    bool Append(std::string_view text);
    // Replaces everything with the alerts of a day's log (one per line). An
    // unfinished last line is kept as an alert of its own; only the newest
    // `capacity` lines stay.
    void Load(std::string log);
    // A new day begins: the alerts kept so far stay (the list goes on showing
    // them) but are no longer the day's; `log` holds alerts the new day
    // already has, appended after them.
    void StartNewDay(const std::string& log);
    // No alerts; the memory they took is given back.
    void Clear();

    int count() const { return int(m_starts.size() - m_skip); }
    int capacity() const { return m_capacity; }
    bool empty() const { return count() == 0; }
    // Row 0 is the oldest, without its line break; an index outside the
    // alerts gives "".
    std::string_view Text(int row) const;
    // The alert's place in the order of arrival since the store was last
    // cleared or loaded: it stays with the alert when older ones go, so a
    // row keeps its shade and its selection while a full list moves on.
    long long ArrivalNumber(int row) const { return m_dropped + row; }
    // The row of an arrival number, or -1 when that alert is gone or not there.
    int RowOfArrival(long long arrival) const;

    // Every alert of the current day, each ended by "\n": what the day's
    // file holds.
    std::string Log() const;

private:
    void DropOldest();
    void Compact();

    // m_text holds the lines; m_starts the offset of each line in it. The
    // first m_skip lines are gone already and are cut off m_text a chunk at
    // a time, so dropping the oldest alert does not move the others.
    std::string m_text;
    std::vector<std::size_t> m_starts;
    std::size_t m_skip = 0;
    int m_capacity;
    long long m_dropped = 0;   // alerts dropped from the front since the last Clear() or Load()
    long long m_dayStart = 0;  // arrival number of the current day's first alert
};

}  // namespace tolvane
