// The client session against a scripted peer: connect, login, bye, loss,
// refused login, update offers, catalogue and alerts.
#include "session_fixture.h"

#include "frame_bytes.h"
#include "silent_server.h"

#include "core/connection/connection_state.h"
#include "core/settings/alert_catalogue.h"
#include "core/storage/catalogue_cache.h"
#include "core/storage/day_alerts_file.h"
#include "core/wire/json_text.h"
#include "core/wire/message_frame.h"

#include <QFile>
#include <QtGlobal>

#include <vector>

namespace tolvane::test {
namespace {

Json::Value Stock(const char* code, const char* ct) {
    Json::Value v(Json::objectValue);
    v["type"] = "stock";
    v["co"] = code;
    v["na"] = "浦发银行";
    v["ct"] = ct;
    v["ra"] = "1.23";
    return v;
}

TEST_F(SessionTest, ConnectsAtStartAndLogsIn) {
    Start();
    EXPECT_EQ(Status(), "正在连接...");
    EXPECT_FALSE(ConnectEnabled());
    ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("login") == 1; }));
    const Json::Value& login = peer.received()[0];
    EXPECT_EQ(MemberText(login, "ver"), "217");
    EXPECT_EQ(MemberText(login, "id").size(), 8u);
    EXPECT_EQ(login["id"].asString(), session->clientId());

    LogIn(AcceptedLogin("1"));
    EXPECT_EQ(statuses, (std::vector<QString>{"正在连接...", "已连接", "正在监控..."}));
    EXPECT_EQ(connectEnabledChanges, std::vector<bool>{false});
    EXPECT_EQ(session->helpUrl(), "http://127.0.0.1/help");
    EXPECT_EQ(session->chosenKinds(), "<1><2>");
    EXPECT_EQ(filters, (std::vector<FilterSettings>{{"3", "15"}}));
    EXPECT_TRUE(updatesOffered.empty());  // the login names this very version
    // No cached catalogue yet: it is asked for, and nothing applies until it comes.
    EXPECT_TRUE(WaitUntil([&] { return peer.CountRequests("alarms") == 1; }));
    EXPECT_EQ(cataloguesChanged, 0);
}

TEST_F(SessionTest, OutsideTradingHoursTheStatusSaysSo) {
    Start();
    Json::Value reply = AcceptedLogin("0");
    LogIn(reply);
    EXPECT_EQ(Status(), "非交易时间!");
}

TEST_F(SessionTest, ConnectCommandsWithinASecondStartOneAttempt) {
    pacing.oncePerSecond = true;  // as the program runs
    Start();
    ASSERT_TRUE(WaitUntil([&] { return peer.connections() == 1; }));
    session->Connect();
    session->Connect();
    RunEventsFor(300);
    EXPECT_EQ(peer.connections(), 1);
}

TEST_F(SessionTest, LostConnectionReconnectsByItself) {
    pacing.reconnectPeriodMs = 50;
    Start();
    LogIn();
    statuses.clear();
    connectEnabledChanges.clear();
    peer.CloseClient();
    ASSERT_TRUE(WaitUntil([&] { return peer.connections() == 2; }));
    // Lost first (told, and connecting allowed), then the timer's new attempt.
    EXPECT_EQ(statuses, (std::vector<QString>{"网络异常!", "正在连接..."}));
    EXPECT_EQ(connectEnabledChanges, (std::vector<bool>{true, false}));
    LogIn();
    EXPECT_EQ(Status(), "正在监控...");
}

TEST_F(SessionTest, UnreachableServerReportsNetworkTrouble) {
    Start(false);
    ASSERT_TRUE(WaitUntil([&] { return Status() == "网络异常!"; }));
    EXPECT_TRUE(ConnectEnabled());
    EXPECT_EQ(session->connectionState(), ConnectionState::Lost);
}

