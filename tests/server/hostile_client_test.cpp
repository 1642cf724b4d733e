// The server under attack over 127.0.0.1, through real sockets: crowds of
// idle connections, clients that never log in, junk and oversized or
// bomb-like frames, floods of requests, clients that never read. Each time a
// well-behaved client keeps getting served and the server stays up.
#include "core/wire/json_text.h"
#include "core/wire/message_frame.h"
#include "core/wire/protocol.h"
#include "core/wire/wire_mask.h"
#include "open_file_limit.h"
#include "raw_socket.h"
#include "server_fixture.h"
#include "wait.h"
#include "wire_test_client.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace tolvane::test {
namespace {

using namespace tolvane::server;

std::string Header(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
            static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
}

// A frame the way the client builds it from JSON text.
std::string TextFrame(const std::string& text) {
    std::string frame;
    EXPECT_TRUE(EncodeClientFrame(text, frame)) << text.size() << " bytes do not fit";
    return frame;
}

std::string Frame(const Json::Value& request) { return TextFrame(WriteCompactJson(request)); }

std::string Repeated(const std::string& bytes, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += bytes;
    return out;
}

// A frame whose body inflates to `inflated` (compressed as it is, unscrambled).
std::string ZlibFrame(const std::string& inflated) {
    uLongf length = compressBound(static_cast<uLong>(inflated.size()));
    std::string body(length, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(body.data()), &length,
                        reinterpret_cast<const Bytef*>(inflated.data()),
                        static_cast<uLong>(inflated.size()), Z_BEST_COMPRESSION),
              Z_OK);
    body.resize(length);
    WireMask(body.data(), body.size());
    return Header(static_cast<std::int32_t>(body.size())) + body;
}

class HostileClientTest : public ServerFixture {
protected:
    // The well-behaved client: logged in, taking what it is sent.
    void LogInGoodClient() {
        ASSERT_TRUE(m_good.Connect(m_server->port()));
        ASSERT_TRUE(m_good.Send(Login()));
        Json::Value reply;
        ASSERT_TRUE(m_good.NextOfType("login", reply));
        ASSERT_EQ(MemberText(reply, "success"), "1");
    }

    // The good client gets one more alert and is still connected.
    bool GoodClientServed() {
        Json::Value alert;
        return m_good.NextOfType("stock", alert) && m_good.connected();
    }

    // Opens count connections that say nothing, a batch at a time, each
    // batch taken in by the server before the next.
    bool OpenIdle(std::vector<RawSocket>& sockets, int count) {
        constexpr int kBatch = 100;
        const std::size_t base = m_server->connectionCount();
        sockets.resize(static_cast<std::size_t>(count));
        for (int done = 0; done < count;) {
            const int end = std::min(count, done + kBatch);
            for (; done < end; ++done) {
                if (!sockets[static_cast<std::size_t>(done)].Open(m_server->port())) return false;
            }
            const std::size_t expected = base + static_cast<std::size_t>(done);
            if (!WaitUntil([&] { return m_server->connectionCount() == expected; }, 20000)) {
                return false;
            }
        }
        return true;
    }

    WireTestClient m_good;
};

TEST_F(HostileClientTest, ServesALoginWhileAThousandIdleConnectionsAreOpen) {
    // Both ends of every connection live in this process.
    constexpr int kWanted = 1000;
    constexpr std::size_t kSpareFiles = 256;
    const std::size_t files = RaiseOpenFileLimit(2 * kWanted + kSpareFiles);
    int count = kWanted;
    if (files != 0 && files < 2 * kWanted + kSpareFiles) {
        count = static_cast<int>((files - std::min(files, kSpareFiles)) / 2);
    }
    if (count < 100) GTEST_SKIP() << "open-file limit " << files << " is too low";
    StartServer();
    count = std::min(count, static_cast<int>(m_server->connectionLimit()) - 1);

    std::vector<RawSocket> idle;
    ASSERT_TRUE(OpenIdle(idle, count)) << m_server->connectionCount() << " of " << count;
    LogInGoodClient();
    EXPECT_TRUE(GoodClientServed());
    EXPECT_EQ(m_server->connectionCount(), static_cast<std::size_t>(count) + 1);
    EXPECT_FALSE(Logged("refused a connection"));
    EXPECT_FALSE(Logged("cannot accept"));
    EXPECT_FALSE(Logged("dropped"));

    idle.clear();
    EXPECT_TRUE(WaitUntil([&] { return m_server->connectionCount() == 1; }, 20000));
    EXPECT_TRUE(GoodClientServed());
    StopServer();
}

