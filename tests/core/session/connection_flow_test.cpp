// The main window against a scripted peer: connect, login, bye, loss,
// refused login, update offers, catalogue and alerts.
#include "monitor_fixture.h"

#include "core/storage/catalogue_cache.h"
#include "core/storage/day_alerts.h"
#include "core/wire/json_text.h"
#include "core/wire/message_frame.h"
#include "gui/fund/finance_dlg.h"
#include "gui/pool/candidate_dlg.h"
#include "gui/settings/alarms_panel.h"
#include "gui/settings/filter_dlg.h"
#include "gui/settings/percent_dlg.h"
#include "gui/web/tip_dlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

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

TEST_F(MonitorTest, ConnectsAtStartAndLogsIn) {
    Start();
    EXPECT_EQ(Status(), "正在连接...");
    EXPECT_FALSE(ConnectEnabled());
    ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("login") == 1; }));
    const Json::Value& login = peer.received()[0];
    EXPECT_EQ(MemberText(login, "ver"), "217");
    EXPECT_EQ(MemberText(login, "id").size(), 8u);
    EXPECT_EQ(login["id"].asString(), dlg->session().clientId());

    LogIn(AcceptedLogin("1"));
    EXPECT_EQ(Status(), "正在监控...");
    EXPECT_FALSE(ConnectEnabled());
    EXPECT_EQ(dlg->session().helpUrl(), "http://127.0.0.1/help");
    EXPECT_EQ(dlg->session().chosenKinds(), "<1><2>");
    EXPECT_EQ(dlg->filterDlg()->market(), "15");
    EXPECT_EQ(dlg->filterDlg()->notifyCnt(), "3");
    // No cached catalogue yet: it is asked for.
    EXPECT_TRUE(WaitUntil([&] { return peer.CountRequests("alarms") == 1; }));
}

TEST_F(MonitorTest, OutsideTradingHoursTheStatusSaysSo) {
    Start();
    Json::Value reply = AcceptedLogin("0");
    LogIn(reply);
    EXPECT_EQ(Status(), "非交易时间!");
}

TEST_F(MonitorTest, ConnectClicksWithinASecondStartOneAttempt) {
    Start();
    ASSERT_TRUE(WaitUntil([&] { return peer.connections() == 1; }));
    dlg->OnConnect();
    dlg->OnConnect();
    RunEventsFor(300);
    EXPECT_EQ(peer.connections(), 1);
}

TEST_F(MonitorTest, LostConnectionReconnectsByItself) {
    Start();
    LogIn();
    peer.CloseClient();
    ASSERT_TRUE(WaitUntil([&] { return Status() == "网络异常!"; }));
    EXPECT_TRUE(ConnectEnabled());
    EXPECT_EQ(dlg->session().connectionState(), 3);
    ReconnectTick();
    ASSERT_TRUE(WaitUntil([&] { return peer.connections() == 2; }));
    LogIn();
    EXPECT_EQ(Status(), "正在监控...");
}

TEST_F(MonitorTest, UnreachableServerReportsNetworkTrouble) {
    Start(false);
    ASSERT_TRUE(WaitUntil([&] { return Status() == "网络异常!"; }));
    EXPECT_TRUE(ConnectEnabled());
    EXPECT_EQ(dlg->session().connectionState(), 3);
}

TEST_F(MonitorTest, ByeDisconnectsWithoutReconnecting) {
    Start();
    LogIn();
    Json::Value bye(Json::objectValue);
    bye["type"] = "bye";
    peer.Send(bye);
    ASSERT_TRUE(WaitUntil([&] { return Status() == "连接已断开"; }));
    EXPECT_TRUE(ConnectEnabled());
    EXPECT_EQ(dlg->session().connectionState(), 0);
    ReconnectTick();
    RunEventsFor(300);
    EXPECT_EQ(peer.connections(), 1);
    EXPECT_EQ(Status(), "连接已断开");
}

TEST_F(MonitorTest, RefusedLoginShowsTheReasonAndEnds) {
    Start();
    ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("login") == 1; }));
    Json::Value refused(Json::objectValue);
    refused["type"] = "login";
    refused["success"] = "-1";
    refused["errMsg"] = "<b>账号已停用</b>";
    refused["dl"] = "file:///etc/passwd";
    answers = {BoxAnswer::Yes};
    peer.Send(refused);
    ASSERT_TRUE(WaitUntil([&] { return !exits.empty(); }));
    EXPECT_EQ(exits, std::vector<int>{0});
    EXPECT_EQ(Status(), "登录失败");
    EXPECT_TRUE(ConnectEnabled());
    EXPECT_FALSE(dlg->isVisible());
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "<b>账号已停用</b>");  // shown as it came, as plain text
    EXPECT_EQ(boxes.back().caption, "Tolvane");
    // A local file address is never opened.
    EXPECT_EQ(opener->requested(), QStringList{"file:///etc/passwd"});
    EXPECT_TRUE(opener->opened().isEmpty());
}

