// The custom alert window: its panel built once from the cached catalogue,
// ticks in and out as "<n>" tokens, colours by kind, pixel scrolling, and
// what "确定" and "取消" do.
#include "gui/settings/percent_dlg.h"
#include "core/wire/json_text.h"
#include "gui/list/list_scroll.h"
#include "gui/platform/message_box.h"
#include "gui/settings/alarms_panel.h"
#include "window_test.h"

#include <gtest/gtest.h>
#include <json/value.h>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWheelEvent>
#include <QtGlobal>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace tolvane::test {
namespace {

// A catalogue entry with the type "0" is a heading, which has neither a kind nor a vip mark.
Json::Value Heading(const char* name, const char* describ = "") {
    Json::Value v(Json::objectValue);
    v["tp"] = "0";
    v["name"] = name;
    v["describ"] = describ;
    return v;
}

// `idx` is a Json::Value because a catalogue may give the kind as text or as a number;
// SmallCatalogue uses both.
Json::Value Item(const char* name, const Json::Value& idx, const char* vip = "0",
                 const char* describ = "") {
    Json::Value v(Json::objectValue);
    v["tp"] = "item";
    v["name"] = name;
    v["describ"] = describ;
    v["idx"] = idx;
    v["vip"] = vip;
    return v;
}

// 涨跌 | 1 快速拉升--->abc | 11 涨停 (vip) | 111 跌停 | 成交 | 5 大单
// The catalogue as the session reads it from "cfg".
std::optional<AlertCatalogue> Parsed(const Json::Value& catalogue) {
    // Goes through JSON text, so the tests cover the parser together with the window.
    return ParseAlertCatalogue(WriteCompactJson(catalogue));
}

Json::Value SmallCatalogue() {
    Json::Value c(Json::arrayValue);
    c.append(Heading("涨跌"));
    // The kinds 1, 11 and 111 contain one another, so a search that ignored the angle brackets of
    // "<1>" would tick too much.
    c.append(Item("快速拉升", "1", "0", "abc"));
    c.append(Item("涨停", 11, "1"));
    c.append(Item("跌停", "111"));
    c.append(Heading("成交"));
    c.append(Item("大单", "5"));
    return c;
}

// 12 headings and 40 items: 12 * 23 + 40 * 20 = 1076 pixels.
Json::Value TallCatalogue() {
    Json::Value c(Json::arrayValue);
    int kind = 0;
    for (int h = 0; h < 12; ++h) {
        c.append(Heading("分类"));
        // Four headings with 4 items and eight with 3 give 16 + 24 = 40 items, numbered 1 to 40.
        for (int i = 0; i < (h < 4 ? 4 : 3); ++i) c.append(Item("预警", std::to_string(++kind)));
    }
    return c;
}

// Holds the alert window, with what it sends collected in `sent`. The helpers reach into its
// panel, where items are counted in row order without the headings.
class PercentDlgTest : public WindowTest {
protected:
    CAlarms& Panel() { return *dlg.panel(); }
    // at() throws on a row that does not exist, so a panel with too few items fails the test
    // instead of reading past the end.
    QCheckBox* Box(std::size_t i) { return Panel().items().at(i); }
    std::vector<bool> Ticks() {
        std::vector<bool> ticks;
        for (QCheckBox* box : Panel().items()) ticks.push_back(box->isChecked());
        return ticks;
    }