TEST_F(HostileClientTest, WhenFullTheOldestNotLoggedInMakesRoom) {
    m_options.maxConnections = 4;
    StartServer();
    ASSERT_EQ(m_server->connectionLimit(), 4u);
    LogInGoodClient();  // #1
    std::vector<RawSocket> idle;
    for (int i = 0; i < 3; ++i) {  // #2, #3, #4, one at a time so they keep that order
        std::vector<RawSocket> one;
        ASSERT_TRUE(OpenIdle(one, 1));
        idle.push_back(std::move(one.front()));
    }

    // Each newcomer pushes out the oldest connection still without a login.
    std::vector<std::unique_ptr<WireTestClient>> newcomers;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        newcomers.push_back(std::make_unique<WireTestClient>());
        WireTestClient& newcomer = *newcomers.back();
        ASSERT_TRUE(newcomer.Connect(m_server->port()));
        ASSERT_TRUE(newcomer.Send(Login("0000000A")));
        Json::Value reply;
        ASSERT_TRUE(newcomer.NextOfType("login", reply));
        EXPECT_EQ(MemberText(reply, "success"), "1");
        EXPECT_TRUE(Logged("#" + std::to_string(2 + i) + " dropped: making room"));
        EXPECT_TRUE(WaitUntil([&] { return idle[static_cast<std::size_t>(i)].Ended(); }));
        for (std::size_t later = static_cast<std::size_t>(i) + 1; later < idle.size(); ++later) {
            EXPECT_FALSE(idle[later].Ended()) << later;
        }
        EXPECT_EQ(m_server->connectionCount(), 4u);
    }

    // Every place is held by a logged-in client: the next one is turned away.
    RawSocket turnedAway;
    ASSERT_TRUE(turnedAway.Open(m_server->port()));
    EXPECT_TRUE(WaitUntil([&] { return turnedAway.Ended(); }));
    EXPECT_TRUE(Logged("refused a connection: 4 open, all logged in"));
    EXPECT_EQ(m_server->connectionCount(), 4u);
    EXPECT_TRUE(GoodClientServed());
    for (const auto& newcomer : newcomers) EXPECT_TRUE(newcomer->connected());
    StopServer();
}

// Leaves this process no free file number: lowers the soft limit to just
// above the numbers in use and takes the rest. Undone when it goes.
class NoFreeFiles {
public:
    NoFreeFiles() {
        if (::getrlimit(RLIMIT_NOFILE, &m_saved) != 0) return;
        const int lowest = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (lowest < 0) return;
        m_taken.push_back(lowest);
        rlimit squeezed = m_saved;
        squeezed.rlim_cur = static_cast<rlim_t>(lowest) + 8;
        if (::setrlimit(RLIMIT_NOFILE, &squeezed) != 0) return;
        m_squeezed = true;
        for (;;) {
            const int fd = ::dup(lowest);
            if (fd < 0) break;
            m_taken.push_back(fd);
        }
        m_full = errno == EMFILE;
    }
    ~NoFreeFiles() {
        for (int fd : m_taken) ::close(fd);
        if (m_squeezed) ::setrlimit(RLIMIT_NOFILE, &m_saved);
    }
    NoFreeFiles(const NoFreeFiles&) = delete;
    NoFreeFiles& operator=(const NoFreeFiles&) = delete;

    bool full() const { return m_full; }

private:
    rlimit m_saved{};
    std::vector<int> m_taken;
    bool m_squeezed = false;
    bool m_full = false;
};