TEST_F(SessionTest, ByeDisconnectsWithoutReconnecting) {
    pacing.reconnectPeriodMs = 50;  // the timer ticks several times below
    Start();
    LogIn();
    Json::Value bye(Json::objectValue);
    bye["type"] = "bye";
    peer.Send(bye);
    ASSERT_TRUE(WaitUntil([&] { return Status() == "连接已断开"; }));
    EXPECT_TRUE(ConnectEnabled());
    EXPECT_EQ(session->connectionState(), ConnectionState::NotConnected);
    RunEventsFor(300);
    EXPECT_EQ(peer.connections(), 1);
    EXPECT_EQ(Status(), "连接已断开");
}

// A message that ends the session, then an alert and an accepted login, all
// in one read: nothing after the ending message is handled.
class EndingReadTest : public SessionTest {
protected:
    void EndInOneRead(const char* ending, const char* status) {
        pacing.reconnectPeriodMs = 50;  // the timer ticks several times below
        Start();
        LogIn();
        std::string bytes = PlainServerFrame(ending);
        bytes += PlainServerFrame(WriteCompactJson(Stock("600000", "1")));
        bytes += PlainServerFrame(WriteCompactJson(AcceptedLogin()));
        peer.SendRaw(QByteArray(bytes.data(), qsizetype(bytes.size())));
        ASSERT_TRUE(WaitUntil([&] { return Status() == status; }));
        RunEventsFor(200);
        EXPECT_EQ(session->alerts().count(), 0);
        EXPECT_TRUE(alertsAdded.empty());
        EXPECT_EQ(session->connectionState(), ConnectionState::NotConnected);
        EXPECT_EQ(Status(), status);
        RunEventsFor(200);
        EXPECT_EQ(peer.connections(), 1);
    }
};

TEST_F(EndingReadTest, AByeEndsTheReadToo) { EndInOneRead(R"({"type":"bye"})", "连接已断开"); }

TEST_F(EndingReadTest, ARefusedLoginEndsTheReadToo) {
    EndInOneRead(R"({"type":"login","success":"-1","errMsg":"x"})", "登录失败");
}

TEST_F(SessionTest, RefusedLoginEndsTheSessionAndReportsTheReason) {
    pacing.reconnectPeriodMs = 50;  // the timer ticks several times below
    Start();
    ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("login") == 1; }));
    Json::Value refused(Json::objectValue);
    refused["type"] = "login";
    refused["success"] = "-1";
    refused["errMsg"] = "<b>账号已停用</b>";
    refused["dl"] = "file:///etc/passwd";
    peer.Send(refused);
    ASSERT_TRUE(WaitUntil([&] { return !loginRefusals.empty(); }));
    // Both texts as they came: the window shows the one as plain text and
    // decides whether the other may be opened.
    EXPECT_EQ(loginRefusals,
              (std::vector<LoginRefusal>{{"<b>账号已停用</b>", "file:///etc/passwd"}}));
    EXPECT_EQ(Status(), "登录失败");
    EXPECT_TRUE(ConnectEnabled());
    EXPECT_EQ(session->connectionState(), ConnectionState::NotConnected);
    EXPECT_TRUE(filters.empty());
    EXPECT_TRUE(updatesOffered.empty());
    // Ended, not lost: the reconnect timer leaves it alone.
    RunEventsFor(300);
    EXPECT_EQ(peer.connections(), 1);
}

TEST_F(SessionTest, OtherSuccessValuesOnlyTakeTheHelpAddress) {
    Start();
    ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("login") == 1; }));
    Json::Value odd(Json::objectValue);
    odd["type"] = "login";
    odd["success"] = "0";
    odd["url"] = "https://help.example/";
    peer.Send(odd);
    ASSERT_TRUE(WaitUntil([&] { return session->helpUrl() == "https://help.example/"; }));
    EXPECT_EQ(session->connectionState(), ConnectionState::NotConnected);
    EXPECT_EQ(Status(), "正在连接...");
    EXPECT_TRUE(loginRefusals.empty());
    EXPECT_TRUE(filters.empty());
    EXPECT_TRUE(updatesOffered.empty());
}

