#include "gui/dialog/calendar_popup.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>
#include <QObject>
#include <QScreen>

#include <algorithm>

namespace tolvane {

namespace {

// Places the field's calendar as it is shown, after the field's own
// placement. The field makes its calendar only when it first opens, and
// making it (a month of buttons, icons and fonts) costs a window's start more
// than all its other controls: the placer waits for the first press on the
// field, before the field's own handling opens the calendar, to watch it.
class CalendarPlacer : public QObject {
public:
    explicit CalendarPlacer(QDateEdit* field) : QObject(field), m_field(field) {
        field->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_field && event->type() == QEvent::MouseButtonPress && !m_popup) {
            // The calendar lives in a popup window of the field's own.
            m_popup = m_field->calendarWidget()->window();
            m_popup->installEventFilter(this);
        } else if (watched == m_popup && event->type() == QEvent::Show) {
            const QRect field(m_field->mapToGlobal(QPoint(0, 0)), m_field->size());
            const QScreen* screen = m_field->screen();
            m_popup->move(CalendarPopupPosition(field, m_popup->frameGeometry().size(),
                                                screen ? screen->availableGeometry() : QRect()));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QDateEdit* m_field;
    QWidget* m_popup = nullptr;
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

void AlignCalendarToTheRight(QDateEdit* field) { new CalendarPlacer(field); }

}  // namespace tolvane
