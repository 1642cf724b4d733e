// The fund chart as drawn: colours of the axes, points and segments, the
// empty picture, and what the hovered record's line says.
#include "gui/fund/fund_chart_painter.h"
#include "core/fund/chart_geometry.h"
#include "core/fund/fund_journal.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>

#include <optional>

namespace tolvane::test {
namespace {

const QColor kYellow(255, 255, 0), kMagenta(255, 0, 255), kRed(255, 0, 0), kCyan(0, 255, 255),
    kGrey(120, 120, 120), kTag(200, 200, 0), kSummary(200, 200, 200), kLabel(220, 220, 0);

struct Drawn {
    QImage image;
    FundChartHover hover;
};

Drawn Draw(const FundJournal& journal, int width, int chartHeight, int firstVisible = 0,
           std::optional<QPoint> cursor = std::nullopt) {
    Drawn d{QImage(width, chartHeight, QImage::Format_RGB32), {}};
    d.image.fill(Qt::darkGreen);  // anything the chart leaves unpainted shows
    QPainter p(&d.image);
    d.hover = PaintFundChart(p, journal, {width, chartHeight, firstVisible, cursor});
    return d;
}

int Count(const QImage& image, const QRect& rect, const QColor& colour) {
    int n = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixelColor(x, y) == colour) ++n;
    return n;
}

FundJournal Journal(const std::vector<int>& values) {
    FundJournal journal;
    for (std::size_t i = 0; i < values.size(); ++i)
        journal.AddRecord(QStringLiteral("2024-%1-%2")
                              .arg(1 + int(i) / 28, 2, 10, QLatin1Char('0'))
                              .arg(1 + int(i) % 28, 2, 10, QLatin1Char('0')),
                          values[i], QStringLiteral("无"));
    return journal;
}

TEST(FundChartPainterTest, AnEmptyJournalShowsAxesScaleAndGridOnly) {
    const Drawn d = Draw(FundJournal(), 1180, 650);
    EXPECT_EQ(Count(d.image, d.image.rect(), Qt::darkGreen), 0);  // all of it painted
    EXPECT_EQ(d.image.pixelColor(80, 300), kYellow);              // y axis
    EXPECT_EQ(d.image.pixelColor(600, 550), kYellow);             // x axis
    EXPECT_EQ(d.image.pixelColor(1119, 550), kYellow);
    EXPECT_NE(d.image.pixelColor(1121, 550), kYellow);
    EXPECT_EQ(Count(d.image, d.image.rect(), kMagenta), 0);
    EXPECT_GT(Count(d.image, QRect(0, 15, 1180, 40), kYellow), 50);  // the default title
    // Labels 20000, 40000 … beside the grid lines; none on the summary's place.
    EXPECT_GT(Count(d.image, QRect(0, 500 - 8, 76, 16), kLabel), 10);
    EXPECT_EQ(Count(d.image, QRect(60, 50, 1090, 20), kSummary), 0);
    EXPECT_TRUE(d.hover.date.isEmpty());
}

TEST(FundChartPainterTest, PointsSitOnTheScaleWithRisingRedAndFallingCyanSegments) {
    // 100, 102, 101 on Hc = 700: base 90, unit 2; 100 at y 350.
    const FundJournal journal = Journal({100, 102, 101});
    const Drawn d = Draw(journal, 1180, 700);
    const ValueScale scale = ScaleFor({100, 102, 101}, 700);
    ASSERT_EQ(PointY(100, scale, 700), 350);
    const QPoint points[] = {
        {80, 350}, {160, PointY(102, scale, 700)}, {240, PointY(101, scale, 700)}};
    for (const QPoint& p : points) {
        SCOPED_TRACE(p.x());
        EXPECT_EQ(Count(d.image, QRect(p.x() - 3, p.y() - 3, 6, 6), kMagenta), 36);
    }
    // The segment up to 102 is red, the one down to 101 cyan.
    const QPoint up = (points[0] + points[1]) / 2, down = (points[1] + points[2]) / 2;
    EXPECT_GT(Count(d.image, QRect(up - QPoint(2, 2), QSize(5, 5)), kRed), 3);
    EXPECT_EQ(Count(d.image, QRect(up - QPoint(2, 2), QSize(5, 5)), kCyan), 0);
    EXPECT_GT(Count(d.image, QRect(down - QPoint(2, 2), QSize(5, 5)), kCyan), 3);
    EXPECT_EQ(Count(d.image, QRect(down - QPoint(2, 2), QSize(5, 5)), kRed), 0);
    // Month and day under each point, and the summary of the journal.
    EXPECT_GT(Count(d.image, QRect(160 - 8, 610, 20, 50), QColor(230, 230, 230)), 10);
    EXPECT_GT(Count(d.image, QRect(60, 50, 1090, 20), kSummary), 20);
}

TEST(FundChartPainterTest, HoverDrawsTheCrosshairAndTellsTheChange) {
    const FundJournal journal = Journal({100, 90, 90});
    const ValueScale scale = ScaleFor({100, 90, 90}, 700);
    const int y1 = PointY(90, scale, 700);
    // Exactly half a step right of the second point still hovers it.
    const Drawn d = Draw(journal, 1180, 700, 0, QPoint(160 + 40, 200));
    EXPECT_EQ(d.hover.date, "2024-01-02");
    EXPECT_EQ(d.hover.line, "日期：2024-01-02  资金总值：90，较上一日期-10(-10.00%)  备注：无");
    EXPECT_EQ(d.image.pixelColor(1000, y1), kGrey);  // across at the point's height
    EXPECT_EQ(d.image.pixelColor(160, 100), kGrey);  // up through the point
    EXPECT_EQ(d.image.pixelColor(5, y1), kTag);
    EXPECT_GT(Count(d.image, QRect(40, 670, 1100, 30), kYellow), 50);

    // One pixel further is the third point, level with the second.
    const Drawn next = Draw(journal, 1180, 700, 0, QPoint(160 + 41, 200));
    EXPECT_EQ(next.hover.line, "日期：2024-01-03  资金总值：90，较上一日期+0(+0.00%)  备注：无");
    // The first record has nothing to compare with; outside the plot nothing is hovered.
    EXPECT_EQ(Draw(journal, 1180, 700, 0, QPoint(80, 300)).hover.line,
              "日期：2024-01-01  资金总值：100  备注：无");
    EXPECT_TRUE(Draw(journal, 1180, 700, 0, QPoint(79, 300)).hover.date.isEmpty());
    EXPECT_EQ(
        Count(Draw(journal, 1180, 700, 0, QPoint(79, 300)).image, QRect(0, 0, 1180, 700), kGrey),
        0);
}

TEST(FundChartPainterTest, TheFirstShownRecordComparesWithTheOneLeftOfTheWindow) {
    // 60 records 20 px apart, 51 shown from record 8: record 8 against record 7.
    std::vector<int> values;
    for (int i = 0; i < 60; ++i) values.push_back(1000 + i * i);
    const FundJournal journal = Journal(values);
    const Drawn d = Draw(journal, 1180, 700, 8, QPoint(80, 300));
    EXPECT_EQ(d.hover.date, journal.records()[8].date);
    EXPECT_EQ(d.hover.line,
              QStringLiteral("日期：%1  资金总值：1064，较上一日期+15(+1.43%)  备注：无")
                  .arg(journal.records()[8].date));
    // The last shown point is record 58, at the right end of the shown ones.
    const ValueScale scale =
        ScaleFor(std::vector<int>(values.begin() + 8, values.begin() + 59), 700);
    EXPECT_EQ(
        Count(d.image, QRect(80 + 50 * 20 - 3, PointY(values[58], scale, 700) - 3, 6, 6), kMagenta),
        36);
}

}  // namespace
}  // namespace tolvane::test
