/*
 * Keeps alerts as lines in one string, with an index of line starts beside it. Append drops the
 * oldest line when the store is full, but DropOldest merely counts it as skipped, and Compact
 * later cuts the skipped lines off in bulk. Rows count from the first line still kept, whereas
 * arrival numbers add m_dropped and so survive both steps.
 */
#include "core/alerts/alert_store.h"

#include <algorithm>

namespace tolvane {

namespace {
// Gone lines are cut off the text once this many have gathered (or once they
// are as many as the lines still kept).
constexpr std::size_t kCompactChunk = 1024;
}  // namespace

// At least 1, because a full store must hold an alert that Append can drop.
AlertStore::AlertStore(int capacity) : m_capacity(capacity > 0 ? capacity : 1) {}

bool AlertStore::Append(std::string_view text) {
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    bool dropped = false;
    // Dropping comes before the new offset is taken, since it may compact and shift m_text. For
    // the same reason `text` must not be a view into this store.
    if (count() == m_capacity) {
        DropOldest();
        dropped = true;
    }
    const std::size_t start = m_text.size();
    m_starts.push_back(start);
    m_text.append(text.data(), text.size());
    std::replace(m_text.begin() + std::ptrdiff_t(start), m_text.end(), '\n', ' ');
    m_text.push_back('\n');
    return dropped;
}

void AlertStore::Load(std::string log) {
    Clear();
    if (!log.empty() && log.back() != '\n') log.push_back('\n');
    m_text = std::move(log);
    std::size_t lines = std::size_t(std::count(m_text.begin(), m_text.end(), '\n'));
    const std::size_t keep = std::min(lines, std::size_t(m_capacity));
    std::size_t at = 0;
    // The oldest lines past the bound are cut off at once.
    for (std::size_t drop = lines - keep; drop > 0; --drop) at = m_text.find('\n', at) + 1;
    m_text.erase(0, at);
    m_text.shrink_to_fit();
    m_starts.reserve(keep);
    for (std::size_t start = 0; start < m_text.size(); start = m_text.find('\n', start) + 1)
        m_starts.push_back(start);
}

void AlertStore::StartNewDay(const std::string& log) {
    // This is the arrival number the next appended alert will get.
    m_dayStart = m_dropped + count();
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        Append(std::string_view(log).substr(start, end - start));
        start = end + 1;
    }
}

void AlertStore::Clear() {
    // Swapping with an empty temporary frees the memory; clear() would keep the capacity.
    std::string().swap(m_text);
    std::vector<std::size_t>().swap(m_starts);
    m_skip = 0;
    m_dropped = 0;
    m_dayStart = 0;
}

std::string_view AlertStore::Text(int row) const {
    if (row < 0 || row >= count()) return {};
    const std::size_t line = m_skip + std::size_t(row);
    const std::size_t start = m_starts[line];
    const std::size_t end = line + 1 < m_starts.size() ? m_starts[line + 1] : m_text.size();
    // The final -1 leaves out the line break. The view holds only until the store next changes.
    return std::string_view(m_text).substr(start, end - start - 1);
}

int AlertStore::RowOfArrival(long long arrival) const {
    const long long row = arrival - m_dropped;
    return row >= 0 && row < count() ? int(row) : -1;
}

std::string AlertStore::Log() const {
    // Negative once alerts of the current day itself have been dropped; the day then starts at row
    // 0.
    const long long first = std::max(0LL, m_dayStart - m_dropped);
    if (first >= count()) return {};
    return m_text.substr(m_starts[m_skip + std::size_t(first)]);
}

void AlertStore::DropOldest() {
    ++m_skip;
    ++m_dropped;
    // With ten starts, the fifth drop compacts, as 5 >= 10 - 5. Moving the text this rarely keeps
    // the cost per drop low.
    if (m_skip >= kCompactChunk || m_skip >= m_starts.size() - m_skip) Compact();
}

void AlertStore::Compact() {
    if (m_skip == 0) return;
    const std::size_t cut = m_skip < m_starts.size() ? m_starts[m_skip] : m_text.size();
    m_text.erase(0, cut);
    m_starts.erase(m_starts.begin(), m_starts.begin() + std::ptrdiff_t(m_skip));
    // Offsets must move with the text; m_dropped stays, so arrival numbers do not change.
    for (std::size_t& start : m_starts) start -= cut;
    m_skip = 0;
}

}  // namespace tolvane
