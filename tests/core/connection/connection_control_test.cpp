// The connection control: the connect command's guards, the status texts and
// connect-button state it reports, and the hand-over to registered handlers.
#include "core/connection/connection_control.h"

#include "core/connection/connection_state.h"
#include "core/wire/json_text.h"
#include "core_state.h"
#include "test_peer.h"
#include "wait.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

#include <string>
#include <vector>

namespace tolvane::test {
namespace {

class ConnectionControlTest : public ::testing::Test {
protected:
    void SetUp() override { ResetCoreState(); }
    void TearDown() override { ResetCoreState(); }

    // A loopback port nothing listens on: a connect there fails at once.
    static ServerAddress ClosedPort() {
        ServerAddress address;
        address.port = ClosedLoopbackPort();
        return address;
    }
};

TEST_F(ConnectionControlTest, AFailedConnectReportsConnectingThenLostAndAllowsConnectingAgain) {
    ConnectionControl control(ClosedPort());
    std::vector<QString> statuses;
    std::vector<bool> enabled;
    QObject::connect(&control, &ConnectionControl::statusChanged,
                     [&](const QString& s) { statuses.push_back(s); });
    QObject::connect(&control, &ConnectionControl::connectEnabledChanged,
                     [&](bool e) { enabled.push_back(e); });

    control.Connect();
    EXPECT_FALSE(control.connectEnabled());
    EXPECT_EQ(control.status(), "正在连接...");
    ASSERT_TRUE(WaitUntil([&] { return control.connectEnabled(); }));

    EXPECT_EQ(statuses, (std::vector<QString>{"正在连接...", "网络异常!"}));
    EXPECT_EQ(enabled, (std::vector<bool>{false, true}));
    EXPECT_EQ(control.state().Get(), ConnectionState::kLost);
}

TEST_F(ConnectionControlTest, ASecondConnectInTheSameSecondDoesNothing) {
    ConnectionControl control(ClosedPort());
    QSignalSpy statuses(&control, &ConnectionControl::statusChanged);
    // The guard counts on a clock that never steps back: an attempt in this
    // second of that clock is the last one, whatever the wall clock says.
    for (std::time_t last : {MonotonicSeconds(), MonotonicSeconds() + 60}) {
        control.SetLastAttempt(last);
        control.Connect();
        EXPECT_TRUE(control.connectEnabled());
        EXPECT_EQ(statuses.count(), 0);
    }
    control.SetLastAttempt(MonotonicSeconds() - 1);
    control.Connect();
    EXPECT_FALSE(control.connectEnabled());
    ASSERT_TRUE(WaitUntil([&] { return control.connectEnabled(); }));
}

TEST_F(ConnectionControlTest, TheReconnectTimerOnlyActsOnALostConnection) {
    ConnectionControl control(ClosedPort());
    for (int state : {ConnectionState::kNotConnected, ConnectionState::kConnectFailed,
                      ConnectionState::kLoggedIn}) {
        SCOPED_TRACE(state);
        control.state().Set(state);
        control.SetLastAttempt(0);
        control.OnReconnectTimer();
        EXPECT_TRUE(control.connectEnabled());
    }
    control.state().Set(ConnectionState::kLost);
    control.OnReconnectTimer();
    EXPECT_FALSE(control.connectEnabled());
    ASSERT_TRUE(WaitUntil([&] { return control.connectEnabled(); }));
}

TEST_F(ConnectionControlTest, EndingTheSessionAllowsConnectingAndSaysWhy) {
    ConnectionControl control(ClosedPort());
    control.state().Set(ConnectionState::kLoggedIn);
    control.EndSession(QStringLiteral("连接已断开"));
    EXPECT_EQ(control.state().Get(), ConnectionState::kNotConnected);
    EXPECT_TRUE(control.connectEnabled());
    EXPECT_EQ(control.status(), "连接已断开");
}

TEST_F(ConnectionControlTest, MessagesReachTheHandlerRegisteredForTheirType) {
    ConnectionControl control(ClosedPort());
    std::vector<std::string> seen;
    control.AddHandler(
        "stock", [&](const Json::Value& m) { seen.push_back("first " + m["co"].asString()); });
    // A later registration for the same type replaces the earlier one.
    control.AddHandler("stock", [&](const Json::Value& m) { seen.push_back(m["co"].asString()); });
    control.AddHandler("bye", [&](const Json::Value&) { seen.push_back("bye"); });

    for (const std::string text :
         {R"({"type":"stock","co":"600000"})", R"({"type":"other"})", R"({"type":"bye"})"}) {
        Json::Value message;
        ASSERT_TRUE(ParseJson(text, message));
        control.OnServerMessage(message);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"600000", "bye"}));
}

}  // namespace
}  // namespace tolvane::test
