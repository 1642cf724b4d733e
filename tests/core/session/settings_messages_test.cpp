// The alert-settings requests and the server's replies to them.
#include "session_fixture.h"

namespace tolvane::test {
namespace {

// A null ret or errMsg leaves that field out of the message altogether, which is how a reply
// without "ret" is made.
Json::Value Reply(const char* type, const Json::Value& ret, const char* errMsg = nullptr) {
    Json::Value v(Json::objectValue);
    v["type"] = type;
    if (!ret.isNull()) v["ret"] = ret;
    if (errMsg) v["errMsg"] = errMsg;
    return v;
}

TEST_F(SessionTest, SettingsRequestsCarryTheirValuesAsTexts) {
    Start();
    LogIn();
    EXPECT_TRUE(session->SendSetNotify("<1><5><12>"));
    EXPECT_TRUE(session->SendSetFilter("9", "3"));
    // setFilter was sent second on the same connection, so once it has arrived setNotify must have
    // arrived before it and can be counted without another wait.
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
    // Comparing the whole object also fails on a field that should not be there.
    EXPECT_EQ(notify, expected);
    // asString would turn a JSON number 9 into "9" as well, so the type is checked first.
    ASSERT_TRUE(filter["market"].isString());
    ASSERT_TRUE(filter["notifyCnt"].isString());
    EXPECT_EQ(filter["market"].asString(), "9");
    EXPECT_EQ(filter["notifyCnt"].asString(), "3");
}

TEST_F(SessionTest, NotLoggedInNothingIsSent) {
    Start();
    // The login request has arrived but is left unanswered, so the sends are refused for want of a
    // login and not of a connection.
    ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("login") == 1; }));
    EXPECT_FALSE(session->SendSetNotify("<1>"));
    EXPECT_FALSE(session->SendSetFilter("15", "10"));
    // Gives a request sent by mistake time to reach the peer before the count.
    RunEventsFor(100);
    EXPECT_EQ(peer.CountRequests("setNotify") + peer.CountRequests("setFilter"), 0);
}

struct ReplyCase {
    const char* name;
    const char* type;
    Json::Value ret;
    const char* errMsg;
    SettingsReply reported;
};

TEST_F(SessionTest, RepliesReportAcceptanceOrTheServersError) {
    Start();
    LogIn();
    // Exactly "0" accepts (a JSON number 0 reads as that text too).
    const ReplyCase cases[] = {
        {"text 0", "setNotify", "0", nullptr, {SettingsRequest::Notify, true, ""}},
        {"number 0", "setFilter", 0, nullptr, {SettingsRequest::Filter, true, ""}},
        {"refused",
         "setFilter",
         "1",
         "板块设置有误",
         {SettingsRequest::Filter, false, "板块设置有误"}},
        {"00 is not 0", "setNotify", "00", "x", {SettingsRequest::Notify, false, "x"}},
        {"no ret", "setNotify", Json::nullValue, nullptr, {SettingsRequest::Notify, false, ""}},
    };
    // No request precedes these replies: the session reports each one as it comes, naming the
    // request by the reply's type.
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the wait below would end at once on the previous case's reply.
        settingsReplies.clear();
        peer.Send(Reply(c.type, c.ret, c.errMsg));
        ASSERT_TRUE(WaitUntil([&] { return !settingsReplies.empty(); }));
        EXPECT_EQ(settingsReplies, std::vector<SettingsReply>{c.reported});
    }
}

TEST_F(SessionTest, TheLoginsFilterSettingsAreReported) {
    Start();
    Json::Value login = AcceptedLogin();
    login["market"] = "10";
    login["notifyCnt"] = "7";
    LogIn(login);
    // Comparing the whole vector also checks that the login reported its filter only once. The
    // count comes first, then the market.
    EXPECT_EQ(filters, (std::vector<FilterSettings>{{"7", "10"}}));
}

TEST_F(SessionTest, TheFilterIsWhatTheServerAcceptedLast) {
    Start();
    Json::Value login = AcceptedLogin();
    login["market"] = "15";
    login["notifyCnt"] = "3";
    LogIn(login);
    ASSERT_EQ(filters.size(), 1u);

    // Refused: the server still holds the login's values.
    ASSERT_TRUE(session->SendSetFilter("1", "9"));
    // The refusal must add no entry to filters, so the login's {"3", "15"} stays the only one.
    peer.Send(Reply("setFilter", "1", "板块设置有误"));
    ASSERT_TRUE(WaitUntil([&] { return settingsReplies.size() == 1; }));
    EXPECT_EQ(filters, (std::vector<FilterSettings>{{"3", "15"}}));
    EXPECT_EQ(session->filter().market, "15");

    // Accepted: what was sent is what the server holds now.
    ASSERT_TRUE(session->SendSetFilter("2", "5"));
    // The reply carries no values, so the session has to remember what it sent. SendSetFilter
    // takes the market first while FilterSettings lists the count first, so ("2", "5") is recorded
    // as {"5", "2"}.
    peer.Send(Reply("setFilter", "0"));
    ASSERT_TRUE(WaitUntil([&] { return settingsReplies.size() == 2; }));
    EXPECT_EQ(filters, (std::vector<FilterSettings>{{"3", "15"}, {"5", "2"}}));
    EXPECT_EQ(session->filter().notifyCnt, "5");
    EXPECT_EQ(session->filter().market, "2");

    // An accepted alert-kind change leaves the filter alone.
    ASSERT_TRUE(session->SendSetNotify("<1>"));
    peer.Send(Reply("setNotify", "0"));
    ASSERT_TRUE(WaitUntil([&] { return settingsReplies.size() == 3; }));
    EXPECT_EQ(filters.size(), 2u);
}

}  // namespace
}  // namespace tolvane::test
