// The lists' way into the bridge: the box when nothing runs, and the
// foreground handed back to the asking list's window.
#include "gui/bridge/market_bridge.h"
#include "box_recorder.h"
#include "gui/platform/message_box.h"
#include "process_state.h"
#include "recording_market_windows.h"

#include <gtest/gtest.h>
#include <QWidget>

#include <string>
#include <vector>

namespace tolvane::test {
namespace {

// Process state is reset before and after each test, and the message box recorder is set up after
// the first reset, so that boxes land in the vector.
class MarketBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProcessState();
        RecordMessageBoxes(boxes);
    }
    void TearDown() override { ResetProcessState(); }

    std::vector<BoxRequest> boxes;
    RecordingMarketWindows windows;
    QWidget mainWindow;
    // The main window deletes this child. It must be declared after mainWindow, because members
    // are initialised in declaration order and the parent has to exist first.
    QWidget* list = new QWidget(&mainWindow);  // the asking list, inside its window
};

TEST_F(MarketBridgeTest, NoMarketSoftwareShowsOneNoticeOverTheList) {
    OpenStockInMarketSoftware(QStringLiteral("600000"), list, windows);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, list);
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("行情软件没有打开！\n目前支持的行情软件有：大智慧、通达信、同花顺"));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(boxes[0].buttons, BoxButtons::Ok);
    // The exact list also proves that no key was sent and no window activated.
    EXPECT_EQ(windows.calls(), (std::vector<std::string>{"find tdx", "list windows"}));
}

TEST_F(MarketBridgeTest, AFoundProgramGetsTheCodeAndTheListsWindowTheForegroundBack) {
    windows.AddWindowBelow(3, u"同花顺(v9)");
    OpenStockInMarketSoftware(QStringLiteral("300750"), list, windows);

    EXPECT_TRUE(boxes.empty());
    // Only the key presses are picked out here: the character codes of 300750, then 13 for Enter.
    std::vector<std::string> keys;
    for (const std::string& call : windows.calls())
        if (call.rfind("key ", 0) == 0) keys.push_back(call);
    EXPECT_EQ(keys, (std::vector<std::string>{"key 51", "key 48", "key 48", "key 55", "key 53",
                                              "key 48", "key 13"}));
    ASSERT_FALSE(windows.calls().empty());
    // The last call must name the top-level window that holds the list, not the list widget that
    // was passed in.
    EXPECT_EQ(windows.calls().back(), "activate " + std::to_string(mainWindow.winId()));
}

TEST_F(MarketBridgeTest, TdxGetsTheCodeWithoutABox) {
    windows.SetTdxWindow(1);
    OpenStockInMarketSoftware(QStringLiteral("600000"), list, windows);

    EXPECT_TRUE(boxes.empty());
    // 600000 is sent as 7000000 + 600000 in one post. Nothing follows it: this way neither raises
    // the program nor takes the foreground, so there is none to hand back.
    EXPECT_EQ(windows.calls(),
              (std::vector<std::string>{"find tdx", "posts to tdx?", "post 7600000 to 1"}));
}

}  // namespace
}  // namespace tolvane::test
