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

// Drives the main dialog as a user would and checks what shows, which boxes come up and what is
// written. A test calls Start, and LogIn after it where a session is needed, then clicks controls
// by their numeric ids or sends alerts. Answers to questions are put in `answers` before the click
// that raises them; boxes and exit codes are recorded in `boxes` and `exits`, so ending the
// program does not end the test run. Two table tests near the end cover command-line options
// without a window, and the last one covers docking to the pool window.
TEST_F(MonitorTest, StartsTopmostOpaqueUnmutedWithTheListAboveTheButtons) {
    Start(false);
    EXPECT_EQ(dlg->windowTitle(), "Tolvane");
    EXPECT_TRUE(CheckBox(1002)->isChecked());
    EXPECT_TRUE(dlg->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(dlg->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dlg->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Qt has no separate flag for this: a widget whose smallest and largest sizes are equal cannot
    // be resized.
    EXPECT_EQ(dlg->minimumSize(), dlg->maximumSize());  // fixed frame
    // The slider gives the opacity in 255ths. 255 is fully opaque, and the lower end of 100 still
    // leaves about 0.39, so the window cannot be made to vanish.
    EXPECT_EQ(Slider(1003)->minimum(), 100);
    EXPECT_EQ(Slider(1003)->maximum(), 255);
    EXPECT_EQ(Slider(1003)->value(), 255);
    EXPECT_DOUBLE_EQ(dlg->windowOpacity(), 1.0);
    EXPECT_FALSE(CheckBox(1019)->isChecked());  // alerts sound (MuteFollowsTheBox)

    // The list: from the client top to 5 pixels above "预警设置", 1 pixel in
    // from both sides.
    const QRect list = List().geometry();
    const int buttonTop = dlg->control(1012)->geometry().top();
    EXPECT_EQ(list.left(), 1);
    EXPECT_EQ(list.top(), 0);
    EXPECT_EQ(list.right(), dlg->rect().right() - 1);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. With the button at 400
    // the list ends at row 394, and 395 = 400 - 5. As the list starts at 0, its height is 395 too,
    // the value asked of the pool's list below.
    EXPECT_EQ(list.bottom() + 1, buttonTop - 5);
    EXPECT_TRUE(List().isVisible());
    // The pool window's list is as high as the alert list.
    EXPECT_EQ(Child<CCandidateDlg>()->list().height(), buttonTop - 5);
}

TEST_F(MonitorTest, ControlsStandWhereTheirDialogUnitsPutThem) {
    Start(false);
    // Dialog units scale with the font, so the expected pixels are worked out from the font the
    // dialog really has and not written down as fixed numbers.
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
        // Controls that are no buttons, such as the slider 1003, are checked for their place only;
        // their text in the table is not compared.
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            EXPECT_EQ(b->text(), QString::fromUtf8(e.text));
        }
    }
    // The controls reach 262 units to the right (233 + 29) and 333 down (319 + 14), so this size
    // leaves one unit free on both sides. A control that grows or moves outward needs a larger
    // size here.
    EXPECT_EQ(dlg->size(), MapDialogSize(263, 334, base));
    // The alert list must be wide enough for the price glyph (+10 line at x = 420).
    EXPECT_GT(List().width(), 430);
}