TEST_F(SessionTest, UpdateOfferedOncePerRun) {
    Start();
    Json::Value reply = AcceptedLogin();
    reply["latestVer"] = "218";
    reply["updateMsg"] = "发现新版本";
    reply["dl"] = "https://example.org/new";
    LogIn(reply);
    EXPECT_EQ(updatesOffered, std::vector<bool>{false});
    EXPECT_EQ(session->updateNotice().updateMsg, "发现新版本");
    EXPECT_EQ(session->updateNotice().dl, "https://example.org/new");
    // Declined: the session goes on and the login with it.
    EXPECT_FALSE(session->ended());
    EXPECT_EQ(Status(), "正在监控...");
    EXPECT_EQ(filters.size(), 1u);

    // A reconnect in the same run with a newer version offers nothing.
    peer.CloseClient();
    ASSERT_TRUE(WaitUntil([&] { return ConnectEnabled(); }));
    session->Connect();  // the user's 连接
    reply["latestVer"] = "219";
    LogIn(reply);
    EXPECT_EQ(updatesOffered.size(), 1u);
    // The notice still follows the last login, for the menu's version check.
    EXPECT_EQ(session->updateNotice().latestVer, "219");
}

TEST_F(SessionTest, AForcedUpdateTheObserverEndsOnGoesNoFurther) {
    // As the window does when the user declines a forced update.
    onUpdateOffered = [this](bool forced) {
        if (forced) session->End();
    };
    Start();
    Json::Value reply = AcceptedLogin();
    reply["latestVer"] = "3";
    reply["forceUpdt"] = "1";
    ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("login") == 1; }));
    peer.Send(reply);
    ASSERT_TRUE(WaitUntil([&] { return !updatesOffered.empty(); }));
    EXPECT_EQ(updatesOffered, std::vector<bool>{true});
    EXPECT_TRUE(session->ended());
    EXPECT_EQ(session->connectionState(), ConnectionState::NotConnected);
    // Neither the filter nor the chosen kinds are taken, no catalogue is asked for.
    RunEventsFor(200);
    EXPECT_TRUE(filters.empty());
    EXPECT_EQ(session->chosenKinds(), "");
    EXPECT_EQ(cataloguesChanged, 0);
    EXPECT_EQ(peer.CountRequests("alarms"), 0);
}

TEST_F(SessionTest, CachedCatalogueIsUsedUnlessTheServerMarksItUpdated) {
    Start();
    ASSERT_TRUE(StoreCatalogue(data.cfgFile, TwoKinds()));
    Json::Value first = AcceptedLogin();
    first["notifys"] = "<2>";
    LogIn(first);
    RunEventsFor(200);
    EXPECT_EQ(peer.CountRequests("alarms"), 0);
    // The cached catalogue applies at once, with the kinds the login chose.
    EXPECT_EQ(cataloguesChanged, 1);
    EXPECT_EQ(session->chosenKinds(), "<2>");

    peer.CloseClient();
    ASSERT_TRUE(WaitUntil([&] { return ConnectEnabled(); }));
    session->Connect();  // the user's 连接
    Json::Value reply = AcceptedLogin();
    reply["updateNs"] = "1";
    LogIn(reply);
    ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("alarms") == 1; }));
    EXPECT_EQ(cataloguesChanged, 1);  // nothing new until the server's catalogue is in
    EXPECT_EQ(session->chosenKinds(), "<1><2>");

    // The new catalogue is stored for the next run and reported.
    Json::Value catalogue(Json::objectValue);
    catalogue["type"] = "alarms";
    catalogue["arrAlarms"] = TwoKinds();
    catalogue["arrAlarms"].append(TwoKinds()[0]);
    catalogue["arrAlarms"][2]["idx"] = 3;
    peer.Send(catalogue, true);
    ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("alarmsAck") == 1; }));
    EXPECT_EQ(cataloguesChanged, 2);
    Json::Value cached;
    ASSERT_TRUE(ParseJson(ReadCatalogueCache(data.cfgFile), cached));
    ASSERT_EQ(cached.size(), 3u);
    EXPECT_EQ(MemberText(cached[2], "idx"), "3");
}