TEST_F(MonitorTest, OtherSuccessValuesOnlyTakeTheHelpAddress) {
    Start();
    ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("login") == 1; }));
    Json::Value odd(Json::objectValue);
    odd["type"] = "login";
    odd["success"] = "0";
    odd["url"] = "https://help.example/";
    peer.Send(odd);
    ASSERT_TRUE(WaitUntil([&] { return dlg->session().helpUrl() == "https://help.example/"; }));
    EXPECT_EQ(dlg->session().connectionState(), 0);
    EXPECT_EQ(Status(), "正在连接...");
}

TEST_F(MonitorTest, UpdateOfferedOncePerRun) {
    Start();
    Json::Value reply = AcceptedLogin();
    reply["latestVer"] = "218";
    reply["updateMsg"] = "发现新版本";
    reply["dl"] = "https://example.org/new";
    answers = {BoxAnswer::No};
    LogIn(reply);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "发现新版本");
    EXPECT_TRUE(exits.empty());
    EXPECT_EQ(Status(), "正在监控...");

    // A reconnect in the same run with a newer version asks nothing.
    peer.CloseClient();
    ASSERT_TRUE(WaitUntil([&] { return ConnectEnabled(); }));
    ReconnectTick();
    reply["latestVer"] = "219";
    LogIn(reply);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(MonitorTest, ForcedUpdateDeclinedEndsTheProgram) {
    Start();
    Json::Value reply = AcceptedLogin();
    reply["latestVer"] = "3";
    reply["forceUpdt"] = "1";
    answers = {BoxAnswer::No};
    ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("login") == 1; }));
    peer.Send(reply);
    ASSERT_TRUE(WaitUntil([&] { return !exits.empty(); }));
    EXPECT_EQ(exits, std::vector<int>{0});
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(opener->requested().isEmpty());
}

// Two kinds in a catalogue as the server sends it.
Json::Value TwoKinds() {
    Json::Value catalogue(Json::arrayValue);
    for (int idx : {1, 2}) {
        Json::Value entry(Json::objectValue);
        entry["tp"] = "item";
        entry["name"] = idx == 1 ? "涨速" : "跌速";
        entry["idx"] = idx;
        catalogue.append(entry);
    }
    return catalogue;
}

TEST_F(MonitorTest, CachedCatalogueIsUsedUnlessTheServerMarksItUpdated) {
    Start();
    ASSERT_TRUE(StoreCatalogue(TwoKinds()));
    Json::Value first = AcceptedLogin();
    first["notifys"] = "<2>";
    LogIn(first);
    RunEventsFor(200);
    EXPECT_EQ(peer.CountRequests("alarms"), 0);
    CAlarms* panel = dlg->percentDlg()->panel();
    ASSERT_TRUE(dlg->percentDlg()->isBuilt());
    ASSERT_EQ(panel->items().size(), 2u);
    EXPECT_FALSE(panel->items()[0]->isChecked());
    EXPECT_TRUE(panel->items()[1]->isChecked());

    peer.CloseClient();
    ASSERT_TRUE(WaitUntil([&] { return ConnectEnabled(); }));
    ReconnectTick();
    Json::Value reply = AcceptedLogin();
    reply["updateNs"] = "1";
    LogIn(reply);
    ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("alarms") == 1; }));

    // A new catalogue is stored for the next run; this run's panel stays as
    // built, ticks included (the login named <1><2>).
    Json::Value catalogue(Json::objectValue);
    catalogue["type"] = "alarms";
    catalogue["arrAlarms"] = TwoKinds();
    catalogue["arrAlarms"].append(TwoKinds()[0]);
    catalogue["arrAlarms"][2]["idx"] = 3;
    peer.Send(catalogue, true);
    ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("alarmsAck") == 1; }));
    EXPECT_EQ(panel->items().size(), 2u);
    EXPECT_FALSE(panel->items()[0]->isChecked());
}

TEST_F(MonitorTest, CatalogueIsStoredAndAcknowledged) {
    Start();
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
    EXPECT_EQ(ReadCatalogueCache(), "[{\"idx\":1,\"name\":\"涨速\",\"tp\":\"0\"}]\n");
    // The panel is built from what was just stored.
    ASSERT_TRUE(dlg->percentDlg()->isBuilt());
    ASSERT_EQ(dlg->percentDlg()->panel()->headings().size(), 1u);
    EXPECT_EQ(dlg->percentDlg()->panel()->headings()[0]->text(), "涨速");
}

