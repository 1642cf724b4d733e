/*
 * Keeps the pool's rows in insertion order, at most one per key, a key being the row's first
 * kPoolKeyLength characters. The selection is either -1 or a valid index: setSelected turns
 * anything else into -1, and deleting or clearing drops it.
 */
#include "pool/pool_rows.h"

namespace tolvane {

PoolRows::AddResult PoolRows::Add(const QString& row) {
    // Views, not copies: a full pool read at start-up compares millions of keys.
    const QStringView key = QStringView(row).left(kPoolKeyLength);
    for (const QString& existing : m_rows) {
        if (QStringView(existing).left(kPoolKeyLength) == key) return AddResult::AlreadyThere;
    }
    // Tested after the key search, so a key already held answers AlreadyThere even when the table
    // is full.
    if (count() >= kMaxPoolRows) return AddResult::Full;
    m_rows.push_back(row);
    return AddResult::Added;
}

void PoolRows::DeleteSelected() {
    if (m_selected < 0 || m_selected >= count()) return;
    m_rows.erase(m_rows.begin() + m_selected);
    m_selected = -1;
}

void PoolRows::Clear() {
    m_rows.clear();
    m_selected = -1;
}

const QString& PoolRows::Text(int row) const {
    static const QString kEmpty;
    if (row < 0 || row >= count()) return kEmpty;
    return m_rows[static_cast<std::size_t>(row)];
}

void PoolRows::setSelected(int row) { m_selected = (row >= 0 && row < count()) ? row : -1; }

QString PoolRows::PoolText() const {
    QString text;
    for (const QString& row : m_rows) {
        text += row;
        text += QLatin1Char('\n');
    }
    return text;
}

}  // namespace tolvane
