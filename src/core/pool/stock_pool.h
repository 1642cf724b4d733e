#pragma once
// The stock pool: its rows, the rows of its file past the pool's capacity,
// and the "pool" file that keeps them (read once at start-up, written a
// moment after every change). The pool window shows it through its signals
// and sends the user's commands to it.
#include "core/pool/pool_rows.h"
#include "core/storage/kept_file.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace tolvane {

class StockPool : public QObject {
    Q_OBJECT
public:
    explicit StockPool(QString path);

    // Reads the file into the pool, once, before any change. A file that is
    // there but cannot be read gives false and fileUnreadable, and is left
    // alone for the rest of the run; the rows of further codes past the
    // pool's capacity are kept to be written back, and told by surplusFound.
    bool Load();
    // A row "code TAB name" from the alert list: appended unless its code is
    // in the pool already or the pool is full.
    PoolRows::AddResult Add(const QString& row);
    // Removes a row, the later ones moving up; false when there is no such row.
    bool Remove(int row);
    // Empties the pool, the rows past its capacity with it.
    void Clear();
    // Writes a change not yet written now and waits for it: a file another
    // program changed while nothing changed here stays as that program left
    // it. False when the file is left alone or a write failed.
    bool Save();

    int count() const { return m_rows.count(); }
    // An index outside the rows gives "".
    const QString& text(int row) const { return m_rows.Text(row); }
    const PoolRows& rows() const { return m_rows; }
    int surplusCount() const { return static_cast<int>(m_surplus.size()); }
    // No row at all, shown or past the capacity: nothing to clear.
    bool IsEmpty() const { return m_rows.count() == 0 && m_surplus.isEmpty(); }
    const QString& path() const { return m_file.path(); }

signals:
    // Rows were appended at the end, by Add or Load.
    void rowsAdded();
    void rowRemoved(int row);
    void cleared();
    // Load found the file there but could not read it.
    void fileUnreadable(const QString& path, const QString& reason);
    // Load found `count` rows past the pool's capacity.
    void surplusFound(int count);
    // The file's notices, each said once a run (KeptFile).
    void writeFailed(const QString& reason);
    void keptAside(const QString& asidePath);

private:
    // The file's bytes: the rows, then the surplus; nothing for an empty pool.
    std::optional<std::string> FileContent() const;

    PoolRows m_rows;
    // Rows of the file past the pool's capacity: never shown, written back
    // as read until the pool is emptied.
    QStringList m_surplus;
    // Last: its end writes a pending change, from the rows above.
    KeptFile m_file;
};

}  // namespace tolvane
