// The main window's start-up state, layout and local commands.
#include "monitor_fixture.h"

#include "app/command_line.h"
#include "core/storage/data_folder.h"
#include "core/storage/day_alerts_file.h"
#include "gui/fund/finance_dlg.h"
#include "gui/pool/candidate_dlg.h"
#include "gui/settings/filter_dlg.h"
#include "gui/settings/percent_dlg.h"
#include "gui/web/tip_dlg.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <optional>
#include <sstream>

namespace tolvane::test {
namespace {

TEST_F(MonitorTest, StartsTopmostOpaqueUnmutedWithTheListAboveTheButtons) {
    Start(false);
    EXPECT_EQ(dlg->windowTitle(), "Tolvane");
    EXPECT_TRUE(dlg->checkBox(1002)->isChecked());
    EXPECT_TRUE(dlg->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(dlg->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dlg->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(dlg->minimumSize(), dlg->maximumSize());  // fixed frame
    EXPECT_EQ(dlg->alphaSlider()->minimum(), 100);
    EXPECT_EQ(dlg->alphaSlider()->maximum(), 255);
    EXPECT_EQ(dlg->alphaSlider()->value(), 255);
    EXPECT_DOUBLE_EQ(dlg->windowOpacity(), 1.0);
    EXPECT_FALSE(dlg->checkBox(1019)->isChecked());
    EXPECT_TRUE(dlg->soundOn());

    // The list: from the client top to 5 pixels above "预警设置", 1 pixel in
    // from both sides.
    const QRect list = dlg->alarmList().geometry();
    const int buttonTop = dlg->control(1012)->geometry().top();
    EXPECT_EQ(list.left(), 1);
    EXPECT_EQ(list.top(), 0);
    EXPECT_EQ(list.right(), dlg->rect().right() - 1);
    EXPECT_EQ(list.bottom() + 1, buttonTop - 5);
    EXPECT_EQ(dlg->listHeight(), buttonTop - 5);
    EXPECT_TRUE(dlg->alarmList().isVisible());
}

TEST_F(MonitorTest, ControlsStandWhereTheirDialogUnitsPutThem) {
    Start(false);
    const DialogBaseUnits base = BaseUnitsFor(dlg->font());
    struct Expect {
        int id;
        const char* text;
        QRect units;
    } table[] = {
        {1017, "股票池", QRect(0, 301, 29, 14)},     {1021, "清空列表", QRect(29, 301, 34, 14)},
        {1019, "静音", QRect(65, 303, 27, 10)},      {1012, "预警设置", QRect(189, 301, 37, 14)},
        {1016, "过滤设置", QRect(226, 301, 36, 14)}, {1002, "窗口置顶", QRect(1, 320, 39, 10)},
        {1003, "", QRect(66, 318, 68, 13)},          {1005, "", QRect(133, 321, 67, 10)},
        {1004, "连接", QRect(205, 319, 27, 14)},     {1022, "更多↓", QRect(233, 319, 29, 14)},
    };
    for (const Expect& e : table) {
        SCOPED_TRACE(e.id);
        QWidget* w = dlg->control(e.id);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), MapDialogRect(e.units, base));
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            EXPECT_EQ(b->text(), QString::fromUtf8(e.text));
        }
    }
    EXPECT_EQ(dlg->size(), MapDialogSize(263, 334, base));
    // The alert list must be wide enough for the price glyph (+10 line at x = 420).
    EXPECT_GT(dlg->alarmList().width(), 430);
}

TEST_F(MonitorTest, PopupsExistHiddenWithTheirCaptions) {
    Start(false);
    struct P {
        QDialog* w;
        const char* caption;
    } popups[] = {
        {dlg->tipDlg(), "Tolvane"},        {dlg->percentDlg(), "自定义预警"},
        {dlg->filterDlg(), "过滤选项"},    {dlg->candidateDlg(), "股票池"},
        {dlg->financeDlg(), "资金走势图"},
    };
    for (const P& p : popups) {
        ASSERT_NE(p.w, nullptr);
        EXPECT_FALSE(p.w->isVisible()) << p.caption;
        EXPECT_EQ(p.w->windowTitle(), QString::fromUtf8(p.caption));
        EXPECT_EQ(p.w->parentWidget(), dlg.get());
    }
    // Closing a popup only hides it.
    dlg->OnTogglePool();
    EXPECT_TRUE(dlg->candidateDlg()->isVisible());
    dlg->candidateDlg()->close();
    EXPECT_FALSE(dlg->candidateDlg()->isVisible());
    dlg->OnTogglePool();
    EXPECT_TRUE(dlg->candidateDlg()->isVisible());
    dlg->OnTogglePool();
    EXPECT_FALSE(dlg->candidateDlg()->isVisible());
}

TEST_F(MonitorTest, CreatesTheDataFolder) {
    Start(false);
    EXPECT_TRUE(QFileInfo(home.filePath("data/qorv")).isDir());
    EXPECT_EQ(state->files().data.cfgFile, home.filePath("data/qorv/cfg"));
}

TEST_F(MonitorTest, TransparencyAppliesToBothWindowsAndTopmostToggles) {
    Start(false);
    dlg->alphaSlider()->setValue(100);
    EXPECT_NEAR(dlg->windowOpacity(), 100 / 255.0, 0.01);
    EXPECT_NEAR(dlg->candidateDlg()->windowOpacity(), 100 / 255.0, 0.01);
    dlg->alphaSlider()->setValue(50);  // below the range: stays at 100
    EXPECT_EQ(dlg->alphaSlider()->value(), 100);

    dlg->checkBox(1002)->click();
    EXPECT_FALSE(dlg->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(dlg->isVisible());
    dlg->checkBox(1002)->click();
    EXPECT_TRUE(dlg->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(MonitorTest, MuteFollowsTheBox) {
    Start(false);
    dlg->checkBox(1019)->click();
    EXPECT_FALSE(dlg->soundOn());
    dlg->checkBox(1019)->click();
    EXPECT_TRUE(dlg->soundOn());
}

TEST_F(MonitorTest, EscAndEnterDoNotCloseTheWindow) {
    Start(false);
    for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(dlg.get(), Qt::Key(key));
        QTest::keyClick(dlg->control(1004), Qt::Key(key));
        QTest::keyClick(&dlg->alarmList(), Qt::Key(key));
    }
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MonitorTest, ClearListAsksOnlyWhenThereIsSomethingToClear) {
    Start(false);
    dlg->OnClearList();
    EXPECT_TRUE(boxes.empty());

    AddAlert("{\"co\":\"600000\"}");
    answers = {BoxAnswer::No};
    dlg->OnClearList();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "确定清空记录吗？");
    EXPECT_EQ(boxes[0].caption, "提示");
    EXPECT_EQ(dlg->alarmList().rowCount(), 1);

    answers = {BoxAnswer::Yes};
    dlg->OnClearList();
    EXPECT_TRUE(state->session().dayAlertsText().empty());
    EXPECT_EQ(dlg->alarmList().rowCount(), 0);
}

TEST_F(MonitorTest, SettingsNeedALogin) {
    Start(false);
    dlg->OnAlertSettings();
    dlg->OnFilterSettings();
    ASSERT_EQ(boxes.size(), 2u);
    for (const BoxRequest& b : boxes) {
        EXPECT_EQ(b.text, "未登录服务器");
        EXPECT_EQ(b.caption, "提示");
    }
    EXPECT_FALSE(dlg->percentDlg()->isVisible());
    EXPECT_FALSE(dlg->filterDlg()->isVisible());
}

TEST_F(MonitorTest, HelpBeforeLoginSaysNotConnected) {
    Start(false);
    dlg->OnMenuCommand(9004);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "未连接服务器");
    dlg->OnMenuCommand(9003);
    EXPECT_TRUE(dlg->financeDlg()->isVisible());
}

TEST_F(MonitorTest, TheFundJournalIsKeptAcrossARunAndWrittenOnEveryWayOut) {
    Start(false);
    dlg->financeDlg()->book().AddRecord("2024-03-02", 950, "加仓");
    dlg->financeDlg()->book().AddRecord("2024-03-01", 800, "无");
    answers = {BoxAnswer::Yes};
    dlg->close();
    QFile file(state->files().data.finFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(),
              QByteArray("资金走势图\r\n2024-03-01\t800\t无\r\n2024-03-02\t950\t加仓\r\n"));
    file.close();

    // The next start reads it; ending from outside (a signal, the session)
    // writes it too.
    dlg.reset();
    Start(false);
    ASSERT_EQ(dlg->financeDlg()->book().journal().count(), 2);
    dlg->financeDlg()->book().SetChartTitle("我的资金");
    dlg->EndProcess(0);
    EXPECT_EQ(exits, std::vector<int>{0});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("我的资金\r\n2024-03-01"));
}

