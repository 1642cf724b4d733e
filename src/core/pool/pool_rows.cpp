/*
 * Keeps the list of rows and the set of their keys in step, so that Add finds a duplicate by a set
 * lookup instead of a walk over the rows.
 */
#include "core/pool/pool_rows.h"

namespace tolvane {

PoolRows::AddResult PoolRows::Add(const QString& row) {
    const QString key = Key(row);
    // Tested before the capacity: a code already in a full pool gives AlreadyThere, not Full.
    if (m_keys.contains(key)) return AddResult::AlreadyThere;
    if (count() >= kMaxPoolRows) return AddResult::Full;
    m_rows.push_back(row);
    m_keys.insert(key);
    return AddResult::Added;
}

bool PoolRows::Remove(int row) {
    if (row < 0 || row >= count()) return false;
    const auto at = m_rows.begin() + row;
    // The key is taken while the iterator still points at the row to remove.
    m_keys.remove(Key(*at));
    m_rows.erase(at);
    return true;
}

void PoolRows::Clear() {
    m_rows.clear();
    m_keys.clear();
}

const QString& PoolRows::Text(int row) const {
    static const QString kEmpty;
    if (row < 0 || row >= count()) return kEmpty;
    return m_rows[static_cast<std::size_t>(row)];
}

QString PoolRows::PoolText() const {
    QString text;
    qsizetype length = 0;
    for (const QString& row : m_rows) length += row.size() + 1;
    text.reserve(length);
    for (const QString& row : m_rows) {
        text += row;
        text += QLatin1Char('\n');
    }
    return text;
}

}  // namespace tolvane