TEST_F(MonitorTest, PopupsExistHiddenWithTheirCaptions) {
    Start(false);
    struct P {
        QDialog* w;
        const char* caption;
    } popups[] = {
        {Child<CTipDlg>(), "Tolvane"},        {Child<CPercentDlg>(), "自定义预警"},
        {Child<CFilterDlg>(), "过滤选项"},    {Child<CCandidateDlg>(), "股票池"},
        {Child<CFinanceDlg>(), "资金走势图"},
    };
    for (const P& p : popups) {
        ASSERT_NE(p.w, nullptr);
        EXPECT_FALSE(p.w->isVisible()) << p.caption;
        EXPECT_EQ(p.w->windowTitle(), QString::fromUtf8(p.caption));
        // As children of the dialog the popups are destroyed with it, so pointers to them must not
        // be used after `dlg` is reset.
        EXPECT_EQ(p.w->parentWidget(), dlg.get());
    }
    // Closing a popup only hides it.
    Button(1017)->click();
    EXPECT_TRUE(Child<CCandidateDlg>()->isVisible());
    Child<CCandidateDlg>()->close();
    EXPECT_FALSE(Child<CCandidateDlg>()->isVisible());
    Button(1017)->click();
    // The same button shows the pool again after a close, so closing must neither delete the
    // window nor leave the button thinking that it is still open. One more click hides it.
    EXPECT_TRUE(Child<CCandidateDlg>()->isVisible());
    Button(1017)->click();
    EXPECT_FALSE(Child<CCandidateDlg>()->isVisible());
}

TEST_F(MonitorTest, CreatesTheDataFolder) {
    Start(false);
    EXPECT_TRUE(QFileInfo(home.filePath("data/qorv")).isDir());
    EXPECT_EQ(state->files().data.cfgFile, home.filePath("data/qorv/cfg"));
}

TEST_F(MonitorTest, TransparencyAppliesToBothWindowsAndTopmostToggles) {
    Start(false);
    Slider(1003)->setValue(100);
    // 100 / 255 is about 0.392. The tolerance leaves room for an opacity that is rounded when it
    // is set.
    EXPECT_NEAR(dlg->windowOpacity(), 100 / 255.0, 0.01);
    EXPECT_NEAR(Child<CCandidateDlg>()->windowOpacity(), 100 / 255.0, 0.01);
    Slider(1003)->setValue(50);  // below the range: stays at 100
    EXPECT_EQ(Slider(1003)->value(), 100);

    CheckBox(1002)->click();
    EXPECT_FALSE(dlg->windowFlags() & Qt::WindowStaysOnTopHint);
    // Qt hides a window when its flags are changed, so the handler has to show it again. Without
    // this check a click on the box could make the window disappear unnoticed.
    EXPECT_TRUE(dlg->isVisible());
    CheckBox(1002)->click();
    EXPECT_TRUE(dlg->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(MonitorTest, MuteFollowsTheBox) {
    Start();
    LogIn();
    const std::string alert = R"({"co":"600000","ct":"1","type":"stock"})";
    SendAlert(alert);  // not muted at start
    EXPECT_EQ(sound->played().size(), 1);
    CheckBox(1019)->click();
    SendAlert(alert);
    // The count stays at 1 because the box was ticked before the second alert; the third, after
    // unticking, brings it to 2. All three alerts still become rows, so muting must not drop an
    // alert.
    EXPECT_EQ(sound->played().size(), 1);
    CheckBox(1019)->click();
    SendAlert(alert);
    EXPECT_EQ(sound->played().size(), 2);
    EXPECT_EQ(List().rowCount(), 3);
}

TEST_F(MonitorTest, EscAndEnterDoNotCloseTheWindow) {
    Start(false);
    // A QDialog by default closes on Escape and presses its default button on Enter. The keys go
    // to the dialog, a button and the list in turn, because the one with the focus gets them
    // first.
    for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(dlg.get(), Qt::Key(key));
        QTest::keyClick(dlg->control(1004), Qt::Key(key));
        QTest::keyClick(&List(), Qt::Key(key));
    }
    EXPECT_TRUE(dlg->isVisible());
    // Closing the window asks a question first, so a recorded box would betray a close that was
    // begun even though the window is still there.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MonitorTest, ClearListAsksOnlyWhenThereIsSomethingToClear) {
    Start();
    LogIn();
    Button(1021)->click();
    EXPECT_TRUE(boxes.empty());

    SendAlert(R"({"co":"600000","type":"stock"})");
    answers = {BoxAnswer::No};
    Button(1021)->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "确定清空记录吗？");
    EXPECT_EQ(boxes[0].caption, "提示");
    // Answering No must leave the row in place. The Yes below has to empty both the list and the
    // session's text of the day; clearing only one would let them drift apart.
    EXPECT_EQ(List().rowCount(), 1);

    answers = {BoxAnswer::Yes};
    Button(1021)->click();
    EXPECT_TRUE(state->session().dayAlertsText().empty());
    EXPECT_EQ(List().rowCount(), 0);
}