TEST_F(MonitorTest, VersionCheckComparesTextsBytewise) {
    Start(false);
    dlg->OnMenuCommand(9005);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "未登录服务器");

    struct Case {
        const char* latest;
        bool offered;
    } cases[] = {
        {"217", false}, {"1000", false}, {"2", false}, {"218", true}, {"3", true}, {"22", true},
    };
    // The first newer version a login names is offered at once (once a run).
    answers = {BoxAnswer::No};
    GiveUpdateNotice("999", "启动时提示", "https://example.org/dl");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "启动时提示");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.latest);
        boxes.clear();
        GiveUpdateNotice(c.latest, "有新版本，是否下载？", "https://example.org/dl");
        answers = {BoxAnswer::No};
        dlg->OnMenuCommand(9005);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Tolvane");
        if (c.offered) {
            EXPECT_EQ(boxes[0].text, "有新版本，是否下载？");
            EXPECT_EQ(boxes[0].buttons, BoxButtons::YesNo);
        } else {
            EXPECT_EQ(boxes[0].text, "当前版本是最新版！");
        }
    }
    EXPECT_TRUE(exits.empty());
    EXPECT_TRUE(opener->requested().isEmpty());

    // Yes opens the download address and ends the program.
    answers = {BoxAnswer::Yes};
    GiveUpdateNotice("218", "更新", "https://example.org/dl");
    dlg->OnMenuCommand(9005);
    EXPECT_EQ(opener->requested(), QStringList{"https://example.org/dl"});
    EXPECT_EQ(exits, std::vector<int>{0});
}

