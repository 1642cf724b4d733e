#include "core/fund/chart_geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace tolvane {

namespace {

constexpr int kEmptyScaleUnit = 20000;
constexpr int kAxisEndRoom = 40;  // the x axis runs on past the last point

// Room along the x axis for the records' points.
int PointsWidth(int width) {
    return std::max(width - kAxisLeft - kAxisRightMargin - kAxisEndRoom, 0);
}

// Whole scale steps along the y axis: the values shown are spread over them.
int ScaleMarks(int chartHeight) {
    return (chartHeight - kAxisBottomMargin - kAxisTop) / kScaleStep;
}

int ClampToInt(double value) { return int(std::clamp(value, double(INT_MIN), double(INT_MAX))); }

template <typename MakeLabel>
std::vector<std::pair<int, int>> Marks(int chartHeight, MakeLabel makeLabel) {
    std::vector<std::pair<int, int>> marks;
    for (int k = 1;; ++k) {
        const int y = chartHeight - kAxisBottomMargin - kScaleStep * k;
        if (y <= kAxisTop) break;
        marks.emplace_back(y, makeLabel(k));
    }
    return marks;
}

}  // namespace

int RecordsAtSmallestStep(int width) { return PointsWidth(width) / kNarrowestStep + 1; }

int ScrollMaximum(int width, int recordCount) {
    const int shown = RecordsAtSmallestStep(width);
    return recordCount > shown ? recordCount - shown : 0;
}

ShownRecords ShowRecords(int width, int recordCount, int firstVisible) {
    const int room = PointsWidth(width);
    const int n = std::max(recordCount, 0);
    if (n <= room / kWidestStep + 1) return {kWidestStep, 0, n, false};
    if (n <= room / kNarrowestStep + 1) return {room / (n - 1), 0, n, false};
    const int count = RecordsAtSmallestStep(width);
    const int first = std::clamp(firstVisible, 0, n - count);
    return {kNarrowestStep, first, count, first > 0};
}

ValueScale ScaleFor(const std::vector<int>& shownValues, int chartHeight) {
    int lo = 0;
    int hi = 0;
    if (!shownValues.empty()) {
        const auto [low, high] = std::minmax_element(shownValues.begin(), shownValues.end());
        lo = *low;
        hi = *high;
    }
    const int marks = ScaleMarks(chartHeight);
    ValueScale scale;
    std::int64_t span = 0;
    if (std::int64_t(hi) - lo < marks) {
        // Values close together: the scale spans a fifth of the lowest,
        // starting a tenth below it. Below zero "below" is lo * 1.1, else
        // the scale would start above the values and run downwards.
        if (lo >= 0) {
            scale.base = int(lo * 0.9);
            span = std::int64_t(lo * 0.2);
        } else {
            scale.base = ClampToInt(std::trunc(lo * 1.1));
            span = std::int64_t(-double(lo) * 0.2);
        }
    } else {
        scale.base = lo;
        span = std::int64_t(hi) - lo;
    }
    scale.unit = marks > 0 ? float(span) / float(marks) : 0.0f;
    // All values 0, or no room for a mark: any unit reads, and nothing
    // divides by zero.
    if (scale.unit == 0.0f) scale.unit = 1.0f;
    return scale;
}

int PointY(int value, const ValueScale& scale, int chartHeight) {
    // The height is worked out in single precision and truncated once, as a
    // whole: truncating the distance above the axis first would put a point
    // with a fractional distance a pixel too low. The product in 64 bits
    // cannot overflow for any two ints.
    const std::int64_t scaled = (std::int64_t(value) - scale.base) * kScaleStep;
    const float y = float(chartHeight - kAxisBottomMargin) - float(scaled) / scale.unit;
    return int(std::clamp(double(y), -double(kPixelLimit), double(kPixelLimit)));
}

std::vector<std::pair<int, int>> ScaleLabels(const ValueScale& scale, int chartHeight) {
    return Marks(chartHeight, [&](int k) {
        return ClampToInt(std::trunc(double(float(k) * scale.unit + float(scale.base))));
    });
}

std::vector<std::pair<int, int>> EmptyScaleLabels(int chartHeight) {
    return Marks(chartHeight, [](int k) { return ClampToInt(double(k) * kEmptyScaleUnit); });
}

int HoverIndex(QPoint cursor, int width, int chartHeight, int step, int shownCount) {
    if (step <= 0) return -1;
    const bool inside = cursor.x() >= kAxisLeft && cursor.x() < width - kAxisRightMargin &&
                        cursor.y() >= kAxisTop && cursor.y() < chartHeight - kAxisBottomMargin;
    if (!inside) return -1;
    const int along = cursor.x() - kAxisLeft;
    int index = along / step;
    if (along % step > step / 2) ++index;
    return index < shownCount ? index : -1;
}

QString ChangeText(int value, int previous) {
    const std::int64_t diff = std::int64_t(value) - previous;
    const QChar sign = diff < 0 ? QLatin1Char('-') : QLatin1Char('+');
    const QString change =
        QStringLiteral("，较上一日期%1%2").arg(sign).arg(diff < 0 ? -diff : diff);
    if (previous == 0) return change;
    const double percent = std::fabs((double(value) / previous - 1) * 100);
    return change + QStringLiteral("(%1%2%)").arg(sign).arg(percent, 0, 'f', 2);
}

bool SegmentFalls(int y, int previousY) { return y > previousY; }

QString DateLabel(const QString& date) { return date.right(5); }

}  // namespace tolvane
