#pragma once
// Draws the fund chart area: title, value scale, one point per shown record
// with its month and day, the hovered record's crosshair and text, and the
// summary of the whole journal. Everything it draws comes from the journal,
// the area's size, the first visible record and the cursor.
#include "core/fund/fund_journal.h"

#include <QColor>
#include <QPoint>
#include <QString>

#include <optional>

class QPainter;

namespace tolvane {

inline const QColor kFallingColour(0, 255, 255);  // a segment down to a lower value
inline const QColor kRisingColour(255, 0, 0);     // a segment up or level

struct FundChartView {
    int width = 0;        // W, the window's client width
    int chartHeight = 0;  // Hc, the chart area's height
    int firstVisible = 0;
    std::optional<QPoint> cursor;  // client coordinates; none when the mouse is away
};

// The hovered record's date and the line written about it; both empty when
// no record is hovered.
struct FundChartHover {
    QString date;
    QString line;
};

// Paints the chart area (0,0)-(W,Hc).
FundChartHover PaintFundChart(QPainter& painter, const FundJournal& journal,
                              const FundChartView& view);

}  // namespace tolvane