// Every "alert catalogue" warning the session gives while it lives.
class CatalogueWarnings {
public:
    CatalogueWarnings() : m_previous(qInstallMessageHandler(&Record)) { s_lines = &m_lines; }
    ~CatalogueWarnings() {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    const std::vector<QString>& lines() const { return m_lines; }

private:
    static void Record(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg && s_lines && text.startsWith(QStringLiteral("alert catalogue")))
            s_lines->push_back(text);
    }
    static inline std::vector<QString>* s_lines = nullptr;
    QtMessageHandler m_previous;
    std::vector<QString> m_lines;
};

TEST_F(SessionTest, TheCatalogueIsReadFromTheCacheAndNoneWhileItCannotBeParsed) {
    Start();
    {
        QFile cfg(data.cfgFile);
        ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
        cfg.write("\x01garbage");
    }
    LogIn();
    EXPECT_EQ(cataloguesChanged, 1);
    EXPECT_FALSE(session->catalogue().has_value());

    ASSERT_TRUE(StoreCatalogue(data.cfgFile, TwoKinds()));
    peer.CloseClient();
    ASSERT_TRUE(WaitUntil([&] { return ConnectEnabled(); }));
    session->Connect();  // the user's 连接
    LogIn();
    EXPECT_EQ(cataloguesChanged, 2);
    ASSERT_TRUE(session->catalogue().has_value());
    ASSERT_EQ(session->catalogue()->rows.size(), 2u);
    EXPECT_EQ(session->catalogue()->rows[1].caption, "跌速");
}

TEST_F(SessionTest, ACataloguePastTheBoundIsSaidOnceNotAtEveryLogin) {
    Json::Value catalogue(Json::arrayValue);
    for (int i = 0; i < kMaxCatalogueItems + 3; ++i) {
        Json::Value item(Json::objectValue);
        item["tp"] = "item";
        item["name"] = "预警";
        item["idx"] = i % 1000;
        catalogue.append(item);
    }
    ASSERT_TRUE(StoreCatalogue(data.cfgFile, catalogue));
    CatalogueWarnings warnings;
    Start();
    LogIn();
    peer.CloseClient();
    ASSERT_TRUE(WaitUntil([&] { return ConnectEnabled(); }));
    session->Connect();  // the user's 连接
    LogIn();
    EXPECT_EQ(cataloguesChanged, 2);
    ASSERT_EQ(warnings.lines().size(), 1u);
    EXPECT_TRUE(warnings.lines()[0].contains(QStringLiteral("0 headings and 3 items")))
        << warnings.lines()[0].toStdString();
    EXPECT_EQ(session->catalogue()->rows.size(), std::size_t(kMaxCatalogueItems));
}

TEST_F(SessionTest, CatalogueIsStoredAndAcknowledged) {
    Start();
    // What an observer finds in the cache when it is told.
    std::vector<std::string> cachedWhenChanged;
    QObject::connect(session.get(), &ClientSession::catalogueChanged,
                     [&] { cachedWhenChanged.push_back(ReadCatalogueCache(data.cfgFile)); });
    LogIn();
    ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("alarms") == 1; }));
    Json::Value catalogue(Json::objectValue);
    catalogue["type"] = "alarms";
    Json::Value entry(Json::objectValue);
    entry["tp"] = "0";
    entry["name"] = "涨速";
    entry["idx"] = 1;
    catalogue["arrAlarms"].append(entry);
    peer.Send(catalogue, true);
    ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("alarmsAck") == 1; }));
    const std::string stored = "[{\"idx\":1,\"name\":\"涨速\",\"tp\":\"0\"}]\n";
    EXPECT_EQ(ReadCatalogueCache(data.cfgFile), stored);
    // Observers build from what was just stored.
    EXPECT_EQ(cachedWhenChanged, std::vector<std::string>{stored});
}

