#include "gui/list/painted_list.h"

#include "gui/list/list_scroll.h"
#include "gui/list/painted_rows.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace tolvane {

CPaintedList::CPaintedList(int rowHeight, QWidget* parent)
    : QWidget(parent), m_rowHeight(rowHeight), m_scrollBar(new ListScrollBar(this)) {
    // Every paint covers the whole area from one composed picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    connect(m_scrollBar, &ListScrollBar::scrollRequest, this, &CPaintedList::ApplyScrollCode);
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

CPaintedList::~CPaintedList() = default;

void CPaintedList::setSelectedRow(int row) {
    StoreSelection(row);
    update();
}

void CPaintedList::JumpToEnd() {
    const int height = contentHeight();
    {
        // The position change is ours: repaint on the coalescing timer, not at once.
        const QSignalBlocker quiet(m_scrollBar);
        SetRange(height - 1, height - 1);  // the bar clamps: the view jumps to the end
    }
    ScheduleRepaint();
}

void CPaintedList::ResetScroll() {
    SetRange(0, 0);
    update();
}

void CPaintedList::ScheduleRepaint() {
    if (m_repaintTimer.isActive()) return;
    // Until the timer fires, range changes don't repaint the bar one by one.
    m_scrollBar->setUpdatesEnabled(false);
    m_repaintTimer.start();
}

void CPaintedList::ApplyScrollCode(int code) {
    if (tolvane::ApplyScrollCode(*m_scrollBar, code)) update();
}

int CPaintedList::scrollPos() const { return m_scrollBar->value(); }

QRect CPaintedList::clientRect() const {
    return QRect(0, 0, std::max(width() - m_scrollBar->width(), 0), height());
}

void CPaintedList::paintEvent(QPaintEvent* event) {
    const QRect client = clientRect();
    // The scroll bar repaints on every new row and Qt then asks its parent
    // for the area beneath it; the rows need no new picture for that.
    if (!event->rect().intersects(client)) return;
    QPainter painter(this);
    const int width = client.width();
    PaintRows(
        painter, scrollPos(), width, client.height(), m_rowHeight, rowCount(),
        [this, width](QPainter& picture, int row, int y0) { PaintRow(picture, row, y0, width); });
}

void CPaintedList::resizeEvent(QResizeEvent* event) {
    PlaceScrollBar();
    // The page is always the height of the painted area.
    const ScrollInfo info = ReadScrollInfo(*m_scrollBar);
    SetScrollInfo(*m_scrollBar, info.min, info.max, clientRect().height(), info.pos);
    QWidget::resizeEvent(event);
}

void CPaintedList::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const int row = HitTest(event->position().toPoint());
        if (row >= 0) setSelectedRow(row);
    }
    // Accepted: clicks on the list are the list's, not its window's.
    event->accept();
}

void CPaintedList::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        const int row = HitTest(event->position().toPoint());
        if (row >= 0) {
            setSelectedRow(row);
            emit rowContextMenu(row, event->globalPosition().toPoint());
            if (!m_rowCommandCaption.isEmpty()) ShowRowMenu(event->globalPosition().toPoint());
        }
    }
    event->accept();
}

void CPaintedList::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const int row = HitTest(event->position().toPoint());
        if (row >= 0) {
            setSelectedRow(row);
            emit rowDoubleClicked(row);
        }
    }
    event->accept();
}

void CPaintedList::contextMenuEvent(QContextMenuEvent* event) {
    // The menu belongs to the right-button release above; keep the platform's
    // context-menu event from reaching the window.
    event->accept();
}

int CPaintedList::HitTest(const QPoint& clientPos) const {
    if (!clientRect().contains(clientPos)) return -1;
    return HitTestRow(clientPos.y(), scrollPos(), m_rowHeight, rowCount());
}

void CPaintedList::SetRange(int max, int pos) {
    SetScrollInfo(*m_scrollBar, 0, max, clientRect().height(), pos);
}

void CPaintedList::PlaceScrollBar() {
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m_scrollBar->setGeometry(std::max(width() - barWidth, 0), 0, barWidth, height());
}

void CPaintedList::SetRowCommand(const QString& caption, int id) {
    m_rowCommandCaption = caption;
    m_rowCommand = id;
}

void CPaintedList::ShowRowMenu(const QPoint& globalPos) {
    // Not modal: the choice arrives as a command, like any other.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* action = menu->addAction(m_rowCommandCaption);
    const int id = m_rowCommand;
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    menu->popup(globalPos);
}

}  // namespace tolvane
