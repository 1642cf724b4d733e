// The alert-settings requests and the server's replies to them.
#include "gui/settings/filter_dlg.h"
#include "gui/settings/percent_dlg.h"
#include "monitor_fixture.h"

namespace tolvane::test {
namespace {

Json::Value Reply(const char* type, const Json::Value& ret, const char* errMsg = nullptr) {
    Json::Value v(Json::objectValue);
    v["type"] = type;
    if (!ret.isNull()) v["ret"] = ret;
    if (errMsg) v["errMsg"] = errMsg;
    return v;
}

TEST_F(MonitorTest, SettingsRequestsCarryTheirValuesAsTexts) {
    Start();
    LogIn();
    EXPECT_TRUE(dlg->SendSetNotify("<1><5><12>"));
    EXPECT_TRUE(dlg->SendSetFilter("9", "3"));
    ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("setFilter") == 1; }));
    ASSERT_EQ(peer.CountRequests("setNotify"), 1);
    Json::Value notify, filter;
    for (const Json::Value& r : peer.received()) {
        if (r["type"] == "setNotify") notify = r;
        if (r["type"] == "setFilter") filter = r;
    }
    Json::Value expected(Json::objectValue);
    expected["type"] = "setNotify";
    expected["notifys"] = "<1><5><12>";
    EXPECT_EQ(notify, expected);
    ASSERT_TRUE(filter["market"].isString());
    ASSERT_TRUE(filter["notifyCnt"].isString());
    EXPECT_EQ(filter["market"].asString(), "9");
    EXPECT_EQ(filter["notifyCnt"].asString(), "3");
}

TEST_F(MonitorTest, NotLoggedInNothingIsSent) {
    Start();
    ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("login") == 1; }));
    EXPECT_FALSE(dlg->SendSetNotify("<1>"));
    EXPECT_FALSE(dlg->SendSetFilter("15", "10"));
    ASSERT_EQ(boxes.size(), 2u);
    for (const BoxRequest& box : boxes) {
        EXPECT_EQ(box.text, "未登录服务器");
        EXPECT_EQ(box.caption, "提示");
        EXPECT_EQ(box.owner, dlg.get());
    }
    RunEventsFor(100);
    EXPECT_EQ(peer.CountRequests("setNotify") + peer.CountRequests("setFilter"), 0);
}

TEST_F(MonitorTest, RepliesCloseTheDialogOrShowTheServersError) {
    Start();
    LogIn();
    struct Case {
        const char* name;
        const char* type;
        Json::Value ret;
        const char* errMsg;
        bool accepted;
    } cases[] = {
        {"text 0", "setNotify", "0", nullptr, true},
        {"number 0", "setFilter", 0, nullptr, true},
        {"refused", "setFilter", "1", "板块设置有误", false},
        {"00 is not 0", "setNotify", "00", "x", false},
        {"no ret", "setNotify", Json::nullValue, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* dialog = std::string(c.type) == "setNotify"
                              ? static_cast<QWidget*>(dlg->percentDlg())
                              : static_cast<QWidget*>(dlg->filterDlg());
        dialog->show();
        boxes.clear();
        peer.Send(Reply(c.type, c.ret, c.errMsg));
        if (c.accepted) {
            EXPECT_TRUE(WaitUntil([&] { return !dialog->isVisible(); }));
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_TRUE(WaitUntil([&] { return !boxes.empty(); }));
            EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.errMsg ? c.errMsg : ""));
            EXPECT_EQ(boxes[0].caption, "Tolvane");
            EXPECT_EQ(boxes[0].owner, dialog);
            EXPECT_TRUE(dialog->isVisible());
        }
        dialog->hide();
    }
}

TEST_F(MonitorTest, TheFilterDialogSendsWhatTheLoginFilledIn) {
    Start();
    Json::Value login = AcceptedLogin();
    login["market"] = "10";
    login["notifyCnt"] = "7";
    LogIn(login);
    dlg->OnFilterSettings();
    ASSERT_TRUE(dlg->filterDlg()->isVisible());
    dlg->filterDlg()->OnOK();
    ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("setFilter") == 1; }));
    for (const Json::Value& r : peer.received()) {
        if (r["type"] != "setFilter") continue;
        EXPECT_EQ(r["market"], "10");
        EXPECT_EQ(r["notifyCnt"], "7");
    }
}

}  // namespace
}  // namespace tolvane::test
