#pragma once
// The stock pool's painted list, a view of the pool's rows: 24-pixel rows,
// one line each ("code" at x 5, "name" at x 70, split at the first TAB),
// yellow on black, no shading, a yellow line under the selected row. The
// selection and the scroll position are the list's; a right-click offers
// "删除", which the pool carries out.
#include "core/pool/stock_pool.h"
#include "gui/list/painted_list.h"

namespace tolvane {

// The command of the row menu's "删除".
inline constexpr int ID_DELETE_STOCK = 3001;

class CSelfList : public CPaintedList {
    Q_OBJECT
public:
    // Shows `pool`, which outlives the list, from the end of its rows. Rows
    // the pool adds later bring the view to the end again.
    explicit CSelfList(StockPool& pool, QWidget* parent = nullptr);

    // Asks the pool to remove the selected row; nothing when none is selected.
    void DeleteSelected();

    int rowCount() const override { return m_pool.count(); }
    int selectedRow() const override { return m_selected; }
    const QString& rowText(int row) const { return m_pool.text(row); }
    const StockPool& pool() const { return m_pool; }

    // A command of the row menu; ID_DELETE_STOCK deletes the selected row.
    bool OnCommand(int id) override;

protected:
    void StoreSelection(int row) override;
    void PaintRow(QPainter& picture, int row, int y0, int width) override;

private:
    void OnRowRemoved(int row);

    StockPool& m_pool;
    int m_selected = -1;
};

}  // namespace tolvane
