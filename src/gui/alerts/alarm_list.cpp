/*
 * Shows the store's alerts as painted rows and sends the selected one to the pool receiver. The
 * selection is held as an arrival number, not a row index, so it stays with its alert when rows
 * shift. StoreSelection turns a row into that number, and selectedRow turns it back for painting
 * and for the menu command.
 */
#include "gui/alerts/alarm_list.h"

#include "core/alerts/alarm_item.h"
#include "core/platform/one_line_text.h"
#include "core/platform/text_codec.h"
#include "gui/alerts/alarm_list_painter.h"

namespace tolvane {

CAlarmList::CAlarmList(const AlertStore& store, QWidget* parent)
    : CPaintedList(kAlarmRowHeight, parent), m_rows(store) {
    SetRowCommand(QStringLiteral("加入股票池"), ID_ADD_TO_POOL);
}

CAlarmList::~CAlarmList() = default;

void CAlarmList::RowsAppended() { JumpToEnd(); }

void CAlarmList::RowsReset() {
    // Cleared first, since an old arrival number says nothing about the refilled store.
    m_selected = -1;
    ResetScroll();
    if (m_rows.count() > 0) JumpToEnd();
}

int CAlarmList::rowCount() const { return m_rows.count(); }

int CAlarmList::selectedRow() const { return m_rows.RowOfArrival(m_selected); }

std::string_view CAlarmList::rowText(int row) const { return m_rows.Text(row); }

QString CAlarmList::rowCode(int row) const {
    return NativeToQString(AlarmItem(m_rows.Text(row)).Text(alarm_key::kCode));
}

void CAlarmList::StoreSelection(int row) {
    // A row outside the list clears the selection.
    m_selected = row >= 0 && row < m_rows.count() ? m_rows.ArrivalNumber(row) : -1;
}

void CAlarmList::PaintRow(QPainter& picture, int row, int y0, int width) {
    PaintAlarmRow(picture, m_rows, row, row == selectedRow(), y0, width);
}

bool CAlarmList::OnCommand(int id) {
    if (id != ID_ADD_TO_POOL) return false;
    const int row = selectedRow();
    // The command is still this list's with nothing selected, so it counts as handled although
    // nothing is sent.
    if (row < 0) return true;
    const AlarmItem item(m_rows.Text(row));
    // The server's texts may hold a line break or a TAB: the row is one
    // line of the pool file, code and name split at its only TAB.
    const QString poolRow = OneLineText(NativeToQString(item.Text(alarm_key::kCode))) +
                            QLatin1Char('\t') +
                            OneLineText(NativeToQString(item.Text(alarm_key::kName)));
    if (m_poolReceiver) m_poolReceiver(poolRow);
    return true;
}

}  // namespace tolvane
