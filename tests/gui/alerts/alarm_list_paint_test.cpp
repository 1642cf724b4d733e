// Pixels of the painted alert list (offscreen platform).
#include "alarm_list_fixture.h"
#include "gui/alerts/alarm_list_painter.h"
#include "gui/list/list_font.h"

#include <QColor>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <ostream>
#include <string_view>
#include <vector>

// Readable failures for corner comparisons.
inline void PrintTo(const QPoint& p, std::ostream* os) {
    *os << "(" << p.x() << ", " << p.y() << ")";
}

namespace tolvane::test {
namespace {

using AlarmListPaint = AlarmListFixture;

const QColor kBlack(0, 0, 0);
const QColor kGrey(12, 12, 12);
const QColor kYellow(255, 255, 0);

QColor At(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }

::testing::AssertionResult HasColour(const QImage& image, int x, int y, const QColor& want) {
    const QColor got = At(image, x, y);
    if (got == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is (" << got.red() << ", " << got.green() << ", "
           << got.blue() << "), want (" << want.red() << ", " << want.green() << ", " << want.blue()
           << ")";
}

struct TextInk {
    int red = 0;     // pixels that are clearly the first category's red
    int yellow = 0;  // pixels that are clearly the other category's yellow
};

TextInk InkIn(const QImage& image, const QRect& area) {
    TextInk ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = At(image, x, y);
            if (c.red() >= 200 && c.blue() <= 60) {
                if (c.green() <= 60) ++ink.red;
                if (c.green() >= 200) ++ink.yellow;
            }
        }
    }
    return ink;
}

TEST(CandleX, TruncatesTowardZero) {
    const std::pair<float, int> cases[] = {
        {0.0f, 370},  {1.0f, 375},   {1.01f, 375},     {12.0f, 430},
        {10.0f, 420}, {-10.0f, 320}, {-74.1f, 0},      {-74.3f, -1},
        {0.19f, 370}, {-0.19f, 369}, {1e30f, 1000000}, {-1e30f, -1000000},
    };
    for (const auto& [value, x] : cases) EXPECT_EQ(CandleX(value), x) << value;
}

TEST_F(AlarmListPaint, EmptyListIsAllBlack) {
    const QImage image = Grab();
    ASSERT_EQ(image.size(), QSize(kClientWidth, kClientHeight));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) ASSERT_TRUE(HasColour(image, x, y, kBlack));
    }
}

TEST_F(AlarmListPaint, RowsKeepTheirShadeWhileScrolling) {
    AddRows(10);
    for (int pos : {0, 20, 47, 100, 163, 280}) {
        ScrollTo(pos);
        const QImage image = Grab();
        for (int y = 0; y < kClientHeight; ++y) {
            const int content = y + pos;
            const bool separator = content % 48 == 47;
            const bool odd = (content / 48) % 2 == 1;
            ASSERT_TRUE(HasColour(image, 10, y, (!separator && odd) ? kGrey : kBlack))
                << "pos " << pos << " y " << y;
        }
    }
}

TEST_F(AlarmListPaint, AFullListKeepsEachRowsShadeAsItMovesOn) {
    const std::vector<std::string_view> day(kMaxAlerts, "{}");
    AddAlarms(day);
    ASSERT_EQ(list.rowCount(), kMaxAlerts);
    // Scrolled to the end: the newest row is the bottom band, the one before it above.
    const int bottomBand = kClientHeight - 40;
    const int bandAbove = bottomBand - kAlarmRowHeight;
    const QImage before = Grab();
    const QColor newest = At(before, 10, bottomBand);
    EXPECT_NE(At(before, 10, bandAbove), newest);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        AddAlarm("{}");  // the oldest row is dropped
        ASSERT_EQ(list.rowCount(), kMaxAlerts);
        const QImage after = Grab();
        // The row that was newest moved up a band and kept its shade.
        EXPECT_TRUE(HasColour(after, 10, bandAbove - (i - 1) * kAlarmRowHeight, newest));
        EXPECT_TRUE(HasColour(after, 10, bottomBand,
                              i % 2 == 0 ? newest : (newest == kGrey ? kBlack : kGrey)));
    }
}