TEST_F(MonitorTest, ClosingAsksAndSavesTheDayOnYes) {
    Start(false);
    AddAlert("{\"co\":\"600000\"}");
    answers = {BoxAnswer::No};
    dlg->close();
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(boxes.back().text, "确定退出吗？");
    EXPECT_FALSE(QFileInfo::exists(DayFilePath("20261215", home.path())));

    answers = {BoxAnswer::Yes};
    dlg->close();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(ReadDayAlerts("20261215", home.path()), "{\"co\":\"600000\"}\n");
}

TEST_F(MonitorTest, WheelPagesTheList) {
    Start(false);
    for (int i = 0; i < 100; ++i) AddAlert("{}");
    const int atEnd = dlg->alarmList().scrollPos();
    ASSERT_GT(atEnd, 0);
    const int page = dlg->alarmList().height();
    QWheelEvent up(QPointF(50, 50), dlg->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&dlg->alarmList(), &up);
    EXPECT_GT(atEnd - dlg->alarmList().scrollPos(), page / 2);
    QWheelEvent down(QPointF(50, 50), dlg->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -1),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(dlg.get(), &down);
    EXPECT_EQ(dlg->alarmList().scrollPos(), atEnd);
}

TEST_F(MonitorTest, WheelOverAPopupLeavesTheAlertListAlone) {
    Start(false);
    for (int i = 0; i < 100; ++i) AddAlert("{}");
    const int atEnd = dlg->alarmList().scrollPos();
    ASSERT_GT(atEnd, 0);
    dlg->OnTogglePool();
    QDialog* popups[] = {dlg->candidateDlg(), dlg->percentDlg(), dlg->filterDlg(),
                         dlg->financeDlg(), dlg->tipDlg()};
    for (QDialog* popup : popups) {
        SCOPED_TRACE(popup->windowTitle().toStdString());
        QWheelEvent up(QPointF(20, 20), popup->mapToGlobal(QPointF(20, 20)), QPoint(),
                       QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(popup, &up);
        EXPECT_EQ(dlg->alarmList().scrollPos(), atEnd);
    }
    // Over the main window's own controls the wheel still pages the list.
    QWheelEvent up(QPointF(5, 5), dlg->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(dlg->button(1017), &up);
    EXPECT_LT(dlg->alarmList().scrollPos(), atEnd);
}

// --help and --version answer on standard output and end the program, with
// or without a display; anything else goes on to start it.
TEST(InformationOptionTest, HelpAndVersionPrintAndEnd) {
    struct Case {
        std::vector<const char*> args;
        std::optional<int> code;
        const char* printed;  // a part of what is printed
    } cases[] = {
        {{"tolvane", "--help"}, 0, "Usage: tolvane [--server HOST[:PORT]] [--dat DIR]"},
        {{"tolvane", "-h"}, 0, "--export-alerts DAY"},
        {{"tolvane", "--server", "127.0.0.1", "--version"}, 0, "tolvane 2."},
        {{"tolvane"}, std::nullopt, ""},
        {{"tolvane", "--server", "127.0.0.1:9988"}, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::ostringstream out;
        EXPECT_EQ(RunInformationOption(int(c.args.size()), c.args.data(), out), c.code);
        EXPECT_NE(out.str().find(c.printed), std::string::npos) << out.str();
        if (!c.code) EXPECT_TRUE(out.str().empty());
    }
}

TEST(ServerOptionTest, ParsesHostAndPort) {
    struct Case {
        QStringList args;
        bool ok;
        std::string host;
        int port;
    } cases[] = {
        {{"tolvane"}, true, "127.0.0.1", 9988},
        {{"tolvane", "--server", "10.1.2.3"}, true, "10.1.2.3", 9988},
        {{"tolvane", "--server", "127.0.0.1:4000"}, true, "127.0.0.1", 4000},
        {{"tolvane", "--server=127.0.0.2:1"}, true, "127.0.0.2", 1},
        {{"tolvane", "--server"}, false, "", 0},
        {{"tolvane", "--server", "127.0.0.1:0"}, false, "", 0},
        {{"tolvane", "--server", "127.0.0.1:70000"}, false, "", 0},
        {{"tolvane", "--server", "not an address"}, false, "", 0},
        {{"tolvane", "--server", "255.255.255.255:1"}, true, "255.255.255.255", 1},
        {{"tolvane", "--server", "256.0.0.1"}, false, "", 0},
        {{"tolvane", "--server", "1.2.3"}, false, "", 0},
        {{"tolvane", "--server", "1.2.3.4.5"}, false, "", 0},
        {{"tolvane", "--server", "::1"}, false, "", 0},
        {{"tolvane", "--server", "1.2.3.-4"}, false, "", 0},
        // Names: kept as given, and only when they have an IPv4 address.
        {{"tolvane", "--server", "localhost:9988"}, true, "localhost", 9988},
        {{"tolvane", "--server", "alerts.lan"}, true, "alerts.lan", 9988},
        {{"tolvane", "--server=alerts.lan.:7000"}, true, "alerts.lan.", 7000},
        {{"tolvane", "--server", "nowhere.invalid:9988"}, false, "", 0},
        {{"tolvane", "--server", "ipv6only"}, false, "", 0},
        {{"tolvane", "--server", "bad..name"}, false, "", 0},
        {{"tolvane", "--server", "alerts.lan:"}, false, "", 0},
    };
    // The names a resolver would know here.
    const auto resolve = [](const std::string& host) -> std::string {
        if (host == "localhost") return "127.0.0.1";
        if (host == "alerts.lan" || host == "alerts.lan.") return "192.168.1.20";
        return {};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QString error;
        const auto parsed = ParseServerOption(c.args, &error, resolve);
        ASSERT_EQ(parsed.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(parsed->host, c.host);
            EXPECT_EQ(parsed->port, c.port);
        } else {
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

}  // namespace
}  // namespace tolvane::test

namespace tolvane::test {
namespace {

TEST_F(MonitorTest, FollowsTheActivePoolWindow) {
    Start(false);
    dlg->candidateDlg()->move(100, 120);
    dlg->OnTogglePool();
    QApplication::setActiveWindow(dlg->candidateDlg());
    ASSERT_EQ(QApplication::activeWindow(), dlg->candidateDlg());
    dlg->OnDockTimer();
    const QRect pool = dlg->candidateDlg()->frameGeometry();
    EXPECT_EQ(dlg->frameGeometry().left(), pool.right() + 1 + 14);
    EXPECT_EQ(dlg->frameGeometry().top(), pool.top());

    // With the main window active, moving it leaves the pool where it is.
    QApplication::setActiveWindow(dlg.get());
    dlg->move(600, 300);
    dlg->OnDockTimer();
    EXPECT_EQ(dlg->pos(), QPoint(600, 300));
    EXPECT_EQ(dlg->candidateDlg()->frameGeometry(), pool);
}

}  // namespace
}  // namespace tolvane::test