TEST_F(MonitorTest, SettingsNeedALogin) {
    Start(false);
    Button(1012)->click();
    Button(1016)->click();
    // One box for each of the two buttons, and neither settings window may open behind its box.
    ASSERT_EQ(boxes.size(), 2u);
    for (const BoxRequest& b : boxes) {
        EXPECT_EQ(b.text, "未登录服务器");
        EXPECT_EQ(b.caption, "提示");
    }
    EXPECT_FALSE(Child<CPercentDlg>()->isVisible());
    EXPECT_FALSE(Child<CFilterDlg>()->isVisible());
}

TEST_F(MonitorTest, HelpBeforeLoginSaysNotConnected) {
    Start(false);
    ChooseMore("帮助");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "未连接服务器");
    // The fund window opens without a connection, unlike the help entry just before it.
    ChooseMore("资金记录");
    EXPECT_TRUE(Child<CFinanceDlg>()->isVisible());
}

TEST_F(MonitorTest, TheFundJournalIsKeptAcrossARunAndWrittenOnEveryWayOut) {
    Start(false);
    // The later date goes in first, while the file is expected in date order: the book has to sort
    // its records and not simply append them.
    Child<CFinanceDlg>()->book().AddRecord("2024-03-02", 950, "加仓");
    Child<CFinanceDlg>()->book().AddRecord("2024-03-01", 800, "无");
    answers = {BoxAnswer::Yes};
    dlg->close();
    QFile file(state->files().data.finFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The layout on disk is the chart title on the first line, then date, amount and note parted
    // by tabs, with CR LF after every line. The restart below reads this same layout back.
    EXPECT_EQ(file.readAll(),
              QByteArray("资金走势图\r\n2024-03-01\t800\t无\r\n2024-03-02\t950\t加仓\r\n"));
    file.close();

    // The next start reads it; ending from outside (a signal, the session)
    // writes it too.
    dlg.reset();
    Start(false);
    ASSERT_EQ(Child<CFinanceDlg>()->book().journal().count(), 2);
    Child<CFinanceDlg>()->book().SetChartTitle("我的资金");
    // This way out does not go through close(), so the journal has to be written here as well. The
    // new title in the file shows that it was.
    dlg->EndProcess(0);
    EXPECT_EQ(exits, std::vector<int>{0});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("我的资金\r\n2024-03-01"));
}

TEST_F(MonitorTest, VersionCheckComparesTextsBytewise) {
    Start();
    ChooseMore("检查新版本");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "未登录服务器");

    // The texts are compared byte by byte, not as numbers. Against 217, "1000" is older because 1
    // sorts before 2, "3" is newer because 3 sorts after 2, "22" is newer by its second byte, and
    // "2" is older as a mere beginning of 217.
    struct Case {
        const char* latest;
        bool offered;
    } cases[] = {
        {"217", false}, {"1000", false}, {"2", false}, {"218", true}, {"3", true}, {"22", true},
    };
    // The first newer version a login names is offered at once (once a run).
    answers = {BoxAnswer::No};
    // "999" sorts after 217, so the notice alone raises a box, the second after the one about the
    // login. This uses up the single offer of the run: the notices in the loop raise none, and its
    // count of 1 is the menu's box.
    GiveUpdateNotice("999", "启动时提示", "https://example.org/dl");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "启动时提示");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.latest);
        boxes.clear();
        GiveUpdateNotice(c.latest, "有新版本，是否下载？", "https://example.org/dl");
        answers = {BoxAnswer::No};
        ChooseMore("检查新版本");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Tolvane");
        if (c.offered) {
            EXPECT_EQ(boxes[0].text, "有新版本，是否下载？");
            EXPECT_EQ(boxes[0].buttons, BoxButtons::YesNo);
        } else {
            EXPECT_EQ(boxes[0].text, "当前版本是最新版！");
        }
    }
    // Every offer so far was answered No, so neither an address nor an exit may have been
    // recorded.
    EXPECT_TRUE(exits.empty());
    EXPECT_TRUE(opener->requested().isEmpty());

    // Yes opens the download address and ends the program.
    answers = {BoxAnswer::Yes};
    GiveUpdateNotice("218", "更新", "https://example.org/dl");
    ChooseMore("检查新版本");
    EXPECT_EQ(opener->requested(), QStringList{"https://example.org/dl"});
    EXPECT_EQ(exits, std::vector<int>{0});
}

