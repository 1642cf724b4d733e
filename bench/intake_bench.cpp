// Alert intake: a burst of "stock" frames through the client session
// (socket, worker thread, hand-over to the session's thread, the handler,
// the day's alerts) beside the decoding and parsing of the same bytes on one
// thread. The gap between the two is what the hand-over and the keeping cost
// per alert. No window and no QApplication: a QCoreApplication, as the
// session runs in the core's tests.
#include "core/connection/dispatch.h"
#include "core/platform/clock.h"
#include "core/session/client_session.h"
#include "core/wire/json_text.h"
#include "core/wire/message_frame.h"
#include "stock_messages.h"
#include "test_peer.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace tolvane::bench {
namespace {

constexpr int kBurstAlerts = 5000;
constexpr int kCompressEvery = 8;  // one frame in eight arrives compressed
constexpr std::size_t kFeedChunk = 8192;
constexpr std::size_t kServerWrite = 256 * 1024;

std::string ServerFrame(const Json::Value& message, bool compress) {
    std::string text = WriteCompactJson(message);
    text.pop_back();  // server payloads carry no line feed
    std::string frame;
    if (!EncodeServerFrame(text, compress, frame)) return {};
    return frame;
}

// The N alerts back to back, as one stream of frames.
const std::string& BurstBytes() {
    static const std::string bytes = [] {
        std::string all;
        for (int i = 0; i < kBurstAlerts; ++i)
            all += ServerFrame(StockMessage(i), i % kCompressEvery == kCompressEvery - 1);
        return all;
    }();
    return bytes;
}

bool ReadAll(int fd, void* into, std::size_t n) {
    auto* p = static_cast<char*>(into);
    while (n > 0) {
        const ssize_t got = ::recv(fd, p, n, 0);
        if (got <= 0) return false;
        p += got;
        n -= std::size_t(got);
    }
    return true;
}

bool WriteAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t put = ::send(fd, p, std::min(n, kServerWrite), MSG_NOSIGNAL);
        if (put <= 0) return false;
        p += put;
        n -= std::size_t(put);
    }
    return true;
}

// A one-client server on 127.0.0.1: accepts the login, then writes the
// burst each time it is told to. Plain sockets on its own thread, so the
// window's event loop serves only the client.
class LoopbackFeed {
public:
    explicit LoopbackFeed(const std::string& burst) : m_burst(burst) {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (m_listen < 0 ||
            ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(m_listen, 1) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { Run(); });
    }

    ~LoopbackFeed() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_listen >= 0) ::shutdown(m_listen, SHUT_RDWR);  // ends a waiting accept
        if (m_thread.joinable()) m_thread.join();
        if (m_client >= 0) ::close(m_client);
        if (m_listen >= 0) ::close(m_listen);
    }

    quint16 port() const { return m_port; }

    void SendBurst() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_pending;
        }
        m_wake.notify_all();
    }

private:
    void Run() {
        m_client = ::accept(m_listen, nullptr, nullptr);
        if (m_client < 0) return;
        // The login request's content does not matter here: skip its bytes.
        std::int32_t n = 0;
        std::string body;
        if (!ReadAll(m_client, &n, sizeof n) || n < 0 || n > 65536) return;
        body.resize(std::size_t(n));
        if (!ReadAll(m_client, body.data(), body.size())) return;
        const std::string reply = ServerFrame(test::AcceptedLogin(), false);
        if (!WriteAll(m_client, reply.data(), reply.size())) return;
        for (;;) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || m_pending > 0; });
            if (m_stop) return;
            --m_pending;
            lock.unlock();
            if (!WriteAll(m_client, m_burst.data(), m_burst.size())) return;
        }
    }

    const std::string& m_burst;
    int m_listen = -1;
    int m_client = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_pending = 0;
    bool m_stop = false;
};

using Clock = std::chrono::steady_clock;

// Runs the window's event loop until done() or the time is up; sleeps while
// nothing is posted instead of spinning against the worker for the CPU.
template <typename Done>
bool SpinUntil(Done done, std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void BM_IntakeEndToEnd(benchmark::State& state) {
    QTemporaryDir home;
    const std::string& burst = BurstBytes();
    LoopbackFeed feed(burst);
    if (feed.port() == 0) {
        state.SkipWithError("no loopback listener");
        return;
    }

    ServerAddress address;
    address.host = "127.0.0.1";
    address.port = feed.port();
    auto session = std::make_unique<ClientSession>(address, home.path());
    session->Start();
    session->Connect();
    if (!SpinUntil([&] { return session->loggedIn(); }, std::chrono::seconds(10))) {
        state.SkipWithError("the login was not accepted");
    } else {
        for (auto _ : state) {
            // Alerts start from none each time, far from the bound.
            session->ClearAlerts();
            QCoreApplication::processEvents();

            const auto start = Clock::now();
            feed.SendBurst();
            const bool all = SpinUntil([&] { return session->alerts().count() >= kBurstAlerts; },
                                       std::chrono::seconds(60));
            const auto end = Clock::now();
            if (!all || session->alerts().count() != kBurstAlerts) {
                state.SkipWithError("the burst did not arrive whole");
                break;
            }
            state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        }
        if (session->ended()) state.SkipWithError("the session asked to end");
        state.SetItemsProcessed(state.iterations() * kBurstAlerts);
        state.SetBytesProcessed(state.iterations() * std::int64_t(burst.size()));
    }
    // The worker ends on the shutdown the session makes as it goes.
    session.reset();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_IntakeEndToEnd)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

void BM_DecodeAndParseOnly(benchmark::State& state) {
    const std::string& burst = BurstBytes();
    long long stocks = 0;
    HandlerTable handlers;
    handlers["stock"] = [&stocks](const Json::Value&) { ++stocks; };
    // One decoder for the whole run, like one long connection.
    FrameDecoder decoder;
    const FrameDecoder::Deliver deliver = [&handlers](std::uint8_t* payload, std::size_t length) {
        DispatchPayload(handlers, payload, length);
    };
    for (auto _ : state) {
        const long long before = stocks;
        std::size_t at = 0;
        while (at < burst.size()) {
            std::size_t room = 0;
            std::uint8_t* into = decoder.PrepareRead(room);
            const std::size_t take = std::min({room, kFeedChunk, burst.size() - at});
            if (into == nullptr || take == 0) break;
            std::memcpy(into, burst.data() + at, take);
            at += take;
            if (!decoder.Commit(take, deliver)) break;
        }
        if (stocks - before != kBurstAlerts) {
            state.SkipWithError("not every alert was dispatched");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kBurstAlerts);
    state.SetBytesProcessed(state.iterations() * std::int64_t(burst.size()));
}
BENCHMARK(BM_DecodeAndParseOnly)->MinTime(2.0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvane::bench

int main(int argc, char** argv) {
    tolvane::SetTodayOverride(tolvane::bench::kBenchToday);
    QCoreApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
