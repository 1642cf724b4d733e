#include "gui/alerts/alarm_list_painter.h"

#include "core/alerts/alarm_item.h"
#include "core/alerts/alert_store.h"
#include "core/platform/one_line_text.h"
#include "gui/list/list_font.h"
#include "gui/list/painted_rows.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tolvane {

namespace {

// Left and top edges included, right and bottom excluded; nothing when the
// right edge is not to the right of the left one.
void FillEdges(QPainter& p, int left, int top, int right, int bottom, const QColor& colour) {
    if (right <= left || bottom <= top) return;
    p.fillRect(QRect(left, top, right - left, bottom - top), colour);
}

// The server's texts may hold line breaks or TABs: a cell is one line.
void DrawCell(QPainter& p, int ascent, int x, int top, const QString& text) {
    if (!text.isEmpty()) p.drawText(QPoint(x, top + ascent), OneLineText(text));
}

void DrawCandle(QPainter& p, int y0, const AlarmFields& f) {
    FillEdges(p, 370, y0 + 29, 371, y0 + 44, alarm_colour::kZeroLine);
    FillEdges(p, 420, y0 + 29, 421, y0 + 44, alarm_colour::kPlusTenLine);
    FillEdges(p, 320, y0 + 29, 321, y0 + 44, alarm_colour::kMinusTenLine);

    const int xOpen = CandleX(f.open);
    const int xClose = CandleX(f.close);
    const bool rising = xClose >= xOpen;  // equal pixels count as rising
    const QColor& body = rising ? alarm_colour::kRisingCandle : alarm_colour::kFallingCandle;
    const QColor& marker = rising ? alarm_colour::kRisingMarker : alarm_colour::kFallingMarker;
    if (rising) {
        FillEdges(p, xOpen, y0 + 31, xClose, y0 + 42, body);
    } else {
        FillEdges(p, xClose, y0 + 31, xOpen, y0 + 42, body);
    }
    FillEdges(p, CandleX(f.low), y0 + 36, CandleX(f.high), y0 + 37, body);
    const int xAverage = CandleX(f.average);
    FillEdges(p, xAverage, y0 + 31, xAverage + 1, y0 + 42, marker);
}

void PaintRow(QPainter& p, int ascent, int y0, int width, long long arrival, bool selected,
              std::string_view text) {
    // Shaded by arrival, not by index, so rows keep their shade when a full
    // list drops its oldest row.
    const QColor& shade = (arrival % 2 != 0) ? alarm_colour::kOddRow : alarm_colour::kBackground;
    // The band's last line stays black: the separator between rows.
    p.fillRect(QRect(0, y0, width, kAlarmRowHeight - 1), shade);

    const AlarmFields f = AlarmItem(text).Fields();
    p.setPen(f.firstCategory ? alarm_colour::kFirstCategoryText : alarm_colour::kOtherText);
    p.setBackground(shade);
    // Fallback fonts have a taller cell than 16 pixels; keep texts and their
    // opaque cells inside the band so the separator line stays black.
    p.setClipRect(QRect(0, y0, width, kAlarmRowHeight - 1));
    DrawCell(p, ascent, 5, y0 + 15, f.time);
    DrawCell(p, ascent, 90, y0 + 4, f.code);
    DrawCell(p, ascent, 90, y0 + 26, f.name);
    DrawCell(p, ascent, 175, y0 + 15, f.figure);
    DrawCell(p, ascent, 235, y0 + 26, f.info);
    DrawCell(p, ascent, 235, y0 + 4, f.change);
    DrawCell(p, ascent, 320, y0 + 4, f.type);
    p.setClipping(false);

    // After the texts: the glyph covers any text that runs into it.
    DrawCandle(p, y0, f);

    if (selected)
        p.fillRect(QRect(0, y0 + kAlarmRowHeight - 1, width, 1), alarm_colour::kSelection);
}

}  // namespace

int CandleX(float percent) {
    const float x = 5.0f * percent + 370.0f;
    // Far-off values only need to land far outside the window; keep the
    // conversion to int defined.
    if (std::isnan(x)) return 370;
    if (x > 1.0e6f) return 1000000;
    if (x < -1.0e6f) return -1000000;
    return static_cast<int>(x);  // truncation toward zero
}

void PaintAlarmRow(QPainter& picture, const AlertStore& rows, int row, bool selected, int y0,
                   int width) {
    PaintRow(picture, picture.fontMetrics().ascent(), y0, width, rows.ArrivalNumber(row), selected,
             rows.Text(row));
}

void PaintAlarmList(QPainter& target, const AlertStore& rows, int selected, int pos, int width,
                    int height) {
    PaintRows(target, pos, width, height, kAlarmRowHeight, rows.count(),
              [&](QPainter& picture, int row, int y0) {
                  PaintAlarmRow(picture, rows, row, row == selected, y0, width);
              });
}

}  // namespace tolvane
