/*
 * Draws the chart in one pass from back to front: background, grid, curve with markers and dates,
 * then the hover layer and the summary. PaintFundChart asks the geometry functions for the record
 * range, the step and the value scale; ChartPainter turns the results into drawing calls. The
 * scale comes from the shown values alone and serves both the curve and the hover. Between calls
 * nothing is kept but the turned date characters.
 */
#include "gui/fund/fund_chart_painter.h"

#include "core/fund/chart_geometry.h"
#include "gui/list/list_font.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <vector>

namespace tolvane {

namespace {

const QColor kBackground(0, 0, 0);
const QColor kAxisColour(255, 255, 0);
const QColor kTitleColour(255, 255, 0);
const QColor kGridColour(90, 90, 90);
const QColor kScaleLabelColour(220, 220, 0);
const QColor kMarkerColour(255, 0, 255);
const QColor kDateLabelColour(230, 230, 230);
const QColor kCrosshairColour(120, 120, 120);
const QColor kValueTagColour(200, 200, 0);
const QColor kValueTagTextColour(200, 0, 0);
const QColor kHoverLineColour(255, 255, 0);
const QColor kSummaryColour(200, 200, 200);

QFont ChartFont(int cell, int weight) {
    QFont font = SongFont(cell);
    font.setWeight(QFont::Weight(weight));
    return font;
}

// A date character drawn turned a quarter right, kept once made: a repaint
// on every mouse move draws hundreds of them, and turned text is slow to draw.
const QImage& TurnedCharacter(QChar c) {
    // The character alone is the key, so font and colour must stay fixed for as long as the images
    // are kept. The returned reference may go stale at the next insertion; DateLabel draws each
    // image before asking for another.
    static QHash<QChar, QImage> made;
    auto it = made.find(c);
    if (it != made.end()) return *it;
    const QFont font = ChartFont(16, 500);
    const QFontMetrics metrics(font);
    // A character without width would otherwise give a null image, which cannot be painted on.
    QImage upright(std::max(metrics.horizontalAdvance(c), 1), metrics.height(),
                   QImage::Format_ARGB32_Premultiplied);
    upright.fill(Qt::transparent);
    {
        QPainter p(&upright);
        p.setFont(font);
        p.setPen(kDateLabelColour);
        p.drawText(0, metrics.ascent(), QString(c));
    }
    return *made.insert(c, upright.transformed(QTransform().rotate(90)));
}

// Borrows the painter and leaves its pen and font changed. That state carries over, so every
// method that draws lines or text sets its own first. Later calls cover earlier ones, so
// Background has to run first.
class ChartPainter {
public:
    ChartPainter(QPainter& p, const FundChartView& view)
        : m_p(p),
          m_w(view.width),
          m_hc(view.chartHeight),
          m_axisY(view.chartHeight - kAxisBottomMargin) {}

    void Background(const QString& title) {
        m_p.fillRect(0, 0, m_w, m_hc, kBackground);
        m_p.setFont(ChartFont(30, 800));
        m_p.setPen(kTitleColour);
        m_p.drawText(QRect(0, 15, m_w, 40), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                     title);
        m_p.setPen(QPen(kAxisColour, 1));
        m_p.drawLine(kAxisLeft, kAxisTop, kAxisLeft, m_axisY);
        m_p.drawLine(kAxisLeft, m_axisY, m_w - kAxisRightMargin, m_axisY);
    }

    void GridAtHeight(int y, int label) {
        m_p.setPen(QPen(kGridColour, 1, Qt::DashDotLine));
        m_p.drawLine(kAxisLeft, y, m_w - kAxisRightMargin, y);
        m_p.setPen(QPen(kAxisColour, 1));
        m_p.drawLine(kAxisLeft, y, kAxisLeft + 5, y);
        // The 16 pixel box is centred on the line: for y 200 it covers 192 to 207.
        ScaleLabel(QRect(0, y - 8, 75, 16), label);
    }

    void GridAtX(int x) {
        m_p.setPen(QPen(kGridColour, 1, Qt::DashDotLine));
        m_p.drawLine(x, m_axisY, x, kAxisTop);
        m_p.setPen(QPen(kAxisColour, 1));
        m_p.drawLine(x, m_axisY, x, m_axisY - 5);
    }

    // Vertical grid lines every `step` pixels right of the y axis.
    void VerticalGrid(int step) {
        // A step of zero would never reach the end of the loop.
        if (step <= 0) return;
        // Stops short of the last 100 pixels. There PaintFundChart draws a line only where a point
        // stands, so both places must use the same 100.
        for (int x = kAxisLeft + step; x < m_w - 100; x += step) GridAtX(x);
    }

    // The text sits where a grid label at the axis would, because the taller box is aligned to its
    // top.
    void BaseLabel(int label) { ScaleLabel(QRect(0, m_axisY - 8, 75, 56), label); }

    void Segment(QPoint from, QPoint to) {
        // The later point goes in first; y grows downwards, so a lower value has the larger y.
        m_p.setPen(QPen(SegmentFalls(to.y(), from.y()) ? kFallingColour : kRisingColour, 2));
        m_p.drawLine(from, to);
    }

    void Marker(QPoint at) { m_p.fillRect(at.x() - 3, at.y() - 3, 6, 6, kMarkerColour); }

