#pragma once
// The fund chart's numbers, apart from the painting: where the axes lie,
// which records are shown how far apart, the value scale, the record under
// the cursor and the texts of a hovered point.
//
// width is the chart window's client width, chartHeight the chart area's
// height (the client height less the strip below the chart). The y axis
// stands at x = kAxisLeft from y = kAxisTop down to the x axis at
// y = chartHeight - kAxisBottomMargin; the x axis runs to x = width - kAxisRightMargin.
#include <QPoint>
#include <QString>

#include <utility>
#include <vector>

namespace tolvane {

inline constexpr int kAxisLeft = 80;
inline constexpr int kAxisTop = 60;
inline constexpr int kAxisRightMargin = 60;
inline constexpr int kAxisBottomMargin = 100;
inline constexpr int kWidestStep = 80;     // pixels between records while few are shown
inline constexpr int kNarrowestStep = 20;  // below this the chart scrolls instead
inline constexpr int kScaleStep = 50;      // pixels between the value scale's marks

// Records shown at once at the narrowest step. A window narrower than the
// margins counts as no room at all: one record.
int RecordsAtSmallestStep(int width);

// The highest first record of the scroll bar; 0 while every record fits.
int ScrollMaximum(int width, int recordCount);

struct ShownRecords {
    int step = kWidestStep;  // pixels between neighbouring records
    int first = 0;           // index of the first record shown
    int count = 0;           // records shown from first on
    bool hasBefore = false;  // a record lies before the window: its line comes in from the left
};

// Few records stand kWidestStep apart; more are spread over the axis; past
// kNarrowestStep the chart shows a window of RecordsAtSmallestStep records
// from firstVisible, kept whole within the records.
ShownRecords ShowRecords(int width, int recordCount, int firstVisible);

struct ValueScale {
    int base = 0;    // the value at the x axis
    float unit = 1;  // the value kScaleStep pixels stand for; never 0
};

// The scale for the values shown: from the lowest to the highest over the
// chart's height, or around the lowest when they lie close together.
ValueScale ScaleFor(const std::vector<int>& shownValues, int chartHeight);

// The y of a value on the scale, held within +/-kPixelLimit.
inline constexpr int kPixelLimit = 1000000;
int PointY(int value, const ValueScale& scale, int chartHeight);

// The marks of the value scale upwards from the x axis: (y, label) every
// kScaleStep pixels while above the top of the y axis.
std::vector<std::pair<int, int>> ScaleLabels(const ValueScale& scale, int chartHeight);
// The same marks for an empty journal, labelled 20000 apart.
std::vector<std::pair<int, int>> EmptyScaleLabels(int chartHeight);

// Index among the shown records of the one under the cursor (the nearest
// point, a tie going to the left one), or -1 outside the axes' rectangle or
// past the last shown record.
int HoverIndex(QPoint cursor, int width, int chartHeight, int step, int shownCount);

// "，较上一日期+10(+10.00%)": the change from the previous record's value.
// Without a previous value to divide by it is only the difference.
QString ChangeText(int value, int previous);

// True when a segment from previousY to y goes down the screen, the value
// having fallen (the painter draws it in its falling colour).
bool SegmentFalls(int y, int previousY);

// The label under a record's point: month and day of its "%Y-%m-%d" date.
QString DateLabel(const QString& date);

}  // namespace tolvane
