#include "alerts/alarm_list.h"

#include "alerts/alarm_list_painter.h"
#include "alerts/list_scroll.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace tolvane {

CAlarmList::CAlarmList(QWidget* parent) : QWidget(parent), m_scrollBar(new ListScrollBar(this)) {
    // Every paint covers the whole area from one composed picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    connect(m_scrollBar, &ListScrollBar::scrollRequest, this, &CAlarmList::ApplyScrollCode);
    // Moves that bypass the request codes (the bar's "Scroll here") repaint too.
    connect(m_scrollBar, &QAbstractSlider::valueChanged, this, [this] { update(); });
    PlaceScrollBar();
    SetRange(0, 0);
    m_repaintTimer.setSingleShot(true);
    m_repaintTimer.setInterval(kRepaintDelayMs);
    connect(&m_repaintTimer, &QTimer::timeout, this, [this] {
        m_scrollBar->setUpdatesEnabled(true);  // repaints the bar once
        update();
    });
}

CAlarmList::~CAlarmList() = default;

void CAlarmList::AddAlarm(const char* text) {
    if (text == nullptr) return;
    Append(text);
}

void CAlarmList::AddAlarm(const std::string& text) { Append(text); }

void CAlarmList::Append(std::string_view text) {
    m_rows.Append(text);
    JumpToEnd();
}

void CAlarmList::AddAlarms(const std::vector<std::string_view>& texts) {
    if (texts.empty()) return;
    for (std::string_view text : texts) m_rows.Append(text);
    JumpToEnd();
}

void CAlarmList::JumpToEnd() {
    const int height = m_rows.contentHeight();
    {
        // The position change is ours: repaint on the coalescing timer, not at once.
        const QSignalBlocker quiet(m_scrollBar);
        SetRange(height - 1, height - 1);  // the bar clamps: the view jumps to the end
    }
    ScheduleRepaint();
}

void CAlarmList::ScheduleRepaint() {
    if (m_repaintTimer.isActive()) return;
    // Until the timer fires, range changes don't repaint the bar one by one.
    m_scrollBar->setUpdatesEnabled(false);
    m_repaintTimer.start();
}

void CAlarmList::ClearAll() {
    m_rows.Clear();
    SetRange(0, 0);
    update();
}

int CAlarmList::rowCount() const { return m_rows.count(); }

const std::string& CAlarmList::rowText(int row) const { return m_rows.Text(row); }

int CAlarmList::selectedRow() const { return m_rows.selected(); }

void CAlarmList::setSelectedRow(int row) {
    m_rows.setSelected(row);
    update();
}

int CAlarmList::contentHeight() const { return m_rows.contentHeight(); }

void CAlarmList::ApplyScrollCode(int code) {
    if (tolvane::ApplyScrollCode(*m_scrollBar, code)) update();
}

int CAlarmList::scrollPos() const { return m_scrollBar->value(); }

QRect CAlarmList::clientRect() const {
    return QRect(0, 0, std::max(width() - m_scrollBar->width(), 0), height());
}

void CAlarmList::paintEvent(QPaintEvent* event) {
    const QRect client = clientRect();
    // The scroll bar repaints on every new alert and Qt then asks its parent
    // for the area beneath it; the rows need no new picture for that.
    if (!event->rect().intersects(client)) return;
    QPainter painter(this);
    PaintAlarmList(painter, m_rows, scrollPos(), client.width(), client.height());
}

void CAlarmList::resizeEvent(QResizeEvent* event) {
    PlaceScrollBar();
    // The page is always the height of the painted area.
    const ScrollInfo info = ReadScrollInfo(*m_scrollBar);
    SetScrollInfo(*m_scrollBar, info.min, info.max, clientRect().height(), info.pos);
    QWidget::resizeEvent(event);
}

void CAlarmList::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const int row = HitTest(event->position().toPoint());
        if (row >= 0) setSelectedRow(row);
    }
    // Accepted: clicks on the list are the list's, not the main window's.
    event->accept();
}

void CAlarmList::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        const int row = HitTest(event->position().toPoint());
        if (row >= 0) {
            setSelectedRow(row);
            emit rowContextMenu(row, event->globalPosition().toPoint());
        }
    }
    event->accept();
}

void CAlarmList::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const int row = HitTest(event->position().toPoint());
        if (row >= 0) {
            setSelectedRow(row);
            emit rowDoubleClicked(row);
        }
    }
    event->accept();
}

void CAlarmList::contextMenuEvent(QContextMenuEvent* event) {
    // The menu belongs to the right-button release above; keep the platform's
    // context-menu event from reaching the main window.
    event->accept();
}

int CAlarmList::HitTest(const QPoint& clientPos) const {
    if (!clientRect().contains(clientPos)) return -1;
    return HitTestRow(clientPos.y(), scrollPos(), kAlarmRowHeight, m_rows.count());
}

void CAlarmList::SetRange(int max, int pos) {
    SetScrollInfo(*m_scrollBar, 0, max, clientRect().height(), pos);
}

void CAlarmList::PlaceScrollBar() {
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m_scrollBar->setGeometry(std::max(width() - barWidth, 0), 0, barWidth, height());
}

}  // namespace tolvane