TEST_F(MonitorTest, ClosingAsksAndSavesTheDayOnYes) {
    Start();
    LogIn();
    SendAlert(R"({"co":"600000","type":"stock"})");
    answers = {BoxAnswer::No};
    dlg->close();
    // No must cancel the close completely: the window stays and the day's file is not written yet.
    // Only the Yes below hides the window and saves the alert, as one line of JSON with a line
    // feed.
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(boxes.back().text, "确定退出吗？");
    EXPECT_FALSE(QFileInfo::exists(DayFilePath("20261215", home.path())));

    answers = {BoxAnswer::Yes};
    dlg->close();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(ReadDayAlerts("20261215", home.path()), R"({"co":"600000","type":"stock"})"
                                                      "\n");
}

TEST_F(MonitorTest, WheelPagesTheList) {
    Start();
    LogIn();
    SendAlerts(std::vector<std::string>(100, R"({"type":"stock"})"));
    const int atEnd = List().scrollPos();
    // If the rows fitted into the list there would be nothing to scroll, and the checks below
    // would say nothing. A hundred alerts make sure of it, and the list stands at its end after
    // them.
    ASSERT_GT(atEnd, 0);
    const int page = List().height();
    // 120 is one notch of a usual wheel in Qt's units. It has to move the list by more than half
    // its height, not by a few rows.
    QWheelEvent up(QPointF(50, 50), dlg->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&List(), &up);
    EXPECT_GT(atEnd - List().scrollPos(), page / 2);
    // A delta of -1 must bring the list all the way back, so the direction counts and not the size
    // of the step. It is sent to the dialog and not to the list, which must work just as well.
    QWheelEvent down(QPointF(50, 50), dlg->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -1),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(dlg.get(), &down);
    EXPECT_EQ(List().scrollPos(), atEnd);
}

