// The main window's part in what the session reports: the boxes it shows,
// the sounds it plays, the dialogs it hides and fills, the list it repaints
// and the end of the program it asks for. The session's protocol and state
// are tested without a window, in tests/core/session.
#include "monitor_fixture.h"

#include "core/alerts/alert_store.h"
#include "core/storage/catalogue_cache.h"
#include "core/storage/day_alerts_file.h"
#include "core/wire/json_text.h"
#include "gui/main/desktop_logout.h"
#include "gui/settings/alarms_panel.h"
#include "gui/settings/filter_dlg.h"
#include "gui/settings/percent_dlg.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <string>

namespace tolvane::test {
namespace {

TEST_F(MonitorTest, RefusedLoginShowsTheReasonAndEnds) {
    Start();
    ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("login") == 1; }));
    Json::Value refused(Json::objectValue);
    refused["type"] = "login";
    refused["success"] = "-1";
    refused["errMsg"] = "<b>账号已停用</b>";
    refused["dl"] = "file:///etc/passwd";
    // Queued before the reply goes out, because the box takes its answer as soon as the reply is
    // handled. Yes agrees to open the address, so the check below does not pass merely because the
    // user declined.
    answers = {BoxAnswer::Yes};
    peer.Send(refused);
    // Start() replaces the process exit with a recorder, so the test goes on and can look at the
    // window afterwards.
    ASSERT_TRUE(WaitUntil([&] { return !exits.empty(); }));
    EXPECT_EQ(exits, std::vector<int>{0});
    // The status line and the connect button follow the session.
    EXPECT_EQ(Status(), "登录失败");
    EXPECT_TRUE(ConnectEnabled());
    EXPECT_FALSE(dlg->isVisible());
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "<b>账号已停用</b>");  // shown as it came, as plain text
    EXPECT_EQ(boxes.back().caption, "Tolvane");
    // A local file address is never opened.
    EXPECT_EQ(opener->requested(), QStringList{"file:///etc/passwd"});
    // The address gets as far as the opener and is turned down there, so the request is recorded
    // but nothing is opened.
    EXPECT_TRUE(opener->opened().isEmpty());
}

TEST_F(MonitorTest, ForcedUpdateDeclinedEndsTheProgram) {
    Start();
    Json::Value reply = AcceptedLogin();
    reply["latestVer"] = "3";
    reply["forceUpdt"] = "1";
    // Declining is what is tested here: the program still ends with code 0, and no address is even
    // requested.
    answers = {BoxAnswer::No};
    ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("login") == 1; }));
    peer.Send(reply);
    ASSERT_TRUE(WaitUntil([&] { return !exits.empty(); }));
    EXPECT_EQ(exits, std::vector<int>{0});
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(opener->requested().isEmpty());
}

TEST_F(MonitorTest, NotLoggedInTheSettingsRequestsTellTheUser) {
    // The settings were opened while logged in; the connection was lost
    // before the user pressed OK.
    Start();
    // The files' paths are known only after Start(), and the catalogue must be in place before the
    // login reply that names the chosen kinds.
    ASSERT_TRUE(StoreCatalogue(state->files().data.cfgFile, TwoKinds()));
    Json::Value login = AcceptedLogin();
    login["notifys"] = "<2>";
    LogIn(login);
    Button(1012)->click();
    Button(1016)->click();
    ASSERT_TRUE(Child<CPercentDlg>()->isVisible());
    ASSERT_TRUE(Child<CFilterDlg>()->isVisible());
    peer.CloseClient();
    // The session has to notice the loss first; until then it still counts as logged in and OK
    // could send a request.
    ASSERT_TRUE(WaitUntil([&] { return !state->session().loggedIn(); }));
    // Only boxes raised by the two OnOK() calls should count below.
    boxes.clear();
    Child<CPercentDlg>()->OnOK();
    Child<CFilterDlg>()->OnOK();
    // A connection that must not happen cannot be waited for, so the events run for 100 ms to give
    // one the chance to show up.
    RunEventsFor(100);
    EXPECT_EQ(peer.connections(), 1);  // nothing sent on a new connection either
    ASSERT_EQ(boxes.size(), 2u);
    for (const BoxRequest& box : boxes) {
        EXPECT_EQ(box.text, "未登录服务器");
        EXPECT_EQ(box.caption, "提示");
        // The main window owns these boxes, not the dialog whose OK was pressed. A server's error
        // on a settings reply is owned by the dialog instead.
        EXPECT_EQ(box.owner, dlg.get());
    }
}

