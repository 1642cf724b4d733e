#include "core/connection/connection_worker.h"

#include "core/connection/connection_state.h"
#include "core/connection/send_json.h"
#include "core/connection/socket_io.h"
#include "core/wire/message_frame.h"
#include "core/wire/protocol.h"

#include <QCoreApplication>
#include <QThread>

#include <future>
#include <mutex>
#include <thread>

namespace tolvane {

// A hand-over carries at most this many messages and about this many bytes,
// so the window stays responsive while a burst is being read and a server
// sending large compressed frames cannot pile up memory in one batch.
constexpr std::size_t kMaxBatch = 256;
constexpr std::size_t kMaxBatchBytes = 4 * 1024 * 1024;

void ConnectionWorker(const WorkerConfig& config) {
    if (!config.link) return;
    ConnectionState& state = config.link->state;
    SocketRegistry& sockets = config.link->socket;
    // No socket at all counts as a failed connect: the user sees the trouble
    // and the reconnect timer tries again.
    const NativeSocket socket = StartSocketLayer() ? OpenTcpSocket() : kInvalidSocket;
    if (socket == kInvalidSocket) {
        state.Set(ConnectionState::kConnectFailed);
        if (state.MarkLostIfActive() && config.sink) config.sink->ConnectionLost();
        return;
    }
    const SocketRegistry::Ticket ticket = sockets.Adopt(socket);
    SetClientSocketOptions(socket, protocol::kReceiveTimeoutMs);

    // The frames of one read are parsed as they are cut out and handed over
    // together. The worker goes on reading, cutting and parsing while they
    // are handled, but hands over no more until they have been: at most one
    // batch waits, so a burst never piles up in memory. The two batches take
    // turns; the one handed over stays the worker's until it is handled.
    MessageBatch batches[2];
    MessageBatch* filling = &batches[0];
    MessageBatch* handed = &batches[1];
    std::future<void> inFlight;
    if (!ConnectIpv4(socket, config.host, config.port)) {
        state.Set(ConnectionState::kConnectFailed);
    } else if (sockets.IsCurrent(ticket)) {
        // Not current any more means the connection was closed while the
        // connect was still under way: a shutdown then has nothing to wake,
        // so the worker must not go on to read.
        sockets.SendJsonAs(ticket, config.login);
        FrameDecoder decoder;
        const std::function<bool()> current = [&] { return sockets.IsCurrent(ticket); };
        const auto full = [&] {
            return filling->size() >= kMaxBatch || filling->bytes() >= kMaxBatchBytes;
        };
        const auto handOver = [&] {
            if (filling->empty()) {
                filling->Clear();  // nothing that parsed: nothing to hand over
                return;
            }
            if (inFlight.valid()) inFlight.wait();
            std::swap(filling, handed);
            filling->Clear();  // handled: its slots take the next messages
            if (config.sink) inFlight = config.sink->DeliverBatch(*handed, current);
        };
        const FrameDecoder::Deliver deliver = [&](std::uint8_t* payload, std::size_t length) {
            filling->Add(payload, length);
            // One read can hold many compressed frames; a full batch goes over
            // at once, in order, before the next frame is even cut out.
            if (full()) handOver();
        };
        for (;;) {
            std::size_t room = 0;
            std::uint8_t* into = decoder.PrepareRead(room);
            if (into == nullptr) break;
            const long got = ReceiveSome(socket, into, room);
            if (got <= 0) break;  // closed by the server, error, time-out or shutdown
            bool keepGoing = decoder.Commit(static_cast<std::size_t>(got), deliver);
            // Bytes that have already arrived are read too (still at most one
            // chunk per read), so that a burst crosses to the window in a few
            // hand-overs instead of one per read.
            while (keepGoing && !full()) {
                into = decoder.PrepareRead(room);
                if (into == nullptr) {
                    keepGoing = false;
                    break;
                }
                const long more = ReceiveWaiting(socket, into, room);
                if (more == kNothingWaiting) break;
                if (more <= 0) {
                    keepGoing = false;
                    break;
                }
                keepGoing = decoder.Commit(static_cast<std::size_t>(more), deliver);
            }
            handOver();
            if (!keepGoing) break;
        }
    }
    // Every message read is handled before the worker judges how the
    // connection ended (and before what `current` refers to goes).
    if (inFlight.valid()) inFlight.wait();

    // Still registered means nobody on our side closed it: the server or the
    // network ended the connection.
    const bool endedFromOutside = sockets.IsCurrent(ticket);
    sockets.Retire(ticket);
    CloseSocket(socket);
    bool lost = state.MarkLostIfActive();
    if (!lost && endedFromOutside) {
        // Ended before the login reply: without a notice the connect button
        // would stay disabled and the client would never try again.
        state.Set(ConnectionState::kLost);
        lost = true;
    }
    if (lost && config.sink) config.sink->ConnectionLost();
}

void StartConnectionWorker(const WorkerConfig& config) {
    std::thread([config] { ConnectionWorker(config); }).detach();
}

struct UiThreadSink::Gate {
    std::mutex mutex;
    bool open = true;  // false once the target is destroyed or the application quits
};

namespace {

// Signals the waiting worker when the last copy of a posted call goes away:
// after it has run, or when Qt drops it unrun (target deleted, application
// torn down), so the worker can never wait forever.
struct CallDone {
    std::promise<void> promise;
    ~CallDone() { promise.set_value(); }
};

// Held while a call is posted, and taken again by the call before it reads
// what the worker put into it. Qt's event queue already orders the two, but
// in Qt's own code, which ThreadSanitizer does not see; this lock shows the
// same order in ours.
std::mutex& HandOverMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

UiThreadSink::UiThreadSink(QObject* target, MessageHandler onMessage, LostHandler onLost)
    : m_target(target),
      m_gate(std::make_shared<Gate>()),
      m_onMessage(std::move(onMessage)),
      m_onLost(std::move(onLost)) {
    std::weak_ptr<Gate> weak = m_gate;
    auto close = [weak] {
        if (auto gate = weak.lock()) {
            std::lock_guard<std::mutex> lock(gate->mutex);
            gate->open = false;
        }
    };
    if (m_target == nullptr) {
        m_gate->open = false;
        return;
    }
    QObject::connect(m_target, &QObject::destroyed, close);
    if (auto* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, m_target, close,
                         Qt::DirectConnection);
}

UiThreadSink::~UiThreadSink() = default;

void UiThreadSink::Deliver(const Json::Value& message) {
    if (!m_onMessage) return;
    RunOnTarget([this, &message] { m_onMessage(message); });
}

std::future<void> UiThreadSink::DeliverBatch(const MessageBatch& batch,
                                             const std::function<bool()>& stillCurrent) {
    if (!m_onMessage || batch.empty()) return MessageSink::DeliverBatch(batch, stillCurrent);
    // The batch stays where it is, the worker's, until the future is ready;
    // the check travels with the job.
    return PostToTarget([this, &batch, current = stillCurrent] {
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (!current()) return;
            m_onMessage(batch[i]);
        }
    });
}

void UiThreadSink::ConnectionLost() {
    if (!m_onLost) return;
    RunOnTarget([this] { m_onLost(); });
}

std::future<void> UiThreadSink::PostToTarget(std::function<void()> job) {
    // Like a queued call, except that the target is checked and the call
    // posted under the gate's lock, so a target being destroyed on its own
    // thread is never posted to. The lock is never held while waiting or
    // running the job: the target's destruction takes it on the target's thread.
    auto done = std::make_shared<CallDone>();
    std::future<void> finished = done->promise.get_future();
    bool direct = false;
    {
        std::lock_guard<std::mutex> lock(m_gate->mutex);
        if (!m_gate->open || QCoreApplication::instance() == nullptr ||
            QCoreApplication::closingDown())
            return finished;  // ready as `done` goes
        // A hand-over to our own thread would wait for ourselves forever.
        direct = QThread::currentThread() == m_target->thread();
        if (!direct) {
            const std::lock_guard<std::mutex> posting(HandOverMutex());
            QMetaObject::invokeMethod(
                m_target,
                [job, done] {
                    { const std::lock_guard<std::mutex> posted(HandOverMutex()); }
                    job();
                },
                Qt::QueuedConnection);
        }
    }
    done.reset();
    if (direct) job();
    return finished;
}

}  // namespace tolvane
