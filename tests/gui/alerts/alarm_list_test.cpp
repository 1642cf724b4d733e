// The alert list widget: rows, scrolling, resizing and the mouse.
#include "alarm_list_fixture.h"

#include <QSignalSpy>
#include <QTest>

namespace tolvane::test {
namespace {

using AlarmList = AlarmListFixture;

TEST_F(AlarmList, NewListIsEmpty) {
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(list.selectedRow(), -1);
    EXPECT_EQ(list.contentHeight(), 0);
    EXPECT_EQ(list.scrollPos(), 0);
    EXPECT_EQ(list.scrollBar()->minimum(), 0);
    EXPECT_EQ(list.scrollBar()->maximum(), 0);
    // Row 0 does not exist yet: asking for a row outside the list gives an empty text instead of
    // failing.
    EXPECT_EQ(list.rowText(0), "");
}

// Rows are not merged by their text: the same alert appended twice stands as rows 0 and 1.
TEST_F(AlarmList, FirstRowAndDuplicates) {
    const char* text = R"({"co":"600000"})";
    AddAlarm(text);
    EXPECT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.rowText(0), text);
    EXPECT_EQ(list.contentHeight(), 48);
    EXPECT_EQ(list.selectedRow(), -1);
    EXPECT_EQ(list.scrollPos(), 0);
    AddAlarm(std::string(text));
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.rowText(1), text);
}

// The end is the content height less the client height, and not below 0: 5 rows give 5 * 48 - 200
// = 40, 10 rows give 280.
TEST_F(AlarmList, AddingJumpsToTheEnd) {
    AddRows(4);  // 192 pixels: still fits
    EXPECT_EQ(list.scrollPos(), 0);
    AddRows(1);  // 240 pixels: the newest row stands at the bottom edge
    EXPECT_EQ(list.scrollPos(), 240 - kClientHeight);
    AddRows(5);
    EXPECT_EQ(list.scrollPos(), 480 - kClientHeight);
    EXPECT_EQ(list.scrollBar()->pageStep(), kClientHeight);
}

// The selection is a row number, and no row is dropped from the front here, so 3 still means the
// same alert.
TEST_F(AlarmList, NewAlertWhileScrolledUpShowsTheEndAndKeepsTheSelection) {
    AddRows(10);
    list.setSelectedRow(3);
    ScrollTo(0);
    AddAlarm("{}");
    EXPECT_EQ(list.scrollPos(), 11 * 48 - kClientHeight);
    EXPECT_EQ(list.selectedRow(), 3);
}

// The selection and the scroll range refer to rows that are gone after the clear, so both must go
// back to what a new list has.
TEST_F(AlarmList, ClearAllResetsSelectionHeightAndPosition) {
    AddRows(10);
    list.setSelectedRow(7);
    ClearAll();
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(list.selectedRow(), -1);
    EXPECT_EQ(list.contentHeight(), 0);
    EXPECT_EQ(list.scrollPos(), 0);
    EXPECT_EQ(list.scrollBar()->maximum(), 0);
    AddAlarm("again");
    EXPECT_EQ(list.rowText(0), "again");
}

TEST_F(AlarmList, ScrollCodesMoveByPixelsAndPages) {
    AddRows(10);  // 480 pixels, highest top position 280
    ScrollTo(0);
    // Each step starts where the one before it ended. A page is the client height, 200, and
    // results are held within 0 and 280: 1 + 200 = 201, then 401 is cut to 280, then 280 - 200 =
    // 80. The two thumb codes leave 80 as it is, and 42 moves nothing.
    const std::pair<int, int> steps[] = {
        {kScrollLineDown, 1},    {kScrollLineDown, 2},
        {kScrollLineUp, 1},      {kScrollPageDown, 201},
        {kScrollPageDown, 280},  {kScrollPageUp, 80},
        {kScrollThumbTrack, 80}, {kScrollThumbPosition, 80},
        {kScrollBottom, 280},    {kScrollEnd, 280},
        {kScrollTop, 0},         {kScrollPageUp, 0},
        {kScrollLineUp, 0},      {42, 0},
    };
    for (const auto& [code, pos] : steps) {
        list.ApplyScrollCode(code);
        EXPECT_EQ(list.scrollPos(), pos) << "code " << code;
    }
}

TEST_F(AlarmList, ScrollBarArrowsPagesAndThumb) {
    AddRows(10);
    ScrollTo(0);
    QScrollBar* bar = list.scrollBar();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(list.scrollPos(), 1);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(list.scrollPos(), 201);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(list.scrollPos(), 1);

    // Dragging scrolls continuously; releasing does not move the list again.
    bar->setSliderDown(true);
    // 279 is one short of the end at 280, so a release that snapped to the end would show in the
    // check below.
    for (int pos : {50, 123, 279}) {
        bar->setSliderPosition(pos);
        EXPECT_EQ(list.scrollPos(), pos);
    }
    bar->setSliderDown(false);
    EXPECT_EQ(list.scrollPos(), 279);
}