TEST_F(AlarmListPaint, TextColourFollowsTheCategory) {
    const std::pair<const char*, bool> rows[] = {
        {R"({"ct":"1","co":"888888"})", true},
        {R"({"ct":"01","co":"888888"})", false},
        {R"({"co":"888888"})", false},
        {R"({"ct":1,"co":"888888"})", true},
    };
    for (const auto& [row, red] : rows) AddAlarm(row);
    const QImage image = Grab();
    for (int r = 0; r < 4; ++r) {
        // The "co" cell: x from 90, top 4 pixels into the row.
        const TextInk ink = InkIn(image, QRect(90, 48 * r + 4, 80, 20));
        if (rows[r].second) {
            EXPECT_GT(ink.red, 0) << "row " << r;
            EXPECT_EQ(ink.yellow, 0) << "row " << r;
        } else {
            EXPECT_GT(ink.yellow, 0) << "row " << r;
            EXPECT_EQ(ink.red, 0) << "row " << r;
        }
    }
}

TEST_F(AlarmListPaint, TextsStandInTheirColumns) {
    AddAlarm(R"({"ti":"0931","co":"600000","na":"AB","no":1234,"ra":"1.5","in":"x",)"
             R"("tp":"T"})");
    const QImage image = Grab();
    // Each cell has ink to the right of its x and below its top; the gaps
    // before the first column and between the rows of cells stay empty.
    const QRect cells[] = {QRect(5, 15, 60, 16),   QRect(90, 4, 60, 16),  QRect(90, 26, 20, 16),
                           QRect(175, 15, 50, 16), QRect(235, 4, 40, 16), QRect(235, 26, 10, 16),
                           QRect(320, 4, 15, 16)};
    for (const QRect& cell : cells) EXPECT_GT(InkIn(image, cell).yellow, 0) << cell.x();
    EXPECT_EQ(InkIn(image, QRect(0, 0, 5, 47)).yellow, 0);
    EXPECT_EQ(InkIn(image, QRect(90, 0, 100, 4)).yellow, 0);
}

// Top-left corner of the ink in area (-1, -1 when there is none).
QPoint InkCorner(const QImage& image, const QRect& area) {
    int left = -1;
    int top = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (At(image, x, y) == kBlack) continue;
            if (top < 0) top = y;
            if (left < 0 || x < left) left = x;
        }
    }
    return QPoint(left, top);
}

TEST_F(AlarmListPaint, TextCellsHaveTheirTopLeftCornerAtTheirPlace) {
    AddAlarm(R"({"ti":"H","co":"H","na":"H","no":0,"ra":"H","in":"H","tp":"H"})");
    const QImage image = Grab();
    const QFontMetrics metrics(PaintedListFont());
    struct Cell {
        int x;
        int dy;
        const char* text;
    };
    const Cell cells[] = {{5, 15, "H"},   {90, 4, "H"},   {90, 26, "H"}, {175, 15, "0.00"},
                          {235, 4, "H%"}, {235, 26, "H"}, {320, 4, "H"}};
    for (const Cell& c : cells) {
        // Where the text's ink starts in a cell of its own, drawn the same way
        // (the glyphs are bitmaps, so font metrics can be a pixel off).
        QImage alone(100, 40, QImage::Format_RGB32);
        alone.fill(kBlack);
        {
            QPainter p(&alone);
            p.setFont(PaintedListFont());
            p.setPen(kYellow);
            p.drawText(QPoint(10, 10 + metrics.ascent()), QString::fromLatin1(c.text));
        }
        const QPoint inkAlone = InkCorner(alone, alone.rect()) - QPoint(10, 10);
        ASSERT_GE(inkAlone.x(), 0);
        const QPoint expected(c.x + inkAlone.x(), c.dy + inkAlone.y());
        // From just above the cell to its foot: clear of the cell above or below.
        const QRect area(c.x - 4, c.dy - 2, metrics.horizontalAdvance(c.text) + 8,
                         metrics.height());
        EXPECT_EQ(InkCorner(image, area), expected) << c.x << ", " << c.dy;
    }
}

TEST_F(AlarmListPaint, TextBackgroundIsOpaque) {
    // "tp" is drawn after "ra": its cell hides the part of a long "ra" under it.
    const std::string longChange = std::string(30, 'W');
    AddAlarm(R"({"ra":")" + longChange + R"("})");
    AddAlarm(R"({"ra":")" + longChange + R"(","tp":"...."})");
    const QImage image = Grab();
    const int dotsWidth = QFontMetrics(PaintedListFont()).horizontalAdvance("....");
    ASSERT_GT(dotsWidth, 4);
    // Upper part of the cell: the dots have no ink there.
    const int height = QFontMetrics(PaintedListFont()).ascent() / 2;
    const TextInk without = InkIn(image, QRect(320, 4, dotsWidth - 1, height));
    const TextInk with = InkIn(image, QRect(320, 48 + 4, dotsWidth - 1, height));
    EXPECT_GT(without.yellow, 0);
    EXPECT_EQ(with.yellow, 0);
}

