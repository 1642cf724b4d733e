#pragma once
// The date picker's calendar opens under its field, aligned to the field's
// right edge, and always on the screen: below the field when there is room,
// above it otherwise, pulled in from the screen's edges.
#include <QPoint>
#include <QRect>
#include <QSize>

class QDateEdit;

namespace tolvane {

// The calendar's top-left corner for a field at `field` (global
// coordinates) on a screen whose available area is `screen`.
QPoint CalendarPopupPosition(const QRect& field, const QSize& popup, const QRect& screen);

// Places the field's calendar that way each time it opens.
void AlignCalendarToTheRight(QDateEdit* field);

}  // namespace tolvane
