// The pixel scrolling shared by the painted lists.
#include "gui/list/list_scroll.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

#include <ostream>
#include <string>
#include <utility>

namespace tolvane::test {
namespace {

// Checks list scrolling from the arithmetic up to the widget. CalcScrollPos turns a range and a
// request code into a new top position, SetScrollInfo and ReadScrollInfo carry such a range to and
// from a QScrollBar, and ApplyScrollCode moves a bar by a code. ListScrollBar translates Qt's
// slider actions into the same codes, and HitTestRow finds the row at a scrolled position. The
// content's max is inclusive, so the highest top position is max - page + 1, which is also what
// the bar holds as its maximum.
struct ScrollCase {
    const char* name;
    ScrollInfo info;  // min, max, page, pos, track
    int code;
    int expected;
};

// GoogleTest finds this through the argument's namespace and uses it to describe a failing case,
// so it must stay in the same namespace as ScrollCase.
void PrintTo(const ScrollCase& c, std::ostream* os) {
    *os << "min " << c.info.min << ", max " << c.info.max << ", page " << c.info.page << ", pos "
        << c.info.pos << ", track " << c.info.track << ", code " << c.code << " gives "
        << c.expected;
}

class CalcScrollPosTest : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(CalcScrollPosTest, GivesTheNewPosition) {
    const ScrollCase& c = GetParam();
    EXPECT_EQ(CalcScrollPos(c.info, c.code), c.expected);
}

// 1000 pixels of content, a 200-pixel window at 300, thumb dragged to 450:
// the highest top position is 800.
constexpr ScrollInfo kMiddle{0, 999, 200, 300, 450};
// Away from a drag, track equals pos, as in this and the next three.
constexpr ScrollInfo kTop{0, 999, 200, 0, 0};
constexpr ScrollInfo kBottom{0, 999, 200, 800, 800};
// Less than a page from the top: 150 - 200 = -50 has to stop at 0. Likewise the next one, where
// 700 + 200 = 900 has to stop at 800.
constexpr ScrollInfo kNearTop{0, 999, 200, 150, 150};
constexpr ScrollInfo kNearBottom{0, 999, 200, 700, 700};
// 96 pixels of content in a 300-pixel window: the highest top is below min.
constexpr ScrollInfo kShort{0, 95, 300, 0, 0};
// A range that does not start at 0 shows that the lower limit is min: a page up from 12 gives -38
// and stops at 10. The highest top position is 109 - 50 + 1 = 60.
constexpr ScrollInfo kOffset{10, 109, 50, 12, 40};

// The result -1 means that the code asks for no move, as for 4, 8 and unknown codes. With short
// content the downward moves stop at 95 - 300 + 1 = -204, below min, so a caller must not take
// each result as a valid position. The names become part of the test names and must be unique,
// with letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Codes, CalcScrollPosTest,
    ::testing::Values(
        ScrollCase{"LineUp", kMiddle, 0, 299}, ScrollCase{"LineDown", kMiddle, 1, 301},
        ScrollCase{"PageUp", kMiddle, 2, 100}, ScrollCase{"PageDown", kMiddle, 3, 500},
        ScrollCase{"ThumbReleased", kMiddle, 4, -1}, ScrollCase{"ThumbTrack", kMiddle, 5, 450},
        ScrollCase{"Top", kMiddle, 6, 0}, ScrollCase{"Bottom", kMiddle, 7, 800},
        ScrollCase{"EndScroll", kMiddle, 8, -1}, ScrollCase{"Unknown9", kMiddle, 9, -1},
        ScrollCase{"UnknownNegative", kMiddle, -1, -1}, ScrollCase{"LineUpAtTop", kTop, 0, 0},
        ScrollCase{"LineDownAtBottom", kBottom, 1, 800},
        ScrollCase{"PageUpNearTop", kNearTop, 2, 0},
        ScrollCase{"PageDownNearBottom", kNearBottom, 3, 800},
        ScrollCase{"ShortLineDown", kShort, 1, -204}, ScrollCase{"ShortPageDown", kShort, 3, -204},
        ScrollCase{"ShortBottom", kShort, 7, -204}, ScrollCase{"ShortPageUp", kShort, 2, 0},
        ScrollCase{"OffsetPageUp", kOffset, 2, 10}, ScrollCase{"OffsetTop", kOffset, 6, 10},
        ScrollCase{"OffsetBottom", kOffset, 7, 60}, ScrollCase{"OffsetTrack", kOffset, 5, 40}),
    [](const ::testing::TestParamInfo<ScrollCase>& info) { return std::string(info.param.name); });

TEST(ScrollBarMapping, SetAndReadBack) {
    QScrollBar bar(Qt::Vertical);
    SetScrollInfo(bar, 0, 999, 200, 5000);
    EXPECT_EQ(bar.minimum(), 0);
    EXPECT_EQ(bar.maximum(), 800);
    EXPECT_EQ(bar.pageStep(), 200);
    EXPECT_EQ(bar.singleStep(), 1);
    EXPECT_EQ(bar.value(), 800);  // clamped to the highest top position
    // Reading reverses the sum: 800 + 200 - 1 = 999.
    const ScrollInfo info = ReadScrollInfo(bar);
    EXPECT_EQ(info.min, 0);
    EXPECT_EQ(info.max, 999);
    EXPECT_EQ(info.page, 200);
    EXPECT_EQ(info.pos, 800);
    EXPECT_EQ(info.track, 800);
}

// The bar's maximum cannot express content shorter than the page: it stops at 0, and reading back
// from it alone would give 0 + 300 - 1 = 299. The true extent of 95 therefore has to survive
// beside the bar, and with a page of 40 it gives 95 - 40 + 1 = 56.
TEST(ScrollBarMapping, ShortContentKeepsItsExtent) {
    QScrollBar bar(Qt::Vertical);
    SetScrollInfo(bar, 0, 95, 300, 95);
    EXPECT_EQ(bar.maximum(), 0);
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(ReadScrollInfo(bar).max, 95);
    // A smaller page later (the window shrank) must use the real extent.
    const ScrollInfo info = ReadScrollInfo(bar);
    SetScrollInfo(bar, info.min, info.max, 40, info.pos);
    EXPECT_EQ(bar.maximum(), 56);
}

TEST(ScrollBarMapping, RangeChangedDirectlyIsReadFromTheBar) {
    QScrollBar bar(Qt::Vertical);
    SetScrollInfo(bar, 0, 95, 300, 0);
    // Once the range is set past SetScrollInfo, the remembered 95 no longer applies, and the
    // extent follows from the bar: 500 + 300 - 1 = 799.
    bar.setRange(0, 500);
    EXPECT_EQ(ReadScrollInfo(bar).max, 799);
}

struct ApplyCase {
    int startPos;
    int code;
    int endPos;
    bool moved;
};

// The return value tells whether the position really changed. It is false for codes that ask for
// no move, and also for moves against a limit, such as a line down at 800.
TEST(ApplyScrollCode, MovesTheBarAndReportsAChange) {
    const ApplyCase cases[] = {
        {300, 0, 299, true},  {300, 1, 301, true},  {300, 2, 100, true},  {300, 3, 500, true},
        {300, 4, 300, false}, {300, 6, 0, true},    {300, 7, 800, true},  {300, 8, 300, false},
        {0, 0, 0, false},     {800, 1, 800, false}, {800, 3, 800, false}, {0, 6, 0, false},
    };
    for (const ApplyCase& c : cases) {
        QScrollBar bar(Qt::Vertical);
        SetScrollInfo(bar, 0, 999, 200, c.startPos);
        EXPECT_EQ(ApplyScrollCode(bar, c.code), c.moved) << c.startPos << " code " << c.code;
        EXPECT_EQ(bar.value(), c.endPos) << c.startPos << " code " << c.code;
    }
}

// CalcScrollPos gives -204 for codes 1, 3 and 7 with this content, yet the bar has to stay at 0
// and report no move.
TEST(ApplyScrollCode, ShortContentStaysAtTheTop) {
    QScrollBar bar(Qt::Vertical);
    SetScrollInfo(bar, 0, 95, 300, 0);
    for (int code = 0; code <= 8; ++code) {
        EXPECT_FALSE(ApplyScrollCode(bar, code)) << code;
        EXPECT_EQ(bar.value(), 0) << code;
    }
}

struct HitCase {
    int y;
    int pos;
    int rowHeight;
    int count;
    int expected;
};

// The row is (y + pos) / rowHeight: y 10 scrolled by 100 gives 110 / 48 = 2. Position 144 would be
// row 3 of 3, so it gives -1. A negative y is above the list and gives -1 even where the sum, here
// 99, would land on a row.
TEST(HitTestRow, RowUnderTheCursor) {
    const HitCase cases[] = {
        {0, 0, 48, 3, 0},     {47, 0, 48, 3, 0},  {48, 0, 48, 3, 1},   {143, 0, 48, 3, 2},
        {144, 0, 48, 3, -1},  {10, 0, 48, 0, -1}, {10, 100, 48, 3, 2}, {0, 96, 48, 3, 2},
        {-1, 100, 48, 3, -1}, {23, 0, 24, 2, 0},  {24, 0, 24, 2, 1},   {48, 0, 24, 2, -1},
    };
    for (const HitCase& c : cases) {
        EXPECT_EQ(HitTestRow(c.y, c.pos, c.rowHeight, c.count), c.expected)
            << "y " << c.y << " pos " << c.pos << " height " << c.rowHeight << " rows " << c.count;
    }
}

TEST(ListScrollBar, ActionsBecomeRequestCodes) {
    const std::pair<int, int> cases[] = {
        {QAbstractSlider::SliderSingleStepSub, 0}, {QAbstractSlider::SliderSingleStepAdd, 1},
        {QAbstractSlider::SliderPageStepSub, 2},   {QAbstractSlider::SliderPageStepAdd, 3},
        {QAbstractSlider::SliderMove, 5},          {QAbstractSlider::SliderToMinimum, 6},
        {QAbstractSlider::SliderToMaximum, 7},     {QAbstractSlider::SliderNoAction, -1},
    };
    for (const auto& [action, code] : cases) {
        EXPECT_EQ(ListScrollBar::CodeForAction(action), code) << action;
    }
}

// Qt announces a slider action after the slider has moved but before its value follows, so a
// handler that reads the bar sees 300 as pos and 450 as track.
TEST(ListScrollBar, RequestSeesTheOldPositionAndTheNewTrack) {
    ListScrollBar bar;
    SetScrollInfo(bar, 0, 999, 200, 300);
    ScrollInfo seen;
    // Starts at -2 because -1 is already the code for no action.
    int seenCode = -2;
    QObject::connect(&bar, &ListScrollBar::scrollRequest, [&](int code) {
        seenCode = code;
        seen = ReadScrollInfo(bar);
    });
    bar.setSliderDown(true);
    bar.setSliderPosition(450);
    EXPECT_EQ(seenCode, kScrollThumbTrack);
    EXPECT_EQ(seen.pos, 300);
    EXPECT_EQ(seen.track, 450);

    // Created after the drag, so it counts the release alone, which must send exactly one request.
    // The handler above runs again for it and overwrites seen, which is why those values are
    // checked first.
    QSignalSpy spy(&bar, &ListScrollBar::scrollRequest);
    bar.setSliderDown(false);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), kScrollThumbPosition);
}

}  // namespace
}  // namespace tolvane::test