    std::vector<std::string> sent;
    QWidget owner;
    CPercentDlg dlg{&owner, [this](const std::string& s) { sent.push_back(s); }};
};

TEST_F(PercentDlgTest, LaidOutFromItsTemplateWithThePanelAboveTheButtons) {
    EXPECT_EQ(dlg.windowTitle(), "自定义预警");
    EXPECT_EQ(dlg.controlAs<QPushButton>(1008)->text(), "确定");
    EXPECT_EQ(dlg.controlAs<QPushButton>(1009)->text(), "取消");
    // The panel leaves one pixel free on either side and 40 at the bottom, where the buttons
    // stand.
    EXPECT_EQ(Panel().geometry(), QRect(1, 0, dlg.width() - 2, dlg.height() - 40));
    EXPECT_LT(Panel().geometry().bottom(), dlg.control(1008)->geometry().top());
    EXPECT_FALSE(Panel().isVisibleTo(&dlg));  // nothing to show before the catalogue
}

TEST_F(PercentDlgTest, BuiltOnceFromTheCatalogueWithRowsTicksAndCaptions) {
    dlg.BuildCatalogue(Parsed(SmallCatalogue()), "<1><11>");
    ASSERT_TRUE(dlg.isBuilt());
    EXPECT_TRUE(Panel().isVisibleTo(&dlg));

    const int w = Panel().contents()->width();
    EXPECT_EQ(w, Panel().width());  // short enough: no scroll bar
    EXPECT_FALSE(Panel().scrollBar()->isVisibleTo(&Panel()));
    ASSERT_EQ(Panel().headings().size(), 2u);
    ASSERT_EQ(Panel().items().size(), 4u);
    EXPECT_EQ(Panel().headings()[0]->text(), "涨跌");
    // A heading takes 23 pixels, a gap of 3 and a label of 20, and an item takes 20. After the
    // first heading and three items the second heading's row starts at 23 + 60 = 83, which puts
    // its label at y 86 to 105. The corners given here are inclusive.
    EXPECT_EQ(Panel().headings()[0]->geometry(), QRect(QPoint(3, 3), QPoint(w - 1, 22)));
    EXPECT_EQ(Panel().headings()[1]->geometry(), QRect(QPoint(3, 86), QPoint(w - 1, 105)));
    EXPECT_EQ(Box(0)->text(), "快速拉升--->abc");
    EXPECT_EQ(Box(0)->geometry(), QRect(QPoint(10, 23), QPoint(w - 1, 42)));
    EXPECT_EQ(Box(3)->geometry(), QRect(QPoint(10, 106), QPoint(w - 1, 125)));
    // Two headings and four items: 2 * 23 + 4 * 20 = 126.
    EXPECT_EQ(Panel().contentHeight(), 126);
    // An ordinary item's id is 10000 plus its kind, a vip item's 20000 plus its kind. 11 is the
    // vip one here, hence 20011.
    const int ids[] = {10001, 20011, 10111, 10005};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(Panel().itemId(i), ids[i]);
    // <1><11> names 1 and 11, not 111.
    EXPECT_EQ(Ticks(), (std::vector<bool>{true, true, false, false}));

    // A second request (a reconnect, a new catalogue) changes nothing.
    Box(1)->setChecked(false);
    Json::Value changed = SmallCatalogue();
    changed.append(Item("新", "7"));
    dlg.BuildCatalogue(Parsed(changed), "<5>");
    EXPECT_EQ(Panel().items().size(), 4u);
    EXPECT_EQ(Ticks(), (std::vector<bool>{true, false, false, false}));
}

TEST_F(PercentDlgTest, NoCatalogueLeavesItUnbuiltUntilTheNextRequest) {
    dlg.BuildCatalogue(std::nullopt, "<1>");  // no "cfg" yet, or one that does not parse
    EXPECT_FALSE(dlg.isBuilt());
    // Without a catalogue there are no boxes to tick, so OK refuses with the same message as when
    // none is ticked.
    dlg.OnOK();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "至少需设置1条预警");

    // A request without a catalogue does not use up the one build; the next one that brings a
    // catalogue still creates the panel, with the ticks passed then.
    dlg.BuildCatalogue(Parsed(SmallCatalogue()), "<5>");
    ASSERT_TRUE(dlg.isBuilt());
    EXPECT_EQ(Ticks(), (std::vector<bool>{false, false, false, true}));
}

