// The connection worker against a real socket on 127.0.0.1: connect
// failures, ends of a connection, closing from the user-interface side,
// delivery order, malformed frames and requests sent meanwhile.
#include "core/connection/connection_worker.h"

#include "core/connection/connection_state.h"
#include "core/connection/send_json.h"
#include "core/wire/json_text.h"
#include "core_state.h"
#include "frame_bytes.h"
#include "loopback_peer.h"
#include "silent_server.h"
#include "wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tolvane::test {
namespace {

// The connection every worker of the running test shares, made anew for
// each test (and each case that starts over).
std::shared_ptr<ConnectionLink>& TheLink() {
    static std::shared_ptr<ConnectionLink> link = std::make_shared<ConnectionLink>();
    return link;
}

void StartOver() {
    ResetCoreState();
    TheLink() = std::make_shared<ConnectionLink>();
}

// A message as the sink records it: its compact text without the line feed.
std::string Compact(const Json::Value& message) {
    std::string text = WriteCompactJson(message);
    text.pop_back();
    return text;
}

// A text as it is recorded once the worker has parsed it.
std::string AsRecorded(const std::string& text) {
    Json::Value message;
    EXPECT_TRUE(ParseJson(text, message)) << text;
    return Compact(message);
}

class RecordingSink : public MessageSink {
public:
    // Runs inside Deliver on the worker's thread, like a message handler.
    std::function<void(const std::string& text)> onPayload;

    void Deliver(const Json::Value& message) override {
        const std::string text = Compact(message);
        if (onPayload) onPayload(text);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_payloads.push_back(text);
    }
    std::future<void> DeliverBatch(const MessageBatch& batch,
                                   const std::function<bool()>& stillCurrent) override {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_batchBytes.push_back(batch.bytes());
        }
        return MessageSink::DeliverBatch(batch, stillCurrent);
    }
    void ConnectionLost() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_lost;
        m_stateAtLost = TheLink()->state.Get();
    }

    bool WaitForPayloads(std::size_t count) {
        return WaitUntil([&] { return payloads().size() >= count; }, kHangGuardMs);
    }
    bool WaitForLost() {
        return WaitUntil([&] { return lost() > 0; }, kHangGuardMs);
    }
    std::vector<std::string> payloads() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_payloads;
    }
    int lost() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lost;
    }
    // The bytes of each hand-over, in order.
    std::vector<std::size_t> batchBytes() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_batchBytes;
    }
    std::optional<ConnectionState> stateAtLost() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_stateAtLost;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_payloads;
    std::vector<std::size_t> m_batchBytes;
    int m_lost = 0;
    std::optional<ConnectionState> m_stateAtLost;
};

// Counts lost connections into a counter it shares, so the count outlives
// the sink.
class CountingSink : public MessageSink {
public:
    explicit CountingSink(std::shared_ptr<std::atomic<int>> lost) : m_lost(std::move(lost)) {}
    void Deliver(const Json::Value&) override {}
    void ConnectionLost() override { ++*m_lost; }

private:
    std::shared_ptr<std::atomic<int>> m_lost;
};

Json::Value Message(const char* type) {
    Json::Value value(Json::objectValue);
    value["type"] = type;
    return value;
}

Json::Value LoginRequest() {
    Json::Value login = Message("login");
    login["ver"] = "217";
    login["pc"] = "\xE5\xB7\xA5\xE4\xBD\x9C\xE7\xAB\x99";
    return login;
}

// In the order a parsed message is written back: members sorted by name.
const std::string kLoginReply = "{\"success\":\"1\",\"type\":\"login\"}";

// A sink whose login-reply handling logs in, as the real handler does.
std::shared_ptr<RecordingSink> LoggingInSink() {
    auto sink = std::make_shared<RecordingSink>();
    sink->onPayload = [](const std::string& text) {
        if (text == kLoginReply) TheLink()->state.Set(ConnectionState::LoggedIn);
    };
    return sink;
}

// Runs one worker on its own thread; the sink is kept alive with it. A test
// that stops half-way closes the connection, so the join does not hang.
class RunningWorker {
public:
    RunningWorker(std::shared_ptr<RecordingSink> sink, std::uint16_t port,
                  const std::string& host = "127.0.0.1")
        : m_link(TheLink()), m_thread(Config(std::move(sink), port, host)) {}
    ~RunningWorker() {
        if (!m_thread.ended()) m_link->socket.CloseForGood();
    }
    bool Finished() const {
        return WaitUntil([&] { return m_thread.ended(); }, kHangGuardMs);
    }

private:
    static WorkerConfig Config(std::shared_ptr<RecordingSink> sink, std::uint16_t port,
                               const std::string& host) {
        WorkerConfig config;
        config.link = TheLink();
        config.host = host;
        config.port = port;
        config.login = LoginRequest();
        config.sink = std::move(sink);
        return config;
    }