TEST_F(MonitorTest, WheelOverAPopupLeavesTheAlertListAlone) {
    Start();
    LogIn();
    SendAlerts(std::vector<std::string>(100, R"({"type":"stock"})"));
    const int atEnd = List().scrollPos();
    ASSERT_GT(atEnd, 0);
    Button(1017)->click();
    // Only the pool window has been opened. The events are sent straight to each popup, so the
    // hidden ones are checked too.
    QDialog* popups[] = {Child<CCandidateDlg>(), Child<CPercentDlg>(), Child<CFilterDlg>(),
                         Child<CFinanceDlg>(), Child<CTipDlg>()};
    for (QDialog* popup : popups) {
        SCOPED_TRACE(popup->windowTitle().toStdString());
        QWheelEvent up(QPointF(20, 20), popup->mapToGlobal(QPointF(20, 20)), QPoint(),
                       QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(popup, &up);
        EXPECT_EQ(List().scrollPos(), atEnd);
    }
    // Over the main window's own controls the wheel still pages the list.
    QWheelEvent up(QPointF(5, 5), dlg->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Button(1017), &up);
    EXPECT_LT(List().scrollPos(), atEnd);
}

// --help and --version answer on standard output and end the program, with
// or without a display; anything else goes on to start it.
TEST(InformationOptionTest, HelpAndVersionPrintAndEnd) {
    struct Case {
        // Laid out like argv with the program's name first, since the function takes a count and
        // an array of C strings.
        std::vector<const char*> args;
        std::optional<int> code;
        const char* printed;  // a part of what is printed
    } cases[] = {
        {{"tolvane", "--help"}, 0, "Usage: tolvane [--server HOST[:PORT]] [--dat DIR]"},
        {{"tolvane", "-h"}, 0, "--export-alerts DAY"},
        {{"tolvane", "--help"}, 0, "Settings file: "},
        {{"tolvane", "--help"}, 0, "/qorv/client.conf\n  one line \"server = HOST[:PORT]\""},
        {{"tolvane", "--server", "127.0.0.1", "--version"}, 0, "tolvane 2."},
        {{"tolvane"}, std::nullopt, ""},
        {{"tolvane", "--server", "127.0.0.1:9988"}, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::ostringstream out;
        // A code means that the program ends with it; nullopt means that the start goes on.
        EXPECT_EQ(RunInformationOption(int(c.args.size()), c.args.data(), out), c.code);
        EXPECT_NE(out.str().find(c.printed), std::string::npos) << out.str();
        // When the start goes on, nothing may have been printed, which the search above does not
        // check.
        if (!c.code) EXPECT_TRUE(out.str().empty());
    }
}

TEST(ServerOptionTest, ParsesHostAndPort) {
    struct Case {
        QStringList args;
        bool ok;
        // Host and port are compared only for cases that parse; the others must just leave some
        // error text. The port has to lie within 1 to 65535, so 1 passes while 0 and 70000 are
        // refused.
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
        // The form with the closing dot is listed as well, because the parser is expected to pass
        // on and return the name as typed, dot included.
        if (host == "alerts.lan" || host == "alerts.lan.") return "192.168.1.20";
        return {};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QString error;
        const auto parsed = ParseServerOption(c.args, &error, resolve);
        // Fatal, because `parsed` is read below whenever the case is meant to succeed.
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
    CCandidateDlg* pool = Child<CCandidateDlg>();
    pool->move(100, 120);
    Button(1017)->click();
    QApplication::setActiveWindow(pool);
    // Docking depends on which window is active. If the platform did not activate the pool, the
    // waits below would fail for a reason that has nothing to do with docking, so the test stops
    // here.
    ASSERT_EQ(QApplication::activeWindow(), pool);
    // The dock timer's next tick moves the main window beside the pool.
    const QRect poolFrame = pool->frameGeometry();
    ASSERT_TRUE(WaitUntil([&] {
        // right() is the last column inside the frame, so + 1 gives the first one past it and 14
        // is the gap. A pool frame from 100 to 399 puts the main window at 399 + 1 + 14 = 414.
        return dlg->frameGeometry().left() == poolFrame.right() + 1 + 14 &&
               dlg->frameGeometry().top() == poolFrame.top();
    }));

    // With the main window active, its ticks leave it where it was moved
    // (the pool's own ticks bring the pool to it instead).
    QApplication::setActiveWindow(dlg.get());
    dlg->move(600, 300);
    ASSERT_TRUE(WaitUntil([&] { return pool->frameGeometry() != poolFrame; }));
    // Three more periods give the main window's own timer time to move it, so the position checked
    // next is one that held and not one caught between two ticks.
    RunEventsFor(3 * kDockPeriodMs);
    EXPECT_EQ(dlg->pos(), QPoint(600, 300));
    // The pool must end up on the same side with the same gap as before, now measured from the
    // main window's left edge.
    EXPECT_EQ(pool->frameGeometry().right() + 1 + 14, dlg->frameGeometry().left());
    EXPECT_EQ(pool->frameGeometry().top(), dlg->frameGeometry().top());
}

}  // namespace
}  // namespace tolvane::test
