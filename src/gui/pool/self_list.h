#pragma once
// The stock pool's painted list: 24-pixel rows, one line each ("code" at
// x 5, "name" at x 70, split at the first TAB), yellow on black, no shading,
// a yellow line under the selected row. A right-click offers "删除".
#include "core/pool/pool_rows.h"
#include "gui/list/painted_list.h"

namespace tolvane {

// The command of the row menu's "删除".
inline constexpr int ID_DELETE_STOCK = 3001;

class CSelfList : public CPaintedList {
    Q_OBJECT
public:
    explicit CSelfList(QWidget* parent = nullptr);

    // Appends the row unless its code is in the pool already, and jumps to
    // the end of the list.
    PoolRows::AddResult AddStock(const QString& row);
    // The rows read from the pool file, added in order; the view jumps to
    // the end once. Returns how many were added.
    int LoadRows(const QStringList& rows);
    void DeleteSelected();
    void ClearAll();
    QString GetPoolText() const { return m_rows.PoolText(); }

    int rowCount() const override { return m_rows.count(); }
    int selectedRow() const override { return m_rows.selected(); }
    const QString& rowText(int row) const { return m_rows.Text(row); }

    // A command of the row menu; ID_DELETE_STOCK deletes the selected row.
    bool OnCommand(int id);

signals:
    // A row was added or removed by the user (not by LoadRows).
    void rowsChanged();

protected:
    void StoreSelection(int row) override { m_rows.setSelected(row); }
    void PaintRow(QPainter& picture, int row, int y0, int width) override;

private:
    void ShowRowMenu(const QPoint& globalPos);

    PoolRows m_rows;
};

}  // namespace tolvane