TEST_F(HostileClientTest, AcceptingGoesOnAfterTheFilesRanOut) {
    StartServer();
    LogInGoodClient();
    // Connected by the system, waiting for the server to accept it.
    RawSocket waiting;
    ASSERT_TRUE(waiting.Open(m_server->port()));
    {
        // accept() fails for want of a file number for as long as this lasts.
        NoFreeFiles squeeze;
        ASSERT_TRUE(squeeze.full());
        EXPECT_TRUE(GoodClientServed());
        EXPECT_TRUE(GoodClientServed());
        EXPECT_EQ(m_server->connectionCount(), 1u);
    }
    // Files are free again: the waiting connection and a new one get in.
    EXPECT_TRUE(WaitUntil([&] { return m_server->connectionCount() == 2; }));
    WireTestClient later;
    ASSERT_TRUE(later.Connect(m_server->port()));
    ASSERT_TRUE(later.Send(Login("0000000B")));
    Json::Value reply;
    ASSERT_TRUE(later.NextOfType("login", reply));
    EXPECT_EQ(MemberText(reply, "success"), "1");
    EXPECT_EQ(m_server->connectionCount(), 3u);
    EXPECT_TRUE(GoodClientServed());
    StopServer();
}

TEST_F(HostileClientTest, ConnectionsThatDoNotLogInAreClosedInTime) {
    m_options.loginTimeoutMs = 1000;
    StartServer();
    LogInGoodClient();
    const std::string login = Frame(Login("0000000C"));
    const struct {
        const char* what;
        std::string bytes;
        std::size_t unread;  // what the server holds of it, waiting for the rest
    } cases[] = {
        {"says nothing", "", 0},
        {"half a header", login.substr(0, 2), 2},
        {"half a frame", login.substr(0, login.size() / 2), login.size() / 2},
        {"asks for the catalogue and waits", Frame(Message({{"type", "alarms"}})), 0},
    };
    // All at once, so the deadline is waited for only once.
    std::vector<RawSocket> silent(std::size(cases));
    std::size_t unread = 0;
    for (std::size_t i = 0; i < silent.size(); ++i) {
        ASSERT_TRUE(silent[i].Open(m_server->port())) << cases[i].what;
        if (!cases[i].bytes.empty()) {
            ASSERT_TRUE(silent[i].SendAll(cases[i].bytes)) << cases[i].what;
        }
        unread += cases[i].unread;
    }
    EXPECT_TRUE(WaitUntil([&] { return m_server->unreadBytes() == unread; }));
    for (std::size_t i = 0; i < silent.size(); ++i) {
        EXPECT_TRUE(WaitUntil([&] { return silent[i].Ended(); })) << cases[i].what;
    }
    EXPECT_EQ(CountOf("dropped: no login within 1000 ms"), static_cast<int>(std::size(cases)));
    EXPECT_TRUE(WaitUntil([&] { return m_server->connectionCount() == 1; }));
    // Logged in long before, the good client is not held to the deadline.
    EXPECT_TRUE(GoodClientServed());
    StopServer();
}

enum class Fate {
    kDropped,     // closed without an answer
    kRefused,     // a refused login, then closed
    kStillServed  // the connection stays, and a login on it is accepted
};