    // The month and day under a point, one character under the other, each
    // turned a quarter right.
    void DateLabel(int x, const QString& date) {
        // Qualified, because the method's own name hides the free function here.
        const QString text = tolvane::DateLabel(date);
        for (int k = 0; k < text.size(); ++k) {
            // Each image is as wide as the font is high. At x 100, a glyph 16 wide covers 95 to
            // 110.
            const QImage& glyph = TurnedCharacter(text.at(k));
            // Turned about the character's top left corner, which stays at
            // (x + 10, top): the character lies to the left of that point.
            m_p.drawImage(x + 10 - glyph.width() + 1, m_hc - 90 + 9 * k, glyph);
        }
    }

    void Hover(QPoint at, int value, const QString& line) {
        m_p.setPen(QPen(kCrosshairColour, 1));
        m_p.drawLine(kAxisLeft, at.y(), m_w - kAxisRightMargin, at.y());
        m_p.drawLine(at.x(), kAxisTop, at.x(), m_axisY);
        m_p.fillRect(QRect(2, at.y() - 10, 73, 20), kValueTagColour);
        m_p.setFont(ChartFont(16, 800));
        m_p.setPen(kValueTagTextColour);
        m_p.drawText(QRect(2, at.y() - 8, 73, 16), Qt::AlignRight | Qt::AlignTop,
                     QString::number(value));
        m_p.setFont(ChartFont(16, 400));
        m_p.setPen(kHoverLineColour);
        m_p.drawText(QRect(40, m_hc - 30, m_w - 80, 30), Qt::AlignLeft | Qt::AlignTop, line);
    }

    void Summary(const QString& text) {
        m_p.setFont(ChartFont(15, 600));
        m_p.setPen(kSummaryColour);
        m_p.drawText(QRect(60, 50, m_w - 90, 20), Qt::AlignRight | Qt::AlignTop, text);
    }

    int axisY() const { return m_axisY; }

private:
    void ScaleLabel(const QRect& box, int label) {
        m_p.setFont(ChartFont(16, 800));
        m_p.setPen(kScaleLabelColour);
        m_p.drawText(box, Qt::AlignRight | Qt::AlignTop, QString::number(label));
    }

    QPainter& m_p;
    int m_w;
    int m_hc;
    int m_axisY;
};

}  // namespace

FundChartHover PaintFundChart(QPainter& painter, const FundJournal& journal,
                              const FundChartView& view) {
    ChartPainter chart(painter, view);
    chart.Background(journal.title());
    const std::vector<FundRecord>& records = journal.records();

    // There are no values to scale, and front() and back() below need at least one record, so the
    // empty chart ends here.
    if (records.empty()) {
        for (const auto& [y, label] : EmptyScaleLabels(view.chartHeight))
            chart.GridAtHeight(y, label);
        chart.BaseLabel(0);
        chart.VerticalGrid(kWidestStep);
        return {};
    }

    // Adding shown.first turns an on-screen index into a journal index; the unchecked indexing
    // below relies on first + count staying within the journal.
    const ShownRecords shown = ShowRecords(view.width, int(records.size()), view.firstVisible);
    std::vector<int> values;
    for (int j = 0; j < shown.count; ++j)
        values.push_back(records[std::size_t(shown.first + j)].value);
    const ValueScale scale = ScaleFor(values, view.chartHeight);
    for (const auto& [y, label] : ScaleLabels(scale, view.chartHeight))
        chart.GridAtHeight(y, label);
    chart.BaseLabel(scale.base);
    chart.VerticalGrid(shown.step);

    QPoint previous;
    for (int j = 0; j < shown.count; ++j) {
        const FundRecord& r = records[std::size_t(shown.first + j)];
        const QPoint at(kAxisLeft + j * shown.step, PointY(r.value, scale, view.chartHeight));
        if (at.x() >= view.width - 100) chart.GridAtX(at.x());
        if (j > 0) {
            chart.Segment(previous, at);
            // The new segment has just run over part of the previous marker, so that marker is
            // drawn again on top.
            chart.Marker(previous);
        }
        chart.Marker(at);
        chart.DateLabel(at.x(), r.date);
        previous = at;
    }

    FundChartHover hovered;
    const int i = view.cursor ? HoverIndex(*view.cursor, view.width, view.chartHeight, shown.step,
                                           shown.count)
                              : -1;
    if (i >= 0) {
        const std::size_t index = std::size_t(shown.first + i);
        const FundRecord& r = records[index];
        hovered.date = r.date;
        const QPoint at(kAxisLeft + i * shown.step, PointY(r.value, scale, view.chartHeight));
        // The previous record may lie just left of the shown ones.
        const bool hasPrevious = i > 0 || shown.hasBefore;
        // The test also keeps index - 1 from wrapping round at record 0.
        const QString change =
            hasPrevious ? ChangeText(r.value, records[index - 1].value) : QString();
        // One arg call fills all the places at once, so a note containing %1 is left as typed.
        hovered.line = QStringLiteral("日期：%1  资金总值：%2%3  备注：%4")
                           .arg(r.date, QString::number(r.value), change, r.note);
        chart.Hover(at, r.value, hovered.line);
    }

    // Taken from the whole journal, whatever part of it is shown.
    const FundRecord& first = records.front();
    const FundRecord& last = records.back();
    chart.Summary(
        QStringLiteral("起始时间%1，起始资金%2，迄今%3(%4)")
            .arg(first.date, QString::number(first.value), QString::number(last.value), last.date));
    return hovered;
}

}  // namespace tolvane