TEST_F(MonitorTest, SettingsRepliesCloseTheDialogOrShowTheServersError) {
    Start();
    LogIn();
    const struct {
        const char* name;
        SettingsRequest request;
        const char* ret;
    } cases[] = {
        {"notify accepted", SettingsRequest::Notify, "0"},
        {"filter accepted", SettingsRequest::Filter, "0"},
        {"notify refused", SettingsRequest::Notify, "1"},
        {"filter refused", SettingsRequest::Filter, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool notify = c.request == SettingsRequest::Notify;
        QWidget* dialog = notify ? static_cast<QWidget*>(Child<CPercentDlg>())
                                 : static_cast<QWidget*>(Child<CFilterDlg>());
        // Shown directly and without a request from the client, so the reply alone decides whether
        // the dialog closes.
        dialog->show();
        boxes.clear();
        Json::Value reply(Json::objectValue);
        reply["type"] = notify ? "setNotify" : "setFilter";
        reply["ret"] = c.ret;
        // The error text is sent with accepted replies too, so the empty box list in those cases
        // shows that "ret" decides and not the presence of a text.
        reply["errMsg"] = "板块设置有误";
        peer.Send(reply);
        if (std::string(c.ret) == "0") {
            ASSERT_TRUE(WaitUntil([&] { return !dialog->isVisible(); }));
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_TRUE(WaitUntil([&] { return !boxes.empty(); }));
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "板块设置有误");
            EXPECT_EQ(boxes[0].caption, "Tolvane");
            EXPECT_EQ(boxes[0].owner, dialog);
            EXPECT_TRUE(dialog->isVisible());
        }
        // A refused reply leaves the dialog open; hiding it gives the next case a clean start.
        dialog->hide();
    }
}

TEST_F(MonitorTest, TheFilterDialogSendsWhatTheLoginFilledIn) {
    Start();
    Json::Value login = AcceptedLogin();
    login["market"] = "10";
    login["notifyCnt"] = "7";
    LogIn(login);
    Button(1016)->click();
    ASSERT_TRUE(Child<CFilterDlg>()->isVisible());
    Child<CFilterDlg>()->OnOK();
    ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("setFilter") == 1; }));
    for (const Json::Value& r : peer.received()) {
        // The peer's record also holds the login request. The wait above has seen one setFilter,
        // so the checks below do run.
        if (r["type"] != "setFilter") continue;
        EXPECT_EQ(r["market"], "10");
        EXPECT_EQ(r["notifyCnt"], "7");
    }
}

TEST_F(MonitorTest, TheCatalogueTheSessionReportsBuildsThePanelWithTheChosenKinds) {
    Start();
    ASSERT_TRUE(StoreCatalogue(state->files().data.cfgFile, TwoKinds()));
    Json::Value login = AcceptedLogin();
    // "<2>" picks the second of the two stored kinds, so the first box must be clear and the
    // second checked.
    login["notifys"] = "<2>";
    LogIn(login);
    ASSERT_TRUE(Child<CPercentDlg>()->isBuilt());
    const CAlarms* panel = Child<CPercentDlg>()->panel();
    ASSERT_EQ(panel->items().size(), 2u);
    EXPECT_EQ(panel->items()[0]->text(), "涨速");
    EXPECT_FALSE(panel->items()[0]->isChecked());
    EXPECT_TRUE(panel->items()[1]->isChecked());
}

TEST_F(MonitorTest, AlertsBecomeRowsWithSoundsByCategoryUnlessMuted) {
    Start();
    LogIn();
    // Category "1" plays 1.wav and "2" plays 2.wav; the third alert has no category and falls to
    // 2.wav.
    SendAlerts({R"({"type":"stock","co":"600000","ct":"1"})",
                R"({"type":"stock","co":"000001","ct":"2"})", R"({"type":"stock","co":"300750"})"});
    ASSERT_EQ(List().rowCount(), 3);
    EXPECT_EQ(sound->played(), (QStringList{"dat/1.wav", "dat/2.wav", "dat/2.wav"}));
    EXPECT_NE(List().rowText(0).find("\"co\":\"600000\""), std::string::npos);
    EXPECT_NE(List().rowText(2).find("\"co\":\"300750\""), std::string::npos);

    // Muted: the row still arrives, silently.
    CheckBox(1019)->click();
    SendAlert(R"({"type":"stock","co":"600519","ct":"1"})");
    EXPECT_EQ(List().rowCount(), 4);
    // Still the three sounds from before muting, although there are now four rows.
    EXPECT_EQ(sound->played().size(), 3);
}