TEST_F(PercentDlgTest, ADocumentThatIsNotAnArrayBuildsAnEmptyPanel) {
    // The text is valid JSON but holds an object. Unlike a missing catalogue this counts as built,
    // just with no rows.
    dlg.BuildCatalogue(Parsed(Json::Value(Json::objectValue)), "<1>");
    EXPECT_TRUE(dlg.isBuilt());
    EXPECT_TRUE(Panel().items().empty());
    EXPECT_TRUE(Panel().headings().empty());
}

// The warnings about the catalogue logged while it lives.

struct CachedBoundCase {
    // Becomes the last part of the test's name, where GoogleTest allows only letters, digits and
    // underscores.
    const char* name;
    int headings;  // all first, then the items
    int items;
};

// GoogleTest finds this overload by its name and uses it to describe the parameter in its output.
void PrintTo(const CachedBoundCase& c, std::ostream* os) {
    *os << c.headings << " headings and " << c.items << " items in \"cfg\"";
}

class PercentDlgBoundTest : public PercentDlgTest,
                            public ::testing::WithParamInterface<CachedBoundCase> {};

TEST_P(PercentDlgBoundTest, TheCatalogueBuildsNoControlsPastTheBound) {
    const CachedBoundCase& c = GetParam();
    Json::Value catalogue(Json::arrayValue);
    for (int h = 0; h < c.headings; ++h) catalogue.append(Heading("分类"));
    // Kinds start again after 999, so the largest case holds many items of the same kind; they
    // count as separate rows towards the bound.
    for (int i = 0; i < c.items; ++i) catalogue.append(Item("预警", std::to_string(i % 1000)));
    dlg.BuildCatalogue(Parsed(catalogue), "<1>");
    ASSERT_TRUE(dlg.isBuilt());

    // Headings and items are bounded separately: with one item too many, the 50 headings are still
    // all built.
    const int headings = std::min(c.headings, kMaxCatalogueHeadings);
    const int items = std::min(c.items, kMaxCatalogueItems);
    EXPECT_EQ(Panel().headings().size(), std::size_t(headings));
    EXPECT_EQ(Panel().items().size(), std::size_t(items));
    // No controls beyond the ones listed.
    EXPECT_EQ(Panel().contents()->findChildren<QWidget*>().size(), qsizetype(headings + items));
    // Rows that were cut take no space either. With 50 headings and 150 items the height is 50 *
    // 23 + 150 * 20 = 4150, however long the catalogue was.
    EXPECT_EQ(Panel().contentHeight(), headings * kHeadingRowHeight + items * kItemRowHeight);
    EXPECT_EQ(Panel().scrollBar()->maximum(), Panel().contentHeight() - Panel().height());
}

INSTANTIATE_TEST_SUITE_P(Sizes, PercentDlgBoundTest,
                         ::testing::Values(CachedBoundCase{"AtTheBound", 50, 150},
                                           CachedBoundCase{"OneHeadingPast", 51, 150},
                                           CachedBoundCase{"OneItemPast", 50, 151},
                                           CachedBoundCase{"AHundredTimesTheBound", 5000, 15000}),
                         [](const ::testing::TestParamInfo<CachedBoundCase>& info) {
                             // Names the cases by their text rather than by their index.
                             return std::string(info.param.name);
                         });

TEST_F(PercentDlgTest, OkSendsTheTickedKindsInRowOrderOrRefusesNone) {
    dlg.BuildCatalogue(Parsed(SmallCatalogue()), "");
    dlg.show();
    dlg.controlAs<QPushButton>(1008)->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "至少需设置1条预警");
    EXPECT_EQ(boxes[0].caption, "Tolvane");
    EXPECT_EQ(boxes[0].owner, &dlg);
    EXPECT_TRUE(sent.empty());

    // Ticked from the bottom up, yet sent in row order: kinds 1, 111 and 5. The order is neither
    // that of the clicks nor that of the numbers.
    Box(3)->setChecked(true);
    Box(2)->setChecked(true);
    Box(0)->setChecked(true);
    dlg.controlAs<QPushButton>(1008)->click();
    EXPECT_EQ(sent, std::vector<std::string>{"<1><111><5>"});
    EXPECT_TRUE(dlg.isVisible());  // the server's reply closes it
}

