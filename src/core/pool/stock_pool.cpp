/*
 * Ties the pool's rows in memory to the file that keeps them. Load splits the file's content into
 * rows and surplus; Add, Remove and Clear change the rows, mark the file as changed and then
 * signal. The text to write is built by FileContent, which the file object calls back for.
 */
#include "core/pool/stock_pool.h"

#include "core/pool/pool_file.h"

namespace tolvane {

StockPool::StockPool(QString path) : m_file(std::move(path)) {
    m_file.setContent([this] { return FileContent(); });
    connect(&m_file, &KeptFile::writeFailed, this, &StockPool::writeFailed);
    connect(&m_file, &KeptFile::keptAside, this, &StockPool::keptAside);
}

bool StockPool::Load() {
    const KeptFileRead read = m_file.Read();
    if (read.state == KeptFileRead::State::Unreadable) {
        emit fileUnreadable(m_file.path(), read.reason);
        return false;
    }
    if (read.state == KeptFileRead::State::Missing) return true;  // an empty pool
    PoolFileRows pool = PoolFromBytes(read.bytes);
    int added = 0;
    for (const QString& row : pool.rows)
        if (m_rows.Add(row) == PoolRows::AddResult::Added) ++added;
    m_surplus = std::move(pool.surplus);
    // What was read is what the file holds: nothing to write.
    if (added > 0) emit rowsAdded();
    if (!m_surplus.isEmpty()) emit surplusFound(surplusCount());
    return true;
}

PoolRows::AddResult StockPool::Add(const QString& row) {
    const PoolRows::AddResult result = m_rows.Add(row);
    if (result == PoolRows::AddResult::Added) {
        m_file.Changed();
        emit rowsAdded();
    }
    return result;
}

bool StockPool::Remove(int row) {
    if (!m_rows.Remove(row)) return false;
    m_file.Changed();
    emit rowRemoved(row);
    return true;
}

void StockPool::Clear() {
    // Taken before the clearing, after which IsEmpty() is true in any case.
    const bool hadRows = !IsEmpty();
    m_rows.Clear();
    m_surplus.clear();
    if (hadRows) m_file.Changed();
    emit cleared();
}

bool StockPool::Save() {
    if (m_file.leftAlone()) return false;
    return m_file.Flush();
}

std::optional<std::string> StockPool::FileContent() const {
    QString text = m_rows.PoolText();
    // A removal moves no surplus row up: 5000 rows and 3 surplus, less one row, are written as
    // 5002 lines, which the next Load splits into 5000 and 2.
    for (const QString& row : m_surplus) text += row + QLatin1Char('\n');
    if (text.isEmpty()) return std::nullopt;  // a missing file is an empty pool
    return PoolBytesFromText(text);
}

}  // namespace tolvane