TEST_F(HostileClientTest, HostileFramesAreAnsweredOrDroppedWhileOthersAreServed) {
    StartServer();
    LogInGoodClient();
    const std::string otherLogin = Frame(Login("DEADBEEF"));
    Json::Value noVersion = Login("DEADBEEF");
    noVersion.removeMember("ver");
    const std::string bomb = ZlibFrame(std::string(1500000, 'x'));
    ASSERT_LE(bomb.size(), protocol::kClientFrameBuffer);
    const struct {
        const char* what;
        std::string bytes;
        Fate fate;
        const char* logged;
    } cases[] = {
        {"an HTTP request", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", Fate::kDropped,
         "dropped: bad frame length"},
        {"a header one past the body limit", Header(2045) + std::string(2045, 'x'), Fate::kDropped,
         "dropped: bad frame length"},
        {"the largest header", Header(INT32_MAX) + std::string(4096, 'x'), Fate::kDropped,
         "dropped: bad frame length"},
        {"a negative header", Header(-1), Fate::kDropped, "dropped: bad frame length"},
        {"a body that is not zlib", Header(100) + std::string(100, 'x'), Fate::kStillServed,
         "skipped a frame that does not decode"},
        {"a body inflating past the payload bound", bomb, Fate::kStillServed,
         "skipped a frame that does not decode"},
        {"100000 nested arrays", TextFrame(std::string(100000, '[') + "\n"), Fate::kStillServed,
         "ignored a frame that is not a JSON object"},
        {"nesting as deep as the payload bound allows", TextFrame(std::string(520000, '[')),
         Fate::kStillServed, "ignored a frame that is not a JSON object"},
        {"a JSON array", TextFrame("[1,2]\n"), Fate::kStillServed,
         "ignored a frame that is not a JSON object"},
        {"a request before login", Frame(Message({{"type", "setFilter"}, {"market", "1"}})),
         Fate::kStillServed, "ignored \"setFilter\" before login"},
        {"a login with a bad id", Frame(Login("DEADBEEG")), Fate::kRefused,
         "login refused (bad id)"},
        {"a login with a nine-digit id", Frame(Login("DEADBEEF0")), Fate::kRefused,
         "login refused (bad id)"},
        {"a login without a version", Frame(noVersion), Fate::kRefused,
         "login refused (no version)"},
        {"the same login three times", Repeated(otherLogin, 3), Fate::kStillServed,
         "login accepted id=DEADBEEF"},
        {"seventeen bodies that do not decode", Repeated(Header(8) + "12345678", 17),
         Fate::kDropped, "dropped: too many bad frames"},
        {"seventeen requests before login", Repeated(Frame(Message({{"type", "alarms"}})), 17),
         Fate::kDropped, "dropped: too many bad frames"},
        {"a thousand requests at once",
         otherLogin + Repeated(Frame(Message({{"type", "alarmsAck"}})), 1000), Fate::kDropped,
         "dropped: too many requests"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = CountOf(c.logged);
        WireTestClient hostile;
        ASSERT_TRUE(hostile.Connect(m_server->port()));
        ASSERT_TRUE(hostile.SendRaw(c.bytes));
        Json::Value reply;
        switch (c.fate) {
            case Fate::kDropped: EXPECT_TRUE(hostile.WaitClosed()); break;
            case Fate::kRefused:
                ASSERT_TRUE(hostile.NextOfType("login", reply));
                EXPECT_EQ(MemberText(reply, "success"), "-1");
                EXPECT_TRUE(hostile.WaitClosed());
                break;
            case Fate::kStillServed:
                ASSERT_TRUE(hostile.Send(Login("DEADBEEF")));
                ASSERT_TRUE(hostile.NextOfType("login", reply));
                EXPECT_EQ(MemberText(reply, "success"), "1");
                EXPECT_TRUE(hostile.connected());
                break;
        }
        EXPECT_GT(CountOf(c.logged), before);
        const std::size_t open = c.fate == Fate::kStillServed ? 2 : 1;
        EXPECT_TRUE(WaitUntil([&] { return m_server->connectionCount() == open; }));
        EXPECT_TRUE(GoodClientServed());
    }
    EXPECT_TRUE(WaitUntil([&] { return m_server->connectionCount() == 1; }));
    StopServer();
}

TEST_F(HostileClientTest, ClientTextsStayOnOneShortLogLine) {
    StartServer();
    LogInGoodClient();
    WireTestClient forger;
    ASSERT_TRUE(forger.Connect(m_server->port()));
    Json::Value login = Login("DEADBEEF");
    login["ver"] = "217\n#1 login accepted id=FFFFFFFF ver=217\r" + std::string(1500, 'v');
    ASSERT_TRUE(forger.Send(login));
    Json::Value reply;
    ASSERT_TRUE(forger.NextOfType("login", reply));
    Json::Value odd(Json::objectValue);
    std::string type = "x\n#1 bye\x1b[2J";
    for (int i = 0; i < 300; ++i) type += "类型";
    odd["type"] = type;
    ASSERT_TRUE(forger.Send(odd));
    EXPECT_TRUE(WaitUntil([&] { return Logged("ignored unknown type"); }));

    EXPECT_EQ(CountOf("login accepted"), 2);
    EXPECT_TRUE(Logged("#2 login accepted id=DEADBEEF ver=217?#1 login accepted"));
    for (const std::string& line : m_lines) {
        EXPECT_LE(line.size(), 200u) << line;
        EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20;
        })) << line;
    }
    EXPECT_TRUE(GoodClientServed());
    StopServer();
}

