/*
 * Joins the bounded row store to the painted list: new texts are appended and the view jumps to
 * its end, while selection and painting go through the overrides. A right-click opens a menu whose
 * choice comes back through OnCommand, which works on the selected row and passes its code and
 * name to the pool receiver.
 */
#include "alerts/alarm_list.h"

#include "alerts/alarm_item.h"
#include "alerts/alarm_list_painter.h"
#include "platform/core/one_line_text.h"
#include "platform/core/text_codec.h"

#include <QMenu>

namespace tolvane {

CAlarmList::CAlarmList(QWidget* parent) : CPaintedList(kAlarmRowHeight, parent) {
    connect(this, &CPaintedList::rowContextMenu, this,
            [this](int, QPoint globalPos) { ShowRowMenu(globalPos); });
}

CAlarmList::~CAlarmList() = default;

void CAlarmList::AddAlarm(const char* text) {
    if (text == nullptr) return;
    m_rows.Append(text);
    JumpToEnd();
}

void CAlarmList::AddAlarm(const std::string& text) {
    m_rows.Append(text);
    JumpToEnd();
}

void CAlarmList::AddAlarms(const std::vector<std::string_view>& texts) {
    // An empty batch must not move a reader's view to the end.
    if (texts.empty()) return;
    for (std::string_view text : texts) m_rows.Append(text);
    JumpToEnd();
}

void CAlarmList::ClearAll() {
    m_rows.Clear();
    ResetScroll();
}

int CAlarmList::rowCount() const { return m_rows.count(); }

int CAlarmList::selectedRow() const { return m_rows.selected(); }

const std::string& CAlarmList::rowText(int row) const { return m_rows.Text(row); }

QString CAlarmList::rowCode(int row) const {
    return AnsiToQString(AlarmItem(m_rows.Text(row)).Text(alarm_key::kCode));
}

void CAlarmList::StoreSelection(int row) { m_rows.setSelected(row); }

void CAlarmList::PaintRow(QPainter& picture, int row, int y0, int width) {
    PaintAlarmRow(picture, m_rows, row, y0, width);
}

void CAlarmList::ShowRowMenu(const QPoint& globalPos) {
    // Not modal: the choice arrives as a command, like any other.
    auto* menu = new QMenu(this);
    // popup() returns at once, so the menu lives on the heap; without this attribute each one
    // shown would stay a child of the list until the list is destroyed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* action = menu->addAction(QStringLiteral("加入股票池"));
    connect(action, &QAction::triggered, this, [this] { OnCommand(ID_ADD_TO_POOL); });
    menu->popup(globalPos);
}

bool CAlarmList::OnCommand(int id) {
    if (id != ID_ADD_TO_POOL) return false;
    // The selection is read now, not when the menu opened: in a full list, new alerts may have
    // shifted the row, or dropped it and left -1, and then nothing is sent.
    const int row = m_rows.selected();
    if (row < 0) return true;
    const AlarmItem item(m_rows.Text(row));
    // The server's texts may hold a line break or a TAB: the row is one
    // line of the pool file, code and name split at its only TAB.
    const QString poolRow = OneLineText(AnsiToQString(item.Text(alarm_key::kCode))) +
                            QLatin1Char('\t') +
                            OneLineText(AnsiToQString(item.Text(alarm_key::kName)));
    // Calling an unset std::function would throw.
    if (m_poolReceiver) m_poolReceiver(poolRow);
    return true;
}

}  // namespace tolvane