TEST_F(MonitorTest, AHugeCatalogueBuildsAPanelOfTheBoundedSize) {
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
    ASSERT_TRUE(dlg->percentDlg()->isBuilt());
    const CAlarms* panel = dlg->percentDlg()->panel();
    EXPECT_EQ(panel->headings().size(), std::size_t(kMaxCatalogueHeadings));
    EXPECT_EQ(panel->items().size(), std::size_t(kMaxCatalogueItems));
    EXPECT_EQ(panel->contents()->findChildren<QWidget*>().size(),
              qsizetype(kMaxCatalogueHeadings + kMaxCatalogueItems));
    // "cfg" keeps only what the panel shows, and the next start reads it.
    Json::Value cached;
    ASSERT_TRUE(ParseJson(ReadCatalogueCache(), cached));
    ASSERT_TRUE(cached.isArray());
    EXPECT_EQ(cached.size(), Json::ArrayIndex(kMaxCatalogueHeadings + kMaxCatalogueItems));
    EXPECT_EQ(MemberText(cached[kMaxCatalogueHeadings], "idx"), "0");
    EXPECT_EQ(MemberText(cached[cached.size() - 1], "idx"), "149");
}

TEST_F(MonitorTest, AlertsBecomeRowsWithSoundsByCategory) {
    Start();
    LogIn();
    peer.Send(Stock("600000", "1"));
    peer.Send(Stock("000001", "2"));
    Json::Value noCt = Stock("300750", "");
    noCt.removeMember("ct");
    peer.Send(noCt, true);
    ASSERT_TRUE(WaitUntil([&] { return dlg->alarmList().rowCount() == 3; }));
    EXPECT_EQ(sound->played(), (QStringList{"dat/1.wav", "dat/2.wav", "dat/2.wav"}));
    EXPECT_NE(dlg->alarmList().rowText(0).find("\"co\":\"600000\""), std::string::npos);
    EXPECT_NE(dlg->alarmList().rowText(2).find("\"co\":\"300750\""), std::string::npos);
    EXPECT_EQ(CompleteLines(dlg->session().dayLog()).size(), 3u);

    // Muted: the row still arrives, silently.
    dlg->checkBox(1019)->click();
    peer.Send(Stock("600519", "1"));
    ASSERT_TRUE(WaitUntil([&] { return dlg->alarmList().rowCount() == 4; }));
    EXPECT_EQ(sound->played().size(), 3);
    EXPECT_EQ(CompleteLines(dlg->session().dayLog()).size(), 4u);
}

TEST_F(MonitorTest, UnknownAndBrokenMessagesAreIgnored) {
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
    ASSERT_TRUE(WaitUntil([&] { return dlg->alarmList().rowCount() == 1; }));
    EXPECT_EQ(dlg->session().connectionState(), 2);
    EXPECT_EQ(Status(), "正在监控...");
}

TEST_F(MonitorTest, TheDaysAlertsComeBackAfterARestart) {
    const std::string log =
        "{\"co\":\"600000\",\"type\":\"stock\"}\n{\"co\":\"000001\",\"type\":\"stock\"}\n"
        "{\"co\":\"300750\",\"type\":\"stock\"}\n{\"co\":\"partial\"";
    ASSERT_EQ(SaveDayLog("20261215", log, home.path()), DaySaveResult::Written);
    Start(false);
    // The unfinished last line is kept as an alert of its own, so the next
    // alert is not glued onto it.
    ASSERT_EQ(dlg->alarmList().rowCount(), 4);
    EXPECT_EQ(dlg->alarmList().rowText(0), "{\"co\":\"600000\",\"type\":\"stock\"}");
    EXPECT_EQ(dlg->alarmList().rowText(2), "{\"co\":\"300750\",\"type\":\"stock\"}");
    EXPECT_EQ(dlg->alarmList().rowText(3), "{\"co\":\"partial\"");
    EXPECT_EQ(dlg->session().dayLog(), log + "\n");
    EXPECT_TRUE(sound->played().isEmpty());
}

}  // namespace
}  // namespace tolvane::test

namespace tolvane::test {
namespace {

TEST_F(MonitorTest, ServerClosingBeforeTheLoginReplyIsRetried) {
    Start();
    ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("login") == 1; }));
    peer.CloseClient();
    ASSERT_TRUE(WaitUntil([&] { return Status() == "网络异常!"; }));
    EXPECT_TRUE(ConnectEnabled());
    ReconnectTick();
    ASSERT_TRUE(WaitUntil([&] { return peer.connections() == 2; }));
    LogIn();
}

}  // namespace
}  // namespace tolvane::test