TEST_F(MonitorTest, TheDaysAlertsReadAtStartAreListedSilently) {
    const std::string log =
        "{\"co\":\"600000\",\"type\":\"stock\"}\n{\"co\":\"000001\",\"type\":\"stock\"}\n";
    // The file must exist before Start(), which reads it, and its date must match the day that
    // SetUp() fixes, or it would not be today's log.
    ASSERT_EQ(WriteDayAlerts("20261215", log, home.path()), DaySaveResult::Written);
    Start(false);
    ASSERT_EQ(List().rowCount(), 2);
    EXPECT_EQ(List().rowText(1), "{\"co\":\"000001\",\"type\":\"stock\"}");
    EXPECT_TRUE(sound->played().isEmpty());
}

TEST_F(MonitorTest, TheDesktopLoggingOutSavesTheDay) {
    Start();
    LogIn();
    // As the program's start does.
    SaveAtDesktopLogout(*dlg, [this] { state->SaveAll(); });
    SendAlert(R"({"co":"600000","type":"stock"})");
    // No file yet: neither the alert itself nor the periodic save, set to 30 seconds, has written
    // one. What is read below therefore comes from the logout.
    ASSERT_FALSE(QFileInfo::exists(DayFilePath("20261215", home.path())));
    // Raises the signal by name without ending the test's application. The direct call runs
    // directly connected handlers before it returns, so the file can be read on the next line.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit",
                                          Qt::DirectConnection));
    EXPECT_EQ(ReadDayAlerts("20261215", home.path()), "{\"co\":\"600000\",\"type\":\"stock\"}\n");
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        // False passes the event on, so the list still paints itself while being counted.
        return false;
    }
};

TEST_F(MonitorTest, ABurstOfAlertsIntoAFullListRepaintsItCoalescedWhileTheWindowAnswers) {
    constexpr char kText[] =
        R"({"type":"stock","co":"600000","na":"浦发银行","ra":"1.23%","ct":"1"})";
    Start();
    LogIn();
    // A flood's steady state: the list is full and moves on with every alert.
    SendAlerts(std::vector<std::string>(kMaxAlerts, kText));
    // Lets the paints owed to the filling finish, so that they are not counted as part of the
    // burst.
    RunEventsFor(100);
    PaintCounter counter(&List());
    // Alerts between every turn of the event loop, as a flooding server's come.
    Json::Value alert;
    ASSERT_TRUE(ParseJson(kText, alert));
    const std::vector<Json::Value> fifty(50, alert);
    QTimer feed;
    QObject::connect(&feed, &QTimer::timeout, [&] { peer.Send(fifty); });
    QElapsedTimer burst;
    burst.start();
    // An interval of 0 fires whenever the event loop has handled its pending events, sending 50
    // alerts each time.
    feed.start(0);
    int closeAsked = 0;
    for (int round = 0; round < 10; ++round) {
        RunEventsFor(100);
        // The close box still works (the question is asked; answered No).
        answers = {BoxAnswer::No};
        // Boxes pile up over the rounds, so only one more than before, with the exit question as
        // its text, counts as an answer to this close().
        const std::size_t before = boxes.size();
        dlg->close();
        if (boxes.size() == before + 1 && boxes.back().text == "确定退出吗？") ++closeAsked;
        ASSERT_TRUE(dlg->isVisible());
    }
    feed.stop();
    // Measured, not taken as 10 times 100 ms, because a slow machine stretches the rounds and more
    // paints are then allowed. A burst of 1000 ms allows 1000 / 25 + 2 = 42.
    const qint64 elapsed = burst.elapsed();
    EXPECT_EQ(closeAsked, 10);
    EXPECT_EQ(List().rowCount(), kMaxAlerts);
    // Repaints are coalesced: at most one per 25 ms, however fast rows come.
    EXPECT_LE(counter.paints, elapsed / 25 + 2);
    // Without this, a list that stopped painting altogether would pass the upper limit.
    EXPECT_GT(counter.paints, 0);
}

}  // namespace
}  // namespace tolvane::test
