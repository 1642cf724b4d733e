// Filter options: boards and the per-stock cap, shown from the login and
// checked before they are sent.
#include "gui/settings/filter_dlg.h"
#include "box_recorder.h"
#include "core/settings/filter_settings.h"
#include "gui/platform/message_box.h"
#include "process_state.h"
#include "scoped_locale.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

namespace tolvane::test {
namespace {

// The bits 1, 2, 4 and 8 stand for the four boards in order, so "10" is 2 + 8 and ticks the second
// and fourth. Higher bits are ignored: "17" is 16 + 1 and ticks just the first. Text that is no
// number counts as 0, and a leading blank is skipped.
TEST(FilterSettingsTest, MarketTextTicksTheBoardsOfItsBits) {
    struct Case {
        std::string market;
        BoardTicks ticks;
    } cases[] = {
        {"15", {true, true, true, true}},    {"5", {true, false, true, false}},
        {"10", {false, true, false, true}},  {"16", {false, false, false, false}},
        {"17", {true, false, false, false}}, {"x", {false, false, false, false}},
        {"", {false, false, false, false}},  {" 9", {true, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.market);
        EXPECT_EQ(TicksFromMarket(c.market), c.ticks);
    }
    EXPECT_EQ(BoardMask({false, true, false, true}), 10);
    EXPECT_EQ(BoardMask({true, true, true, true}), 15);
}

// With both inputs wrong, as in the row with an empty cap and no boards, the error is the one
// about the cap. Accepted caps are rewritten as plain numbers: "007" becomes "7", and a value too
// large for an int stops at 2147483647. On an error both output texts stay empty.
TEST(FilterSettingsTest, TheCapIsCheckedBeforeTheBoards) {
    struct Case {
        QString cap;
        BoardTicks ticks;
        QString error;
        std::string market, notifyCnt;
    } cases[] = {
        {"3", {true, true, true, true}, "", "15", "3"},
        {"20", {false, true, false, true}, "", "10", "20"},
        {"007", {true, false, false, false}, "", "1", "7"},
        {"0", {true, false, false, false}, "预警次数必须大于0", "", ""},
        {"", {false, false, false, false}, "预警次数必须大于0", "", ""},
        {"5", {false, false, false, false}, "至少选择一个版块", "", ""},
        {"99999999999", {true, false, false, false}, "", "1", "2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cap.toStdString());
        const FilterRequest r = CheckFilter(c.cap, c.ticks);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.market, c.market);
        EXPECT_EQ(r.notifyCnt, c.notifyCnt);
    }
}

// Holds a filter window whose requests land in `sent` and whose message boxes land in `boxes`. The
// window is a member, so it is already built when SetUp resets the process state.
class FilterDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProcessState();
        RecordMessageBoxes(boxes);
    }
    void TearDown() override { ResetProcessState(); }

    // The four boards have the ids 1002 to 1005, in the order of their bits.
    QCheckBox* Board(int i) { return dlg.controlAs<QCheckBox>(1002 + i); }
    QLineEdit* Cap() { return dlg.controlAs<QLineEdit>(1026); }

    // Declared first, so the locale is in place before the window is built and stays until after
    // it is destroyed.
    ScopedLocale utf8{"C.UTF-8"};
    std::vector<BoxRequest> boxes;
    std::vector<std::pair<std::string, std::string>> sent;
    QWidget owner;
    // The callback gets the boards first and the cap second, whereas ApplyFilterSettings takes the
    // cap first. Both are strings, so a mix-up would compile.
    CFilterDlg dlg{&owner, [this](const std::string& market, const std::string& cap) {
                       sent.emplace_back(market, cap);
                   }};
};

TEST_F(FilterDlgTest, LaidOutFromItsTemplate) {
    EXPECT_EQ(dlg.windowTitle(), "过滤选项");
    const char* boards[] = {"沪A", "深A(仅主板)", "中小板", "创业板"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Board(i)->text(), QString::fromUtf8(boards[i]));
    EXPECT_EQ(dlg.controlAs<QPushButton>(1007)->text(), "确定");
    EXPECT_EQ(dlg.controlAs<QPushButton>(1008)->text(), "取消");
    ASSERT_NE(dlg.findChild<QGroupBox*>(), nullptr);
    EXPECT_EQ(dlg.findChild<QGroupBox*>()->title(), "预警范围");
    // Digits only.
    Cap()->clear();
    // Typed key by key because the field filters input as it comes: "a" and "-" are dropped and
    // "123" remains.
    QTest::keyClicks(Cap(), "1a2-3");
    EXPECT_EQ(Cap()->text(), "123");
}

TEST_F(FilterDlgTest, TheLoginsValuesFillTheControls) {
    dlg.ApplyFilterSettings({"20", "5"});
    EXPECT_EQ(Cap()->text(), "20");
    EXPECT_EQ(dlg.ticks(), (BoardTicks{true, false, true, false}));
    // 16 has none of the four board bits. The value given back is worked out from the ticks, so it
    // is "0" and not the "16" that came in.
    dlg.ApplyFilterSettings({"3", "16"});
    EXPECT_EQ(dlg.ticks(), (BoardTicks{false, false, false, false}));
    EXPECT_EQ(dlg.notifyCnt(), "3");
    EXPECT_EQ(dlg.market(), "0");
}

TEST_F(FilterDlgTest, OkSendsTheCheckedValuesOrSaysWhatIsWrong) {
    dlg.ApplyFilterSettings({"3", "15"});
    dlg.controlAs<QPushButton>(1007)->click();
    ASSERT_EQ(sent.size(), 1u);
    // Market first, then cap: the reverse of the order they were applied in.
    EXPECT_EQ(sent[0], std::make_pair(std::string("15"), std::string("3")));

    Cap()->setText("0");
    dlg.OnOK();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "预警次数必须大于0");
    EXPECT_EQ(boxes[0].caption, "提示");
    EXPECT_EQ(boxes[0].owner, &dlg);

    Cap()->setText("4");
    for (int i = 0; i < 4; ++i) Board(i)->setChecked(false);
    dlg.OnOK();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "至少选择一个版块");
    // Still the one request from the first click; neither refused attempt was sent.
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(Cap()->text(), "4");  // the user's input stays
}

TEST_F(FilterDlgTest, CancelHidesAndKeepsWhatWasTicked) {
    dlg.ApplyFilterSettings({"3", "1"});
    dlg.show();
    // The market "1" ticked the first board only, so this tick is the user's own change. Cancel
    // must hide the window without undoing it.
    Board(3)->setChecked(true);
    dlg.controlAs<QPushButton>(1008)->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(sent.empty());
    dlg.show();
    EXPECT_TRUE(Board(3)->isChecked());
    // Return must not act as the OK button: nothing is sent and the window stays open.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &enter);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(sent.empty());
}

}  // namespace
}  // namespace tolvane::test