TEST_F(AlarmListPaint, TextNeverCoversTheRowSeparator) {
    // Descenders of the lower texts reach below the band with tall fonts.
    const char* row = R"({"ti":"gjpqy","na":"gjpqy","in":"gjpqy","no":"-99999","tp":"gjpqy"})";
    AddAlarm(row);
    AddAlarm(row);
    const QImage image = Grab();
    for (int x = 0; x < kClientWidth; ++x) {
        ASSERT_TRUE(HasColour(image, x, 47, kBlack)) << x;
        ASSERT_TRUE(HasColour(image, x, 95, kBlack)) << x;
    }
    // Nothing of the last row below its band either.
    EXPECT_EQ(InkCorner(image, QRect(0, 96, kClientWidth, kClientHeight - 96)), QPoint(-1, -1));
}

TEST_F(AlarmListPaint, TheTwoTextLinesOfARowKeepApart) {
    // A Song face whose character cell is the rows' 16 pixels: ascent 14, descent 2.
    const QFontInfo info(PaintedListFont());
    EXPECT_TRUE(info.family() == "SimSun" || info.family() == "宋体" ||
                info.family() == "AR PL UMing CN")
        << info.family().toStdString();
    const QFontMetrics metrics(PaintedListFont());
    EXPECT_EQ(metrics.height(), 16);
    EXPECT_EQ(metrics.ascent(), 14);

    // Upper texts stand at y 4, lower ones at y 26: with descenders and tall
    // Chinese characters on both lines, rows 20 to 25 stay clear between them.
    AddAlarm(R"({"co":"gjpqy盘","na":"ÁÉ股票","ra":"gjpqy%","in":"ÉÀ新高","tp":"gjpqy涨停"})");
    const QImage image = Grab();
    EXPECT_NE(InkCorner(image, QRect(90, 4, 60, 16)), QPoint(-1, -1));   // the code is there
    EXPECT_NE(InkCorner(image, QRect(90, 26, 60, 16)), QPoint(-1, -1));  // and the name
    EXPECT_EQ(InkCorner(image, QRect(80, 20, 90, 6)), QPoint(-1, -1));   // code over name
    EXPECT_EQ(InkCorner(image, QRect(235, 20, 80, 6)), QPoint(-1, -1));  // change over info
}

TEST_F(AlarmListPaint, EqualPixelsCountAsRising) {
    AddAlarm(R"({"op":1.01,"cl":1.00,"av":1.0})");  // both at x = 375
    const QImage image = Grab();
    for (int y = 31; y <= 41; ++y) EXPECT_TRUE(HasColour(image, 375, y, kYellow)) << y;
    EXPECT_TRUE(HasColour(image, 375, 30, kBlack));
    EXPECT_TRUE(HasColour(image, 375, 42, kBlack));
    EXPECT_TRUE(HasColour(image, 374, 35, kBlack));  // no body
    EXPECT_TRUE(HasColour(image, 376, 35, kBlack));
    // The reference lines, 29 to 43.
    for (int y : {29, 36, 43}) {
        EXPECT_TRUE(HasColour(image, 370, y, QColor(100, 100, 100))) << y;
        EXPECT_TRUE(HasColour(image, 420, y, QColor(100, 0, 0))) << y;
        EXPECT_TRUE(HasColour(image, 320, y, QColor(0, 100, 100))) << y;
    }
    for (int x : {320, 370, 420}) {
        EXPECT_TRUE(HasColour(image, x, 28, kBlack)) << x;
        EXPECT_TRUE(HasColour(image, x, 44, kBlack)) << x;
        EXPECT_TRUE(HasColour(image, x + 1, 36, kBlack)) << x;
    }
}

TEST_F(AlarmListPaint, RisingBodyBeyondThePlusTenLine) {
    AddAlarm("{}");
    AddAlarm(R"({"op":0,"cl":12,"hi":12,"lo":0,"av":0})");  // odd row: grey
    const QImage image = Grab();
    const QColor body(255, 84, 84);
    const int y0 = 48;
    EXPECT_TRUE(HasColour(image, 429, y0 + 35, body));
    EXPECT_TRUE(HasColour(image, 430, y0 + 35, kGrey));
    EXPECT_TRUE(HasColour(image, 420, y0 + 35, body));  // covers the +10 line
    EXPECT_TRUE(HasColour(image, 420, y0 + 30, QColor(100, 0, 0)));
    EXPECT_TRUE(HasColour(image, 400, y0 + 31, body));
    EXPECT_TRUE(HasColour(image, 400, y0 + 41, body));
    EXPECT_TRUE(HasColour(image, 400, y0 + 42, kGrey));
    EXPECT_TRUE(HasColour(image, 371, y0 + 35, body));
    EXPECT_TRUE(HasColour(image, 370, y0 + 35, kYellow));  // marker over body and zero line
    EXPECT_TRUE(HasColour(image, 429, y0 + 36, body));     // wick
    EXPECT_TRUE(HasColour(image, 430, y0 + 36, kGrey));
}

