#include "gui/dialog/calendar_popup.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>
#include <QObject>
#include <QScreen>

#include <algorithm>

namespace tolvane {

namespace {

// Moves the popup as it is shown, after the field's own placement.
class CalendarPlacer : public QObject {
public:
    CalendarPlacer(QDateEdit* field, QWidget* popup) : QObject(field), m_field(field) {
        popup->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* popup = static_cast<QWidget*>(watched);
            const QRect field(m_field->mapToGlobal(QPoint(0, 0)), m_field->size());
            const QScreen* screen = m_field->screen();
            popup->move(CalendarPopupPosition(field, popup->frameGeometry().size(),
                                              screen ? screen->availableGeometry() : QRect()));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QDateEdit* m_field;
};

// Waits for the first press on the field: the field makes its calendar only
// when it first opens, and making it (a month of buttons, icons and fonts)
// costs a window's start more than all its other controls.
class CalendarWatch : public QObject {
public:
    explicit CalendarWatch(QDateEdit* field) : QObject(field), m_field(field) {
        field->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Before the field's own handling, which opens the calendar.
        if (watched == m_field && event->type() == QEvent::MouseButtonPress && !m_placed) {
            m_placed = true;
            new CalendarPlacer(m_field, m_field->calendarWidget()->window());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QDateEdit* m_field;
    bool m_placed = false;
};

}  // namespace

QPoint CalendarPopupPosition(const QRect& field, const QSize& popup, const QRect& screen) {
    QPoint at(field.right() + 1 - popup.width(), field.bottom() + 1);
    if (screen.isEmpty()) return at;
    const int screenRight = screen.left() + screen.width();
    const int screenBottom = screen.top() + screen.height();
    if (at.y() + popup.height() > screenBottom) at.setY(field.top() - popup.height());
    at.setX(std::max(screen.left(), std::min(at.x(), screenRight - popup.width())));
    at.setY(std::max(screen.top(), std::min(at.y(), screenBottom - popup.height())));
    return at;
}

void AlignCalendarToTheRight(QDateEdit* field) {
    // The calendar lives in a popup window of the field's own, made when the
    // user first presses the field.
    new CalendarWatch(field);
}

}  // namespace tolvane