    std::shared_ptr<ConnectionLink> m_link;
    ConnectionWorkerThread m_thread;
};

// Accepts the worker and checks the first frame is its login request.
void AcceptLogin(LoopbackPeer& peer) {
    ASSERT_TRUE(peer.Accept());
    std::string text;
    ASSERT_TRUE(peer.ReadClientFrame(text));
    EXPECT_EQ(text, WriteCompactJson(LoginRequest()));
}

// Accepts, reads the login and answers with an accepted login.
void AcceptAndLogIn(LoopbackPeer& peer, RecordingSink& sink) {
    ASSERT_NO_FATAL_FAILURE(AcceptLogin(peer));
    ASSERT_TRUE(peer.Send(PlainServerFrame(kLoginReply)));
    ASSERT_TRUE(sink.WaitForPayloads(1));
    ASSERT_EQ(TheLink()->state.Get(), ConnectionState::LoggedIn);
}

// Every test starts and ends not connected, with no current connection.
class ConnectionWorkerTest : public ::testing::Test {
protected:
    void SetUp() override { StartOver(); }
    void TearDown() override { StartOver(); }
};

TEST_F(ConnectionWorkerTest, ConnectFailureIsReportedAsLost) {
    LoopbackPeer refusing(/*listen=*/false);
    struct Case {
        const char* name;
        std::string host;
        ConnectionState stateBefore;
    };
    const Case cases[] = {
        {"refused, first attempt", "127.0.0.1", ConnectionState::NotConnected},
        {"refused, reconnect attempt", "127.0.0.1", ConnectionState::Lost},
        // An IPv6 address: refused without asking a name server.
        {"no IPv4 address", "::1", ConnectionState::LoggedIn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TheLink()->state.Set(c.stateBefore);
        auto sink = std::make_shared<RecordingSink>();
        WorkerConfig config;
        config.link = TheLink();
        config.host = c.host;
        config.port = refusing.port();
        config.login = LoginRequest();
        config.sink = sink;
        ConnectionWorkerThread worker(config);
        ASSERT_TRUE(sink->WaitForLost());
        // Lost is only reported from 1 or 2, so from 0 or 3 it proves the 1.
        EXPECT_EQ(sink->stateAtLost(), ConnectionState::Lost);
        EXPECT_EQ(TheLink()->state.Get(), ConnectionState::Lost);
        EXPECT_EQ(sink->lost(), 1);
        EXPECT_TRUE(sink->payloads().empty());
        EXPECT_FALSE(TheLink()->socket.SendJson(Message("alarmsAck")));
    }
}

TEST_F(ConnectionWorkerTest, TheWorkerKeepsItsSinkUntilItEndsAndThenLetsItGo) {
    // The starter lets go of the sink at once, as a connection control
    // destroyed while its worker still runs does.
    LoopbackPeer refusing(/*listen=*/false);
    auto lost = std::make_shared<std::atomic<int>>(0);
    auto sink = std::make_shared<CountingSink>(lost);
    const std::weak_ptr<CountingSink> watch = sink;
    WorkerConfig config;
    config.link = TheLink();
    config.host = "127.0.0.1";
    config.port = refusing.port();
    config.login = LoginRequest();
    config.sink = std::move(sink);
    ConnectionWorkerThread worker(config);
    config.sink.reset();
    ASSERT_TRUE(WaitUntil([&] { return watch.expired(); }, kHangGuardMs));
    EXPECT_EQ(lost->load(), 1);  // it was still there to hear of the end
}

TEST_F(ConnectionWorkerTest, ServerClosingEndsTheConnection) {
    struct Case {
        const char* name;
        ConnectionState stateBefore;
        bool loginReply;
        bool lost;
        ConnectionState stateAfter;
        std::string host = "127.0.0.1";
    };
    const Case cases[] = {
        {"after an accepted login", ConnectionState::Lost, true, true, ConnectionState::Lost},
        // A host name is resolved at each connect ("localhost" from the
        // system's hosts file).
        {"by host name", ConnectionState::NotConnected, true, true, ConnectionState::Lost,
         "localhost"},
        // Before the login reply the loss is reported too, so the client
        // tries again instead of waiting forever.
        {"before the login reply, reconnecting", ConnectionState::Lost, false, true,
         ConnectionState::Lost},
        {"before the login reply, first attempt", ConnectionState::NotConnected, false, true,
         ConnectionState::Lost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TheLink()->state.Set(c.stateBefore);
        LoopbackPeer peer;
        auto sink = LoggingInSink();
        RunningWorker worker(sink, peer.port(), c.host);
        if (c.loginReply) {
            ASSERT_NO_FATAL_FAILURE(AcceptAndLogIn(peer, *sink));
        } else {
            ASSERT_NO_FATAL_FAILURE(AcceptLogin(peer));
        }
        peer.CloseClient();
        ASSERT_TRUE(worker.Finished());
        EXPECT_EQ(sink->lost(), c.lost ? 1 : 0);
        EXPECT_EQ(TheLink()->state.Get(), c.stateAfter);
        EXPECT_EQ(sink->payloads().size(), c.loginReply ? 1u : 0u);
    }
}

TEST_F(ConnectionWorkerTest, CloseCurrentConnectionWakesTheBlockedWorker) {
    struct Case {
        const char* name;
        ConnectionState stateAtClose;
        bool lost;
    };
    const Case cases[] = {
        {"bye or refused login: state 0 first", ConnectionState::NotConnected, false},
        {"still logged in", ConnectionState::LoggedIn, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        LoopbackPeer peer;
        auto sink = LoggingInSink();
        RunningWorker worker(sink, peer.port());
        ASSERT_NO_FATAL_FAILURE(AcceptAndLogIn(peer, *sink));

        // The server stays silent and keeps its end open: only the shutdown
        // can end the worker's receive before its 300 s time-out.
        TheLink()->state.Set(c.stateAtClose);
        TheLink()->socket.CloseCurrentConnection();
        ASSERT_TRUE(worker.Finished());
        EXPECT_TRUE(peer.WaitForClientEnd());
        EXPECT_EQ(sink->lost(), c.lost ? 1 : 0);
        EXPECT_EQ(TheLink()->state.Get(),
                  c.lost ? ConnectionState::Lost : ConnectionState::NotConnected);
        EXPECT_FALSE(TheLink()->socket.SendJson(Message("alarmsAck")));
        TheLink()->socket.CloseCurrentConnection();  // nothing left to close: harmless
    }
}

TEST_F(ConnectionWorkerTest, ClosingEndsAConnectThatGetsNoAnswer) {
    struct Case {
        const char* name;
        bool closeFirst;  // closed for good before the worker starts
        bool forGood;     // CloseForGood (the owner going), else CloseCurrentConnection
    };
    const Case cases[] = {
        {"a connection ended from our side", false, false},
        {"the owner going", false, true},
        {"the owner gone before the worker starts", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        SilentServer silent;
        ASSERT_TRUE(silent.ready());
        if (c.closeFirst) TheLink()->socket.CloseForGood();
        auto sink = std::make_shared<RecordingSink>();
        RunningWorker worker(sink, silent.port());
        if (!c.closeFirst) {
            // Without the close the system would try for minutes.
            ASSERT_TRUE(WaitUntil([&] { return silent.connectsUnderWay() == 1; }));
            if (c.forGood) {
                TheLink()->socket.CloseForGood();
            } else {
                TheLink()->socket.CloseCurrentConnection();
            }
        }
        ASSERT_TRUE(worker.Finished());
        EXPECT_EQ(silent.connectsUnderWay(), 0);
        // Ended from our side: no failure to report.
        EXPECT_EQ(sink->lost(), 0);
        EXPECT_EQ(TheLink()->state.Get(), ConnectionState::NotConnected);
    }
}

TEST_F(ConnectionWorkerTest, PayloadsArriveInOrderWhateverTheChunking) {
    LoopbackPeer peer;
    auto sink = LoggingInSink();
    RunningWorker worker(sink, peer.port());
    ASSERT_NO_FATAL_FAILURE(AcceptAndLogIn(peer, *sink));

    std::vector<std::string> expected{kLoginReply};
    std::string stream;
    for (int i = 0; i < 300; ++i) {
        const std::string text = "{\"type\":\"stock\",\"n\":\"" + std::to_string(i) +
                                 "\",\"pad\":\"" + std::string(std::size_t(i * 37 % 5000), 'x') +
                                 "\"}";
        stream += (i % 3 == 0) ? CompressedServerFrame(text) : PlainServerFrame(text);
        expected.push_back(AsRecorded(text));
    }
    const std::size_t chunks[] = {1, 3, 4, 5, 700, 8192, 9000, 20000};
    for (std::size_t at = 0, k = 0; at < stream.size(); ++k) {
        const std::size_t n = std::min(chunks[k % 8], stream.size() - at);
        ASSERT_TRUE(peer.Send(stream.substr(at, n)));
        at += n;
    }
    ASSERT_TRUE(sink->WaitForPayloads(expected.size()));
    peer.CloseClient();
    ASSERT_TRUE(worker.Finished());
    EXPECT_EQ(sink->payloads(), expected);
    EXPECT_EQ(sink->lost(), 1);
}

TEST_F(ConnectionWorkerTest, LargeCompressedFramesCrossInBatchesOfBoundedSize) {
    // 40 frames of ~500 KB each arrive compressed in a few reads; held in one
    // batch they would be 20 MB.
    LoopbackPeer peer;
    auto sink = LoggingInSink();
    RunningWorker worker(sink, peer.port());
    ASSERT_NO_FATAL_FAILURE(AcceptAndLogIn(peer, *sink));

    std::vector<std::string> expected{kLoginReply};
    std::string stream;
    std::size_t sent = 0;
    for (int i = 0; i < 40; ++i) {
        const std::string text = "{\"type\":\"stock\",\"n\":\"" + std::to_string(i) +
                                 "\",\"pad\":\"" + std::string(500000, 'x') + "\"}";
        stream += CompressedServerFrame(text);
        expected.push_back(AsRecorded(text));
        sent += text.size();
    }
    ASSERT_LT(stream.size(), 100000u);
    ASSERT_TRUE(peer.Send(stream));
    ASSERT_TRUE(sink->WaitForPayloads(expected.size()));
    peer.CloseClient();
    ASSERT_TRUE(worker.Finished());
    EXPECT_EQ(sink->payloads(), expected);
    std::size_t total = 0;
    for (std::size_t bytes : sink->batchBytes()) {
        EXPECT_LE(bytes, 4u * 1024 * 1024 + 500100);  // the bound plus the frame that reached it
        total += bytes;
    }
    EXPECT_GE(sink->batchBytes().size(), 5u);
    EXPECT_EQ(total, sent + kLoginReply.size());
}

TEST_F(ConnectionWorkerTest, GarbageHeaderEndsTheConnection) {
    LoopbackPeer peer;
    auto sink = LoggingInSink();
    RunningWorker worker(sink, peer.port());
    ASSERT_NO_FATAL_FAILURE(AcceptAndLogIn(peer, *sink));

    // Text where a header belongs announces an impossible length; the frame
    // behind it is never looked at. The server keeps its end open.
    ASSERT_TRUE(peer.Send("HTTP/1.1 200 OK\r\n\r\n" + PlainServerFrame("{\"type\":\"stock\"}")));
    ASSERT_TRUE(worker.Finished());
    EXPECT_TRUE(peer.WaitForClientEnd());
    EXPECT_EQ(sink->payloads(), std::vector<std::string>{kLoginReply});
    EXPECT_EQ(sink->lost(), 1);
    EXPECT_EQ(TheLink()->state.Get(), ConnectionState::Lost);
}

TEST_F(ConnectionWorkerTest, RequestsFromTheUserInterfaceReachTheServer) {
    LoopbackPeer peer;
    auto sink = LoggingInSink();
    RunningWorker worker(sink, peer.port());
    ASSERT_NO_FATAL_FAILURE(AcceptAndLogIn(peer, *sink));

    Json::Value tooBig = Message("setNotify");
    tooBig["notify"] = NoiseBytes(3000, 5);  // does not compress into one frame
    EXPECT_FALSE(TheLink()->socket.SendJson(tooBig));
    const Json::Value ack = Message("alarmsAck");
    EXPECT_TRUE(TheLink()->socket.SendJson(ack));
    std::string text;
    ASSERT_TRUE(peer.ReadClientFrame(text));  // the refused request never went out
    EXPECT_EQ(text, WriteCompactJson(ack));

    TheLink()->socket.CloseCurrentConnection();
    ASSERT_TRUE(worker.Finished());
}

TEST_F(ConnectionWorkerTest, OldWorkerEndingLeavesTheNewerConnectionAlone) {
    LoopbackPeer oldPeer, newPeer;
    auto oldSink = LoggingInSink();
    RunningWorker oldWorker(oldSink, oldPeer.port());
    ASSERT_NO_FATAL_FAILURE(AcceptAndLogIn(oldPeer, *oldSink));

    // A second worker takes over as the current connection while the first
    // still runs, then the first one's server goes away.
    auto newSink = LoggingInSink();
    RunningWorker newWorker(newSink, newPeer.port());
    ASSERT_NO_FATAL_FAILURE(AcceptLogin(newPeer));
    oldPeer.CloseClient();
    ASSERT_TRUE(oldWorker.Finished());

    const Json::Value ack = Message("alarmsAck");
    EXPECT_TRUE(TheLink()->socket.SendJson(ack));
    std::string text;
    ASSERT_TRUE(newPeer.ReadClientFrame(text));
    EXPECT_EQ(text, WriteCompactJson(ack));
    ASSERT_TRUE(newPeer.Send(PlainServerFrame("{\"type\":\"stock\"}")));
    ASSERT_TRUE(newSink->WaitForPayloads(1));

    // The current connection is still the newer one: closing it, state 0
    // first as after a goodbye, ends that worker without a loss.
    TheLink()->state.Set(ConnectionState::NotConnected);
    TheLink()->socket.CloseCurrentConnection();
    ASSERT_TRUE(newWorker.Finished());
    EXPECT_EQ(newSink->lost(), 0);
}

}  // namespace
}  // namespace tolvane::test