TEST_F(AlarmListPaint, FallingCandle) {
    AddAlarm(R"({"op":"2","cl":"-2","hi":"3","lo":"-3","av":"0.4"})");
    const QImage image = Grab();
    const QColor body(84, 255, 255);
    EXPECT_TRUE(HasColour(image, 360, 35, body));
    EXPECT_TRUE(HasColour(image, 379, 35, body));
    EXPECT_TRUE(HasColour(image, 380, 35, kBlack));
    EXPECT_TRUE(HasColour(image, 359, 35, kBlack));
    EXPECT_TRUE(HasColour(image, 355, 36, body));  // wick from 355 to 384
    EXPECT_TRUE(HasColour(image, 384, 36, body));
    EXPECT_TRUE(HasColour(image, 385, 36, kBlack));
    EXPECT_TRUE(HasColour(image, 355, 35, kBlack));
    EXPECT_TRUE(HasColour(image, 372, 35, QColor(255, 0, 255)));  // marker at x(0.4)
}

TEST_F(AlarmListPaint, UnreadableRowDrawsOnlyTheMarkerOverTheZeroLine) {
    AddAlarm("not json at all");
    const QImage image = Grab();
    EXPECT_TRUE(HasColour(image, 370, 31, kYellow));
    EXPECT_TRUE(HasColour(image, 370, 41, kYellow));
    EXPECT_TRUE(HasColour(image, 370, 29, QColor(100, 100, 100)));
    EXPECT_TRUE(HasColour(image, 371, 36, kBlack));
    EXPECT_TRUE(HasColour(image, 369, 36, kBlack));
}

TEST_F(AlarmListPaint, SelectionLineAtTheBottomOfTheRow) {
    AddRows(10);
    list.setSelectedRow(1);
    for (int pos : {0, 20}) {
        ScrollTo(pos);
        const QImage image = Grab();
        const int line = 95 - pos;
        for (int x : {0, 10, 250, kClientWidth - 1}) {
            EXPECT_TRUE(HasColour(image, x, line, kYellow)) << "pos " << pos << " x " << x;
            EXPECT_TRUE(HasColour(image, x, line - 1, kGrey)) << "pos " << pos << " x " << x;
        }
        EXPECT_TRUE(HasColour(image, 10, 47 - pos, kBlack)) << pos;  // row 0 not selected
        EXPECT_TRUE(HasColour(image, 10, 143 - pos, kBlack)) << pos;
    }
}

TEST_F(AlarmListPaint, NewAlertWhileScrolledUpIsPaintedAtTheBottom) {
    AddRows(10, R"({"co":"888888"})");
    ScrollTo(0);
    AddAlarm(R"({"co":"888888","ct":"1"})");
    const QImage image = Grab();
    // 11 rows, the view at 328: the newest row's band starts at 480 - 328.
    const int top = 480 - list.scrollPos();
    EXPECT_GT(InkIn(image, QRect(90, top + 4, 80, 20)).red, 0);
    EXPECT_EQ(InkIn(image, QRect(90, 0, 80, top)).red, 0);
}

}  // namespace
}  // namespace tolvane::test

namespace tolvane::test {
namespace {

TEST_F(AlarmListPaint, ServerTextsWithLineBreaksAndTabsArePaintedOnTheirOneLine) {
    // Each pair must paint alike: a control character is a space on screen,
    // never a new line running into the row below or a jump to another column.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"co":"600000","na":"浦发\n000001\t假名","tp":"涨停"})",
         R"({"co":"600000","na":"浦发 000001 假名","tp":"涨停"})"},
        {R"({"co":"600000\r\n","na":"浦发","in":"a\tb","tp":"x\ny"})",
         R"({"co":"600000  ","na":"浦发","in":"a b","tp":"x y"})"},
    };
    for (const auto& [odd, plain] : cases) {
        SCOPED_TRACE(odd);
        ClearAll();
        AddAlarm(odd);
        AddAlarm("{}");
        const QImage oddImage = Grab();
        ClearAll();
        AddAlarm(plain);
        AddAlarm("{}");
        EXPECT_EQ(oddImage, Grab());
    }
}

}  // namespace
}  // namespace tolvane::test
