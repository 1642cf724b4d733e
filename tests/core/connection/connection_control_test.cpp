// The connection control: the connect command's guards, the status texts and
// connect-button state it reports, and the hand-over to registered handlers.
#include "core/connection/connection_control.h"

#include "core/connection/connection_state.h"
#include "core/wire/json_text.h"
#include "core_state.h"
#include "frame_bytes.h"
#include "loopback_peer.h"
#include "silent_server.h"
#include "test_peer.h"
#include "wait.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

#include <memory>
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
    EXPECT_EQ(control.state().Get(), ConnectionState::Lost);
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
    for (ConnectionState state : {ConnectionState::NotConnected, ConnectionState::ConnectFailed,
                                  ConnectionState::LoggedIn}) {
        SCOPED_TRACE(state);
        control.state().Set(state);
        control.SetLastAttempt(0);
        control.OnReconnectTimer();
        EXPECT_TRUE(control.connectEnabled());
    }
    control.state().Set(ConnectionState::Lost);
    control.OnReconnectTimer();
    EXPECT_FALSE(control.connectEnabled());
    ASSERT_TRUE(WaitUntil([&] { return control.connectEnabled(); }));
}

TEST_F(ConnectionControlTest, EndingTheSessionAllowsConnectingAndSaysWhy) {
    ConnectionControl control(ClosedPort());
    control.state().Set(ConnectionState::LoggedIn);
    control.EndSession(QStringLiteral("连接已断开"));
    EXPECT_EQ(control.state().Get(), ConnectionState::NotConnected);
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

TEST_F(ConnectionControlTest, EachWorkerIsJoinedSoonAfterItEnds) {
    ConnectionControl refused(ClosedPort());
    refused.Connect();
    ASSERT_TRUE(WaitUntil([&] { return refused.connectEnabled(); }));
    EXPECT_TRUE(WaitUntil([&] { return refused.workerThreads() == 0; }));

    // A "bye" ends the connection from our side and a new one starts at
    // once: the old worker, still ending, is joined while the new one runs.
    LoopbackPeer peer;
    ServerAddress address;
    address.port = peer.port();
    ConnectionControl control(address);
    control.Connect();
    ASSERT_TRUE(peer.Accept());
    control.EndSession(QStringLiteral("连接已断开"));
    control.ForgetLastAttempt();
    control.Connect();
    EXPECT_FALSE(control.connectEnabled());
    ASSERT_TRUE(peer.Accept());
    EXPECT_TRUE(WaitUntil([&] { return control.workerThreads() == 1; }));
}

TEST_F(ConnectionControlTest, EndingItEndsAndJoinsItsWorkerWhereverTheWorkerIs) {
    struct Case {
        const char* name;
        bool answers;  // false: the server never answers the connect
        int alerts;    // sent after the login request (0: the server stays silent)
    };
    const Case cases[] = {
        {"connecting to a server that does not answer", false, 0},
        {"connected, the server silent", true, 0},
        {"handing a burst of alerts over", true, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int threadsBefore = RunningThreads();
        SilentServer silent;
        ASSERT_TRUE(silent.ready());
        LoopbackPeer peer;
        ServerAddress address;
        address.port = c.answers ? peer.port() : silent.port();
        auto control = std::make_unique<ConnectionControl>(address);
        int handled = 0;
        control->AddHandler("stock", [&](const Json::Value&) { ++handled; });
        control->Connect();
        if (!c.answers) {
            ASSERT_TRUE(WaitWithoutEvents([&] { return silent.connectsUnderWay() == 1; }));
        } else {
            ASSERT_TRUE(peer.Accept());
            std::string login;
            ASSERT_TRUE(peer.ReadClientFrame(login));  // the worker is past its connect
        }
        if (c.alerts > 0) {
            std::string burst;
            for (int i = 0; i < c.alerts; ++i)
                burst +=
                    PlainServerFrame(R"({"type":"stock","co":")" + std::to_string(i) + R"("})");
            ASSERT_TRUE(peer.Send(burst));
            // No event is processed: the hand-over stays unrun, and the
            // worker waits for it before it hands the next one over.
            ASSERT_TRUE(WaitWithoutEvents([&] { return control->handOversWaiting() == 1; }));
        }

        control.reset();  // returns only once the worker has been joined
        EXPECT_EQ(RunningThreads(), threadsBefore);
        EXPECT_EQ(silent.connectsUnderWay(), 0);  // its socket is closed
        if (c.answers) {
            EXPECT_TRUE(peer.WaitForClientEnd());
        }
        EXPECT_EQ(handled, 0);  // nothing ran once its owner had gone
    }
}

}  // namespace
}  // namespace tolvane::test