TEST_F(PercentDlgTest, CancelCloseAndEscapeHideAndKeepTheTicksEnterDoesNothing) {
    dlg.BuildCatalogue(Parsed(SmallCatalogue()), "<1><5>");
    // One round for one way of hiding. It unticks the first box, hides the window, shows it again
    // and expects the box still unticked. The box is ticked again at the end so that the next
    // round starts from the same state.
    const auto hideBy = [this](const char* how) {
        SCOPED_TRACE(how);
        dlg.show();
        Box(0)->setChecked(false);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // Sent to a ticked-off row: Return must neither close the window nor toggle the box, which
        // the later look at the ticks confirms.
        QApplication::sendEvent(Box(1), &enter);
        EXPECT_TRUE(dlg.isVisible());
        if (std::string(how) == "cancel") dlg.controlAs<QPushButton>(1009)->click();
        if (std::string(how) == "close") dlg.close();
        if (std::string(how) == "escape") {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&dlg, &esc);
        }
        EXPECT_FALSE(dlg.isVisible());
        dlg.show();
        EXPECT_EQ(Ticks(), (std::vector<bool>{false, false, false, true}));
        Box(0)->setChecked(true);
    };
    hideBy("cancel");
    hideBy("close");
    hideBy("escape");
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(boxes.empty());
}

// Counts pixels of one colour inside a rectangle of the image.
int CountColour(const QImage& image, const QRect& rect, const QColor& colour) {
    // Both loops include the rectangle's last row and column, since bottom() and right() lie
    // inside a QRect. Only exact matches count, so blended pixels at the edges of letters are left
    // out.
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixelColor(x, y) == colour) ++n;
    return n;
}

TEST_F(PercentDlgTest, HeadingsMagentaVipRedOthersYellowOnBlackWithVisibleMarks) {
    // Ticks the vip item alone, so its indicator can be compared with an unticked one further
    // down.
    dlg.BuildCatalogue(Parsed(SmallCatalogue()), "<11>");
    dlg.show();
    const QImage image = Panel().grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor magenta(255, 0, 255), red(255, 0, 0), yellow(255, 255, 0);
    struct Row {
        QWidget* control;
        QColor text;
    } rows[] = {{Panel().headings()[0], magenta},
                {Box(0), yellow},
                {Box(1), red},
                {Box(2), yellow},
                {Panel().headings()[1], magenta}};
    for (const Row& row : rows) {
        SCOPED_TRACE("row at y " + std::to_string(row.control->y()));
        const QRect r = row.control->geometry();
        // More than 20 pixels of the row's own colour show that the caption was really drawn, and
        // none of the other two that no second colour got in.
        EXPECT_GT(CountColour(image, r, row.text), 20);
        for (const QColor& other : {magenta, red, yellow}) {
            if (other != row.text) {
                EXPECT_EQ(CountColour(image, r, other), 0);
            }
        }
    }
    // Black around the text: the gap left of the rows, and past a short caption.
    EXPECT_EQ(CountColour(image, QRect(0, 0, 3, 126), Qt::black), 3 * 126);
    EXPECT_EQ(image.pixelColor(Panel().width() - 2, Box(3)->geometry().center().y()),
              QColor(Qt::black));
    // The ticked box's indicator differs from an unticked one's, and shows
    // something other than black.
    QStyleOptionButton option;
    // Asks the style where the indicator sits instead of assuming a place. The rectangle fits the
    // other box too, as both have the same size.
    option.initFrom(Box(1));
    const QRect mark =
        Box(1)->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, Box(1));
    const QImage ticked = Box(1)->grab(mark).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage clear = Box(2)->grab(mark).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_NE(ticked, clear);
    // Fewer black pixels than the area holds: at least one pixel of the mark can be seen on the
    // black background.
    EXPECT_LT(CountColour(ticked, ticked.rect(), Qt::black), ticked.width() * ticked.height());
}

