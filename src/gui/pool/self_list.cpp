#include "gui/pool/self_list.h"

#include "core/platform/one_line_text.h"

#include <QPainter>

namespace tolvane {

namespace {
const QColor kPoolText(255, 255, 0);
const QColor kPoolSelection(255, 255, 0);
}  // namespace

CSelfList::CSelfList(StockPool& pool, QWidget* parent)
    : CPaintedList(kPoolRowHeight, parent), m_pool(pool) {
    SetRowCommand(QStringLiteral("删除"), ID_DELETE_STOCK);
    connect(&m_pool, &StockPool::rowsAdded, this, [this] { JumpToEnd(); });
    connect(&m_pool, &StockPool::rowRemoved, this, [this](int row) { OnRowRemoved(row); });
    connect(&m_pool, &StockPool::cleared, this, [this] {
        m_selected = -1;
        ResetScroll();
    });
    if (m_pool.count() > 0) JumpToEnd();
}

void CSelfList::DeleteSelected() {
    if (m_selected >= 0) m_pool.Remove(m_selected);
}

void CSelfList::OnRowRemoved(int row) {
    // The rows below move up, the selected one with them.
    if (row == m_selected) {
        m_selected = -1;
    } else if (row < m_selected) {
        --m_selected;
    }
    // The scroll range stays until the next add or clear.
    update();
}

void CSelfList::StoreSelection(int row) { m_selected = (row >= 0 && row < rowCount()) ? row : -1; }

void CSelfList::PaintRow(QPainter& picture, int row, int y0, int width) {
    const QString& text = m_pool.text(row);
    const int tab = text.indexOf(QLatin1Char('\t'));
    // A row without a TAB shows all of it in the second column.
    // Each part on its one line, whatever a hand-edited file put in it.
    const QString code = tab < 0 ? QString() : OneLineText(text.left(tab));
    const QString name = OneLineText(tab < 0 ? text : text.mid(tab + 1));
    picture.setPen(kPoolText);
    picture.setBackground(Qt::black);
    const int baseline = y0 + 5 + picture.fontMetrics().ascent();
    if (!code.isEmpty()) picture.drawText(QPoint(5, baseline), code);
    if (!name.isEmpty()) picture.drawText(QPoint(70, baseline), name);
    if (row == m_selected)
        picture.fillRect(QRect(0, y0 + kPoolRowHeight - 1, width, 1), kPoolSelection);
}

bool CSelfList::OnCommand(int id) {
    if (id != ID_DELETE_STOCK) return false;
    DeleteSelected();
    return true;
}

}  // namespace tolvane