// The highest top position is 480 less the client height. Growing to 300 lowers it to 180, which
// pulls the position back from 280; shrinking to 100 raises it to 380.
TEST_F(AlarmList, ResizingKeepsThePageAtTheClientHeight) {
    AddRows(10);  // at the end: 280
    list.resize(list.width(), 300);
    EXPECT_EQ(list.scrollBar()->pageStep(), 300);
    EXPECT_EQ(list.scrollPos(), 180);  // the highest top position shrank
    list.resize(list.width(), 100);
    EXPECT_EQ(list.scrollBar()->pageStep(), 100);
    EXPECT_EQ(list.scrollBar()->maximum(), 380);
}

// In the 200-pixel window the scroll range is 0, so the 96 pixels must be remembered apart from
// the range for the smaller window to get 46.
TEST_F(AlarmList, ShortContentKeepsItsExtentAcrossResizes) {
    AddRows(2);  // 96 pixels in a 200-pixel window
    list.resize(list.width(), 50);
    EXPECT_EQ(list.scrollBar()->maximum(), 96 - 50);
}

// The row is (pos + y) / 48, rounded down: 30 + 17 = 47 is still row 0, 30 + 18 = 48 is row 1, and
// 280 + 199 = 479 is the last row, 9.
struct ClickCase {
    int pos;       // scroll position before the click
    int y;         // client y of the click
    int selected;  // selection afterwards (it starts at 1)
};

TEST_F(AlarmList, LeftClickSelectsTheRowUnderTheCursor) {
    AddRows(10);
    const ClickCase cases[] = {
        {0, 0, 0},   {0, 47, 0},    {0, 48, 1},  {0, 199, 4},
        {100, 0, 2}, {280, 199, 9}, {30, 17, 0}, {30, 18, 1},
    };
    for (const ClickCase& c : cases) {
        // Set again for each case, so a click that did nothing leaves 1 and not the result of the
        // case before.
        list.setSelectedRow(1);
        ScrollTo(c.pos);
        QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(10, c.y));
        EXPECT_EQ(list.selectedRow(), c.selected) << "pos " << c.pos << " y " << c.y;
    }
}

TEST_F(AlarmList, ClickBelowTheLastRowChangesNothing) {
    AddRows(3);
    list.setSelectedRow(1);
    QSignalSpy doubles(&list, &CAlarmList::rowDoubleClicked);
    QSignalSpy menus(&list, &CAlarmList::rowContextMenu);
    // Three rows end at pixel 143, so 144 is the first y without a row.
    for (int y : {144, 150, 199}) {
        QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(10, y));
        QTest::mouseDClick(&list, Qt::LeftButton, {}, QPoint(10, y));
        QTest::mouseClick(&list, Qt::RightButton, {}, QPoint(10, y));
        EXPECT_EQ(list.selectedRow(), 1) << y;
    }
    // The scroll bar's column is not part of any row.
    QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(list.clientRect().width() + 1, 10));
    EXPECT_EQ(list.selectedRow(), 1);
    EXPECT_EQ(doubles.count(), 0);
    EXPECT_EQ(menus.count(), 0);
}

TEST_F(AlarmList, EmptyListIgnoresEveryMouseAction) {
    QSignalSpy doubles(&list, &CAlarmList::rowDoubleClicked);
    QSignalSpy menus(&list, &CAlarmList::rowContextMenu);
    for (int y : {0, 10, 100}) {
        QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(10, y));
        QTest::mouseDClick(&list, Qt::LeftButton, {}, QPoint(10, y));
        QTest::mouseClick(&list, Qt::RightButton, {}, QPoint(10, y));
    }
    EXPECT_EQ(list.selectedRow(), -1);
    EXPECT_EQ(doubles.count(), 0);
    EXPECT_EQ(menus.count(), 0);
}

TEST_F(AlarmList, DoubleClickSelectsAndReportsTheRow) {
    AddRows(10);
    ScrollTo(100);
    QSignalSpy doubles(&list, &CAlarmList::rowDoubleClicked);
    QTest::mouseDClick(&list, Qt::LeftButton, {}, QPoint(30, 60));  // content y 160: row 3
    ASSERT_EQ(doubles.count(), 1);
    EXPECT_EQ(doubles.at(0).at(0).toInt(), 3);
    EXPECT_EQ(list.selectedRow(), 3);
}

TEST_F(AlarmList, RightButtonReleaseSelectsAndAsksForTheMenu) {
    AddRows(4);
    QSignalSpy menus(&list, &CAlarmList::rowContextMenu);
    // Row 2 covers y 96 to 143. The signal carries the row and the cursor's place in screen
    // coordinates, not in those of the widget.
    QTest::mousePress(&list, Qt::RightButton, {}, QPoint(40, 100));
    EXPECT_EQ(menus.count(), 0);  // the menu belongs to the release
    QTest::mouseRelease(&list, Qt::RightButton, {}, QPoint(40, 100));
    ASSERT_EQ(menus.count(), 1);
    EXPECT_EQ(menus.at(0).at(0).toInt(), 2);
    EXPECT_EQ(menus.at(0).at(1).toPoint(), list.mapToGlobal(QPoint(40, 100)));
    EXPECT_EQ(list.selectedRow(), 2);
}

}  // namespace
}  // namespace tolvane::test