TEST_F(PercentDlgTest, ScrollsByPixelsWithTheRowsMovingTogether) {
    dlg.BuildCatalogue(Parsed(TallCatalogue()), "");
    dlg.show();
    const int page = Panel().height();
    EXPECT_EQ(Panel().contentHeight(), 1076);
    // Here the maximum is the last content pixel, 1076 - 1 = 1075, with the page given beside it.
    // The scroll bar's own maximum is smaller by the page, as the test of the bound shows.
    const ScrollInfo info = ReadScrollInfo(*Panel().scrollBar());
    EXPECT_EQ(info.min, 0);
    EXPECT_EQ(info.max, 1075);
    EXPECT_EQ(info.page, page);
    EXPECT_EQ(info.pos, 0);
    EXPECT_TRUE(Panel().scrollBar()->isVisible());
    EXPECT_EQ(Panel().contents()->width() + Panel().scrollBar()->width(), Panel().width());

    QLabel* first = Panel().headings()[0];
    QCheckBox* last = Panel().items().back();
    // The last item's row starts 20 pixels above the end of the content: 1076 - 20 = 1056.
    ASSERT_EQ(last->y(), 1056);
    ASSERT_LT(2 * page, 1076);  // room for a full first page down
    // The first page down moves everything by one page.
    Panel().scrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(Panel().scrollPos(), page);
    EXPECT_EQ(first->y(), 3 - page);
    EXPECT_EQ(last->y(), 1056 - page);
    Panel().scrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    // A single step is one pixel. The position went from page to page - 1, so the heading is at 3
    // - (page - 1) = 4 - page.
    EXPECT_EQ(first->y(), 4 - page);

    // The wheel over the window pages, towards the user down. (A wheel over
    // a row reaches the window through Qt's propagation of real input.)
    const auto wheel = [&](int dy) {
        // Sent to the window itself and not to the panel, so the window has to pass the turn on to
        // the panel's scroll bar.
        QWheelEvent event(QPointF(5, 5), dlg.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, dy),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&dlg, &event);
    };
    const int bottom = 1076 - page;
    wheel(-120);
    // Starts from page - 1 after the single step up. With a page of 400, say, a page further is
    // 799, which is cut to the bottom at 1076 - 400 = 676; the turn back then gives 276.
    EXPECT_EQ(Panel().scrollPos(), std::min(2 * page - 1, bottom));
    wheel(120);
    EXPECT_EQ(Panel().scrollPos(), std::max(std::min(2 * page - 1, bottom) - page, 0));
    EXPECT_EQ(first->y(), 3 - Panel().scrollPos());
    // The end: the last row's bottom meets the panel's bottom.
    Panel().scrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(Panel().scrollPos(), bottom);
    // At the bottom the last item stands at 1056 - (1076 - page) = page - 20, and its 20 pixels
    // end at page - 1.
    EXPECT_EQ(last->geometry().bottom(), page - 1);
    // Another turn down at the end must change nothing, neither the position nor the rows.
    wheel(-120);
    EXPECT_EQ(Panel().scrollPos(), bottom);
    EXPECT_EQ(last->geometry().bottom(), page - 1);

    // The picture follows: after paging back to the top the first heading is
    // drawn where it was at the start.
    Panel().scrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(first->y(), 3);
    const QImage image = Panel().grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The positions could be right while the picture is stale, so the heading's magenta text is
    // looked for in a fresh grab.
    EXPECT_GT(CountColour(image, first->geometry(), QColor(255, 0, 255)), 20);
}

}  // namespace
}  // namespace tolvane::test