TEST_F(SessionTest, AHugeCatalogueIsKeptWithinTheBoundOfTheSettingsPanel) {
    Start();
    LogIn();
    ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("alarms") == 1; }));
    // 110,000 headings (numbers have no "tp") and 300 items in one small
    // frame, so alike that the whole would compress past what "cfg"'s
    // reader takes for a sound file.
    Json::Value catalogue(Json::objectValue);
    catalogue["type"] = "alarms";
    Json::Value& list = catalogue["arrAlarms"];
    for (int i = 0; i < 110000; ++i) list.append(0);
    for (int i = 0; i < 300; ++i) {
        Json::Value item(Json::objectValue);
        item["tp"] = "item";
        item["idx"] = std::to_string(i);
        list.append(item);
    }
    peer.Send(catalogue, true);
    ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("alarmsAck") == 1; }));
    EXPECT_EQ(cataloguesChanged, 1);
    // "cfg" keeps only what the panel shows, and the next start reads it.
    Json::Value cached;
    ASSERT_TRUE(ParseJson(ReadCatalogueCache(data.cfgFile), cached));
    ASSERT_TRUE(cached.isArray());
    EXPECT_EQ(cached.size(), Json::ArrayIndex(kMaxCatalogueHeadings + kMaxCatalogueItems));
    EXPECT_EQ(MemberText(cached[kMaxCatalogueHeadings], "idx"), "0");
    EXPECT_EQ(MemberText(cached[cached.size() - 1], "idx"), "149");
}

TEST_F(SessionTest, AlertsJoinTheDayReportedWithTheirCategory) {
    Start();
    LogIn();
    peer.Send(Stock("600000", "1"));
    peer.Send(Stock("000001", "2"));
    Json::Value noCt = Stock("300750", "");
    noCt.removeMember("ct");
    peer.Send(noCt, true);
    ASSERT_TRUE(WaitUntil([&] { return session->alerts().count() == 3; }));
    // Only category "1" is the first one (the window's first sound).
    EXPECT_EQ(alertsAdded, (std::vector<bool>{true, false, false}));
    EXPECT_NE(session->alerts().Text(0).find("\"co\":\"600000\""), std::string::npos);
    EXPECT_NE(session->alerts().Text(2).find("\"co\":\"300750\""), std::string::npos);
    EXPECT_EQ(CompleteLines(session->dayAlertsText()).size(), 3u);
}

TEST_F(SessionTest, UnknownAndBrokenMessagesAreIgnored) {
    Start();
    LogIn();
    Json::Value unknown(Json::objectValue);
    unknown["type"] = "weather";
    peer.Send(unknown);
    std::string frame;
    const std::string garbage = "this is not json";
    ASSERT_TRUE(EncodeServerFrame(garbage, false, frame));
    peer.SendRaw(QByteArray(frame.data(), qsizetype(frame.size())));
    peer.Send(Stock("600000", "1"));
    ASSERT_TRUE(WaitUntil([&] { return session->alerts().count() == 1; }));
    EXPECT_EQ(alertsAdded.size(), 1u);
    EXPECT_EQ(session->connectionState(), ConnectionState::LoggedIn);
    EXPECT_EQ(Status(), "正在监控...");
}

