// The alert list and the stock pool together: adding from an alert's menu,
// opening stocks in the market software, the pool kept across a restart,
// and the two windows docked as a pair.
#include "core/storage/data_folder.h"
#include "gui/bridge/open_in_market.h"
#include "gui/pool/candidate_dlg.h"
#include "monitor_fixture.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>

namespace tolvane::test {
namespace {

// Both arguments go into the JSON unescaped, so they must hold no quotes, backslashes or control
// characters.
std::string AlertText(const char* code, const char* name) {
    return std::string("{\"co\":\"") + code + "\",\"na\":\"" + name + "\",\"type\":\"stock\"}";
}

// Row 0 is hit at y = 20 and row 1 at y = 68. This holds only while the list is scrolled to its
// top, so callers apply scroll code 6 first.
QPointF RowCentre(int row) { return QPointF(100, 48 * row + 20); }

TEST_F(MonitorTest, AnAlertsMenuAddsItsStockToThePool) {
    Start();
    LogIn();
    SendAlerts({AlertText("600000", "浦发银行"), AlertText("300750", "宁德时代")});
    List().ApplyScrollCode(6);  // top

    // A right-click selects the row and offers "加入股票池".
    QMouseEvent release(QEvent::MouseButtonRelease, RowCentre(1), List().mapToGlobal(RowCentre(1)),
                        Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers the event before it returns, so the selection and the open menu can be
    // checked straight away.
    QApplication::sendEvent(&List(), &release);
    EXPECT_EQ(List().selectedRow(), 1);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "加入股票池");
    menu->actions()[0]->trigger();
    menu->close();

    // The pool window need not be showing; a code already there is not added again.
    List().setSelectedRow(1);
    // The menu has already added row 1's stock, so this is the duplicate: the command still
    // returns true, but the pool keeps one 300750 row. Row 0 is added after it, which is why the
    // expected text runs in order of adding and not in list order.
    EXPECT_TRUE(List().OnCommand(ID_ADD_TO_POOL));
    List().setSelectedRow(0);
    EXPECT_TRUE(List().OnCommand(ID_ADD_TO_POOL));
    EXPECT_FALSE(Child<CCandidateDlg>()->isVisible());
    EXPECT_EQ(Child<CCandidateDlg>()->pool().rows().PoolText(),
              "300750\t宁德时代\n600000\t浦发银行\n");
}

TEST_F(MonitorTest, AServersLineBreaksAndTabsNeverSplitAPoolRow) {
    struct Case {
        const char* name;
        std::string alert;  // as the day log keeps it: JSON escapes
        // Each control character becomes one space, so CR LF after the code leaves two. The one
        // TAB left in the row separates code from name.
        QString row;
    } cases[] = {
        {"a line break and a TAB in the name",
         R"({"co":"600000","na":"浦发\n000001\t假名","type":"stock"})", "600000\t浦发 000001 假名"},
        {"CR LF in the code", R"({"co":"000002\r\n","na":"万科","type":"stock"})",
         "000002  \t万科"},
        {"other control characters", R"({"co":"300750","na":"\u0000宁德\u001f","type":"stock"})",
         "300750\t 宁德 "},
    };
    Start();
    LogIn();
    QString expected;
    // The cases share one window and the expected text grows with them, so each pass also checks
    // that earlier rows are unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SendAlert(c.alert);
        List().setSelectedRow(List().rowCount() - 1);
        EXPECT_TRUE(List().OnCommand(ID_ADD_TO_POOL));
        expected += c.row + QLatin1Char('\n');
        EXPECT_EQ(Child<CCandidateDlg>()->pool().rows().PoolText(), expected);
    }
    // One line of the file each, and the same rows at the next start.
    answers = {BoxAnswer::Yes};
    dlg->close();
    QFile file(state->files().data.poolFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Three rows give three line ends; the CR LF from the second code, if kept, would make four.
    EXPECT_EQ(QString::fromUtf8(file.readAll()).count(QStringLiteral("\r\n")), 3);
    file.close();
    // The window holds a reference to the state, and Start() replaces the state first. Dropping
    // the window here keeps it from outliving the state it refers to.
    dlg.reset();
    Start(false);
    EXPECT_EQ(Child<CCandidateDlg>()->pool().rows().PoolText(), expected);
}

TEST_F(MonitorTest, ThePoolIsSavedOnExitAndReadAtTheNextStart) {
    Start(false);
    Child<CCandidateDlg>()->AddStock("600000\t浦发银行");
    // Closing asks a question, so the answer must be queued before close() is called.
    answers = {BoxAnswer::Yes};
    dlg->close();
    QFile file(state->files().data.poolFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("600000\t浦发银行\r\n"));
    file.close();

    // The home folder stays the same for the whole test, so the second start finds the file just
    // written. The file ends its lines with CR LF, while PoolText() uses a bare LF.
    dlg.reset();
    Start(false);
    EXPECT_EQ(Child<CCandidateDlg>()->pool().rows().PoolText(), "600000\t浦发银行\n");
}

TEST_F(MonitorTest, DoubleClicksHandTheCodeToTheMarketSoftware) {
    Start();
    LogIn();
    market->AddWindowBelow(77, u"同花顺(v9.2) - 首页");
    SendAlert(AlertText("600519", "贵州茅台"));
    List().ApplyScrollCode(6);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, RowCentre(0), List().mapToGlobal(RowCentre(0)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&List(), &dbl);
    const auto& calls = market->calls();
    // Looks for a call anywhere in the record, so neither order nor repeats are checked. For
    // 600519 only the first digit's key, 54, and Enter are looked for.
    auto has = [&](const std::string& c) {
        return std::find(calls.begin(), calls.end(), c) != calls.end();
    };
    EXPECT_TRUE(has("activate 77"));
    EXPECT_TRUE(has("key 54"));  // '6'
    EXPECT_TRUE(has("key 13"));  // Enter
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MonitorTest, WithNoMarketSoftwareTheUserIsTold) {
    Start(false);
    Child<CCandidateDlg>()->AddStock("000001\t平安银行");
    Child<CCandidateDlg>()->show();
    CSelfList& list = Child<CCandidateDlg>()->list();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(80, 10), list.mapToGlobal(QPointF(80, 10)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&list, &dbl);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QString::fromStdU16String(kNoMarketSoftware));
    EXPECT_EQ(boxes[0].caption, "提示");
    EXPECT_EQ(boxes[0].buttons, BoxButtons::Ok);
}

TEST_F(MonitorTest, TheTwoWindowsMoveAsAPair) {
    Start(false);
    CCandidateDlg* pool = Child<CCandidateDlg>();
    // The main window moved: the pool follows at its next tick.
    dlg->move(500, 120);
    // The tick is called directly, so the test does not depend on when the timer fires.
    pool->OnDockTimer();
    // QRect::right() is left + width - 1, so 1 is added to reach the true edge before the gap of
    // 14. With the main window's frame at 500, the pool's right() must be 485.
    EXPECT_EQ(pool->frameGeometry().right() + 1 + 14, dlg->frameGeometry().left());
    EXPECT_EQ(pool->frameGeometry().top(), dlg->frameGeometry().top());
}

}  // namespace
}  // namespace tolvane::test
