#pragma once
// Painting of the alert list's client area, apart from the widget so that it
// can be drawn into any picture: dark bands with text columns and a small
// candle glyph of the day's range per row.
#include <QColor>

class QPainter;

namespace tolvane {

class AlertStore;

namespace alarm_colour {
inline const QColor kBackground(0, 0, 0);  // also even rows and row separators
inline const QColor kOddRow(12, 12, 12);
inline const QColor kFirstCategoryText(255, 0, 0);
inline const QColor kOtherText(255, 255, 0);
inline const QColor kZeroLine(100, 100, 100);
inline const QColor kPlusTenLine(100, 0, 0);
inline const QColor kMinusTenLine(0, 100, 100);
inline const QColor kRisingCandle(255, 84, 84);
inline const QColor kRisingMarker(255, 255, 0);
inline const QColor kFallingCandle(84, 255, 255);
inline const QColor kFallingMarker(255, 0, 255);
inline const QColor kSelection(255, 255, 0);
}  // namespace alarm_colour

inline constexpr int kAlarmRowHeight = 48;

// Pixel column of a percent value on the candle scale: 5 pixels per percent,
// zero at x = 370, computed in single precision and truncated toward zero.
int CandleX(float percent);

// Paints one row into a picture prepared by PaintRows (band top at y0).
void PaintAlarmRow(QPainter& picture, const AlertStore& rows, int row, bool selected, int y0,
                   int width);

// Paints the width x height client area of the list scrolled to pos at the
// painter's origin. Only the rows in view are composed and parsed, so the
// cost does not depend on the number of rows.
void PaintAlarmList(QPainter& target, const AlertStore& rows, int selected, int pos, int width,
                    int height);

}  // namespace tolvane
