// The client against servers that misbehave on purpose: one that pushes
// alerts as fast as it can for a minute, one that sends a frame a byte a
// second. The session keeps working and its alerts stay within their bound.
#include "session_fixture.h"

#include "core/alerts/alert_store.h"
#include "core/storage/day_alerts_file.h"
#include "core/wire/json_text.h"
#include "core/wire/message_frame.h"

#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tolvane::test {
namespace {

// A server on its own thread with plain blocking sockets, so it can write as
// fast as the client reads, whatever the test's event loop is doing.
class RawServer {
public:
    RawServer() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_listener, 1);
        socklen_t len = sizeof addr;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
    }
    ~RawServer() {
        m_stop = true;
        if (m_client >= 0) ::shutdown(m_client, SHUT_RDWR);
        ::shutdown(m_listener, SHUT_RDWR);
        if (m_thread.joinable()) m_thread.join();
        if (m_client >= 0) ::close(m_client);
        ::close(m_listener);
    }
    quint16 port() const { return m_port; }

    // Accepts the client, answers its login, then runs `afterLogin`.
    void Run(std::function<void(RawServer&)> afterLogin) {
        m_thread = std::thread([this, afterLogin] {
            m_client = ::accept(m_listener, nullptr, nullptr);
            if (m_client < 0) return;
            char buffer[4096];
            if (::recv(m_client, buffer, sizeof buffer, 0) <= 0) return;  // the login request
            if (!SendMessage(AcceptedLogin())) return;
            afterLogin(*this);
        });
    }
    bool SendMessage(const Json::Value& message) {
        std::string frame;
        return EncodeServerFrame(WriteCompactJson(message), false, frame) && SendBytes(frame);
    }
    bool SendBytes(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n =
                ::send(m_client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += std::size_t(n);
        }
        return true;
    }
    bool stopping() const { return m_stop; }
    void Stop() { m_stop = true; }

    std::atomic<long> alertsSent{0};

private:
    int m_listener = -1;
    int m_client = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

Json::Value FloodAlert(int i) {
    Json::Value v(Json::objectValue);
    v["type"] = "stock";
    v["ti"] = "10:00:00";
    v["co"] = std::to_string(600000 + i % 900);
    v["na"] = "浦发银行";
    v["tp"] = "快速拉升";
    v["ra"] = "1.23%";
    v["in"] = "涨速+2.01%";
    v["no"] = std::to_string(1000 + i);
    v["ct"] = i % 2 ? "1" : "2";
    return v;
}

// Whether a timer due in a millisecond fired while `run` ran the event loop:
// incoming alerts must not hold up the session's own timers (the day's save,
// the reconnect).
bool TimersRunDuring(const std::function<void()>& run) {
    bool fired = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] { fired = true; });
    timer.start(1);
    run();
    return fired;
}

TEST_F(SessionTest, AFloodOfAlertsForAMinuteLeavesTheSessionWorkingAndBounded) {
    RawServer server;
    server.Run([](RawServer& s) {
        // Batches of frames in one write, as fast as the client takes them.
        std::string batch;
        for (int i = 0; i < 200; ++i) {
            std::string frame;
            EncodeServerFrame(WriteCompactJson(FloodAlert(i)), false, frame);
            batch += frame;
        }
        while (!s.stopping() && s.SendBytes(batch)) s.alertsSent += 200;
    });
    Start(false, server.port());
    ASSERT_TRUE(WaitUntil([&] { return session->loggedIn(); }, 10000));

    int roundsWithTimers = 0;
    // A minute of the flood counted in rounds, not by the clock: a slower
    // build takes longer but runs the same 60.
    for (int second = 0; second < 60; ++second) {
        if (TimersRunDuring([] { RunEventsFor(1000); })) ++roundsWithTimers;
        // Still logged in, and bounded: the alerts, and the day's log within its chunk.
        ASSERT_TRUE(session->loggedIn());
        ASSERT_LE(session->alerts().count(), kMaxAlerts);
        ASSERT_LE(CountLines(session->dayAlertsText()), std::size_t(kMaxAlerts));
    }
    server.Stop();
    EXPECT_EQ(roundsWithTimers, 60);
    EXPECT_GT(server.alertsSent.load(), 2 * kMaxAlerts);  // it really was a flood
    // Far more alerts were reported than are kept: the oldest went.
    EXPECT_GT(alertsAdded.size(), std::size_t(2 * kMaxAlerts));
    EXPECT_EQ(session->alerts().count(), kMaxAlerts);
    EXPECT_EQ(Status(), "正在监控...");
}

TEST_F(SessionTest, AFrameTrickledAByteASecondArrivesWhileTheSessionWorks) {
    RawServer server;
    Json::Value alert(Json::objectValue);
    alert["type"] = "stock";
    alert["co"] = "600000";
    std::string frame;
    ASSERT_TRUE(EncodeServerFrame(WriteCompactJson(alert), false, frame));
    server.Run([frame](RawServer& s) {
        for (char byte : frame) {
            for (int tenth = 0; tenth < 10 && !s.stopping(); ++tenth)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (s.stopping() || !s.SendBytes(std::string(1, byte))) return;
        }
    });
    Start(false, server.port());
    ASSERT_TRUE(WaitUntil([&] { return session->loggedIn(); }, 10000));
    const int count = session->alerts().count();
    // Half way through, nothing has arrived, the session's timers ran and
    // the connection stands.
    EXPECT_TRUE(TimersRunDuring([&] { RunEventsFor(int(frame.size()) * 500); }));
    EXPECT_EQ(session->alerts().count(), count);
    EXPECT_TRUE(alertsAdded.empty());
    EXPECT_TRUE(session->loggedIn());
    // The whole frame makes one alert.
    EXPECT_TRUE(WaitUntil([&] { return session->alerts().count() == count + 1; },
                          int(frame.size()) * 1000 + 10000));
    EXPECT_EQ(alertsAdded, std::vector<bool>{false});  // it names no category
}

}  // namespace
}  // namespace tolvane::test