TEST_F(SessionTest, TheDaysAlertsComeBackAfterARestart) {
    const std::string log =
        "{\"co\":\"600000\",\"type\":\"stock\"}\n{\"co\":\"000001\",\"type\":\"stock\"}\n"
        "{\"co\":\"300750\",\"type\":\"stock\"}\n{\"co\":\"partial\"";
    ASSERT_EQ(WriteDayAlerts("20261215", log, home.path()), DaySaveResult::Written);
    Start(false);
    // The unfinished last line is kept as an alert of its own, so the next
    // alert is not glued onto it.
    ASSERT_EQ(session->alerts().count(), 4);
    EXPECT_EQ(session->alerts().Text(0), "{\"co\":\"600000\",\"type\":\"stock\"}");
    EXPECT_EQ(session->alerts().Text(2), "{\"co\":\"300750\",\"type\":\"stock\"}");
    EXPECT_EQ(session->alerts().Text(3), "{\"co\":\"partial\"");
    EXPECT_EQ(session->dayAlertsText(), log + "\n");
    // Observers read them anew; none of them counts as a new alert.
    EXPECT_EQ(alertsResets, 1);
    EXPECT_TRUE(alertsAdded.empty());
}

}  // namespace
}  // namespace tolvane::test

namespace tolvane::test {
namespace {

TEST_F(SessionTest, ServerClosingBeforeTheLoginReplyIsRetried) {
    pacing.reconnectPeriodMs = 50;
    Start();
    ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("login") == 1; }));
    statuses.clear();
    connectEnabledChanges.clear();
    peer.CloseClient();
    ASSERT_TRUE(WaitUntil([&] { return peer.connections() == 2; }));
    EXPECT_EQ(statuses, (std::vector<QString>{"网络异常!", "正在连接..."}));
    EXPECT_EQ(connectEnabledChanges, (std::vector<bool>{true, false}));
    LogIn();
}

// The program's end: the session goes, and its connection's worker with it,
// wherever the worker is; the destructor returns once it has been joined.
enum class WorkerMoment { ConnectingUnanswered, LoggedIn, HandingOver };

void PrintTo(WorkerMoment moment, std::ostream* os) {
    switch (moment) {
        case WorkerMoment::ConnectingUnanswered:
            *os << "connecting to a server that does not answer";
            break;
        case WorkerMoment::LoggedIn: *os << "logged in, the server silent"; break;
        case WorkerMoment::HandingOver: *os << "handing a burst of alerts over"; break;
    }
}

class SessionEndTest : public SessionTest, public ::testing::WithParamInterface<WorkerMoment> {};

TEST_P(SessionEndTest, EndingTheSessionEndsAndJoinsItsWorker) {
    const WorkerMoment moment = GetParam();
    const int threadsBefore = RunningThreads();
    SilentServer silent;
    ASSERT_TRUE(silent.ready());
    if (moment == WorkerMoment::ConnectingUnanswered) {
        Start(false, silent.port());
        ASSERT_TRUE(WaitUntil([&] { return silent.connectsUnderWay() == 1; }));
    } else {
        Start();
        LogIn();
    }
    if (moment == WorkerMoment::HandingOver) {
        std::string burst;
        for (int i = 0; i < 600; ++i)
            burst += PlainServerFrame(WriteCompactJson(Stock("600000", "1")));
        peer.SendRaw(QByteArray(burst.data(), qsizetype(burst.size())));
        // No event is processed: the hand-over stays unrun.
        ASSERT_TRUE(
            WaitWithoutEvents([&] { return session->connection().handOversWaiting() == 1; }));
    }

    session.reset();  // returns only once the worker has been joined
    EXPECT_EQ(RunningThreads(), threadsBefore);
    EXPECT_EQ(silent.connectsUnderWay(), 0);
    EXPECT_TRUE(alertsAdded.empty());
}

std::string MomentId(const ::testing::TestParamInfo<WorkerMoment>& info) {
    switch (info.param) {
        case WorkerMoment::ConnectingUnanswered: return "ConnectingUnanswered";
        case WorkerMoment::LoggedIn: return "LoggedIn";
        case WorkerMoment::HandingOver: return "HandingOver";
    }
    return "";
}

INSTANTIATE_TEST_SUITE_P(Moments, SessionEndTest,
                         ::testing::Values(WorkerMoment::ConnectingUnanswered,
                                           WorkerMoment::LoggedIn, WorkerMoment::HandingOver),
                         MomentId);

}  // namespace
}  // namespace tolvane::test