TEST_F(HostileClientTest, AClientThatNeverReadsIsDroppedWithItsBacklogBounded) {
    constexpr qint64 kLimit = 16 * 1024;
    m_options.maxUnsentBytes = kLimit;
    StartServer();
    LogInGoodClient();
    RawSocket stalled;
    ASSERT_TRUE(stalled.Open(m_server->port(), 1024));
    ASSERT_TRUE(stalled.SendAll(Frame(Login("DEADBEEF"))));
    const std::string request = Frame(Message({{"type", "alarms"}}));
    qint64 most = 0;
    int sent = 0;
    // Well within the allowance of requests: the unsent limit must act first.
    while (sent < 95 && !Logged("dropped: not reading")) {
        ASSERT_TRUE(stalled.SendAll(Repeated(request, 5)));
        sent += 5;
        WaitUntil(
            [&] { return CountOf("catalogue sent") >= sent || Logged("dropped: not reading"); });
        most = std::max(most, m_server->largestUnsentBytes());
        EXPECT_TRUE(GoodClientServed());
    }
    EXPECT_TRUE(Logged("#2 dropped: not reading"));
    EXPECT_GT(most, 0) << "nothing was ever held back";
    EXPECT_LE(most, kLimit + protocol::kMaxBodyLength + protocol::kFrameHeaderSize);
    EXPECT_TRUE(WaitUntil([&] { return stalled.Ended(); }));
    EXPECT_TRUE(WaitUntil([&] { return m_server->connectionCount() == 1; }));
    // The good client's alerts go on, so a frame of its own may be on its way
    // at any moment; the stalled client's backlog must be gone for good.
    EXPECT_TRUE(WaitUntil([&] { return m_server->unsentBytes() == 0; }));
    EXPECT_TRUE(GoodClientServed());
    StopServer();
}

// Suites that take seconds: a deadline of the server's own, or alerts piling up.
class StalledReaderTest : public HostileClientTest {};

TEST_F(StalledReaderTest, ADeafClientIsDroppedOnceItsAlertsPileUpPastTheLimit) {
    constexpr qint64 kLimit = 16 * 1024;
    m_options.maxUnsentBytes = kLimit;
    m_options.rate = 400;  // far above what the command line allows: alerts pile up fast
    StartServer();
    LogInGoodClient();
    RawSocket deaf;
    ASSERT_TRUE(deaf.Open(m_server->port(), 1024));
    ASSERT_TRUE(deaf.SendAll(Frame(Login("DEADBEEF"))));
    qint64 most = 0;
    EXPECT_TRUE(WaitUntil(
        [&] {
            most = std::max(most, m_server->largestUnsentBytes());
            return Logged("dropped: not reading");
        },
        60000));
    EXPECT_TRUE(Logged("#2 dropped: not reading"));
    EXPECT_GT(most, 0);
    EXPECT_LE(most, kLimit + protocol::kMaxBodyLength + protocol::kFrameHeaderSize);
    EXPECT_TRUE(WaitUntil([&] { return deaf.Ended(); }));
    EXPECT_TRUE(WaitUntil([&] { return m_server->connectionCount() == 1; }));
    EXPECT_TRUE(GoodClientServed());
    StopServer();
}

TEST_F(StalledReaderTest, ARefusedClientThatLeavesItsRepliesUnreadIsClosedAfterADeadline) {
    StartServer();
    LogInGoodClient();
    RawSocket stalled;
    ASSERT_TRUE(stalled.Open(m_server->port(), 1024));
    // Replies beyond what the system buffers, then a login the server refuses:
    // it closes once the client has taken them, which it never does.
    ASSERT_TRUE(stalled.SendAll(Frame(Login("DEADBEEF")) +
                                Repeated(Frame(Message({{"type", "alarms"}})), 80) +
                                Frame(Login("DEADBEEG"))));
    EXPECT_TRUE(WaitUntil([&] { return Logged("#2 login refused (bad id)"); }));
    EXPECT_GT(m_server->unsentBytes(), 0);
    EXPECT_TRUE(WaitUntil([&] { return Logged("#2 dropped: last replies not taken"); }, 20000));
    EXPECT_TRUE(WaitUntil([&] { return stalled.Ended(); }));
    EXPECT_TRUE(WaitUntil([&] { return m_server->connectionCount() == 1; }));
    EXPECT_TRUE(GoodClientServed());
    StopServer();
}

}  // namespace
}  // namespace tolvane::test
