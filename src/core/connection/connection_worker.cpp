#include "core/connection/connection_worker.h"

#include "core/connection/connection_state.h"
#include "core/connection/send_json.h"
#include "core/connection/socket_io.h"
#include "core/wire/message_frame.h"
#include "core/wire/protocol.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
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
    SharedConnectionState& state = config.link->state;
    SocketRegistry& sockets = config.link->socket;
    // No socket at all counts as a failed connect: the user sees the trouble
    // and the reconnect timer tries again.
    const NativeSocket socket = StartSocketLayer() ? OpenTcpSocket() : kInvalidSocket;
    if (socket == kInvalidSocket) {
        state.Set(ConnectionState::ConnectFailed);
        if (state.MarkLostIfActive() && config.sink) config.sink->ConnectionLost();
        return;
    }
    const SocketRegistry::Ticket ticket = sockets.Adopt(socket);
    if (ticket == 0) {
        CloseSocket(socket);  // the owner is going: no new connection
        return;
    }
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
    const std::function<bool()> current = [&] { return sockets.IsCurrent(ticket); };
    // A name may wait for a name server; an address in dotted text never does.
    const std::string address = ResolveIpv4(config.host);
    const ConnectStart start = address.empty()
                                   ? ConnectStart::Failed
                                   : sockets.BeginConnectAs(ticket, address, config.port);
    const bool connected = start == ConnectStart::Connected ||
                           (start == ConnectStart::UnderWay && FinishConnect(socket, current));
    if (!connected) {
        // Not current any more: our side closed it before or during the
        // connect, which is no failure to report.
        if (current()) state.Set(ConnectionState::ConnectFailed);
    } else if (current()) {
        // Not current any more means the connection was closed just as the
        // connect ended: the worker must not go on to read.
        sockets.SendJsonAs(ticket, config.login);
        FrameDecoder decoder;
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
        state.Set(ConnectionState::Lost);
        lost = true;
    }
    if (lost && config.sink) config.sink->ConnectionLost();
}

ConnectionWorkerThread::ConnectionWorkerThread(WorkerConfig config, std::function<void()> onEnd)
    : m_thread([this, config = std::move(config), onEnd = std::move(onEnd)]() mutable {
          {
              // The sink and the link go on this thread, before the end is told.
              const WorkerConfig mine = std::move(config);
              ConnectionWorker(mine);
          }
          m_ended = true;
          if (onEnd) onEnd();
      }) {}

ConnectionWorkerThread::~ConnectionWorkerThread() { Join(); }

void ConnectionWorkerThread::Join() {
    if (m_thread.joinable()) m_thread.join();
}

struct UiThreadSink::Gate {
    // One call posted to the target: released when it has run, when Qt
    // drops it unrun, or when the sink closes before it runs.
    struct Call {
        std::promise<void> done;
        bool running = false;  // on the target's thread now: its worker still waits
        bool settled = false;  // `done` is set
    };

    mutable std::mutex mutex;
    // False once the sink is closed, the target destroyed or the application quits.
    bool open = true;
    std::vector<std::shared_ptr<Call>> waiting;  // posted, not settled

    // Releases the call's worker. Under the lock.
    void Settle(const std::shared_ptr<Call>& call) {
        if (call->settled) return;
        call->settled = true;
        call->done.set_value();
        waiting.erase(std::remove(waiting.begin(), waiting.end(), call), waiting.end());
    }
    void Close() {
        std::lock_guard<std::mutex> lock(mutex);
        open = false;
        // A call that is running is settled as it ends: its batch is in use.
        const std::vector<std::shared_ptr<Call>> calls = waiting;
        for (const auto& call : calls) {
            if (!call->running) Settle(call);
        }
    }
    // Whether a posted call may run now; marks it running.
    bool Enter(const std::shared_ptr<Call>& call) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!open || call->settled) return false;
        call->running = true;
        return true;
    }
    void Leave(const std::shared_ptr<Call>& call) {
        std::lock_guard<std::mutex> lock(mutex);
        Settle(call);
    }

    // Settles a posted call when the last copy of it goes away: after it
    // has run, or when Qt drops it unrun (target deleted, application torn
    // down), so its worker can never wait forever.
    struct Release {
        Release(std::shared_ptr<Gate> g, std::shared_ptr<Call> c)
            : gate(std::move(g)), call(std::move(c)) {}
        Release(const Release&) = delete;
        Release& operator=(const Release&) = delete;
        ~Release() { gate->Leave(call); }
        std::shared_ptr<Gate> gate;
        std::shared_ptr<Call> call;
    };
};

namespace {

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
        if (auto gate = weak.lock()) gate->Close();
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

void UiThreadSink::Post(std::function<void()> job) {
    std::lock_guard<std::mutex> lock(m_gate->mutex);
    if (!m_gate->open || QCoreApplication::instance() == nullptr || QCoreApplication::closingDown())
        return;
    const std::lock_guard<std::mutex> posting(HandOverMutex());
    QMetaObject::invokeMethod(
        m_target,
        [job = std::move(job), gate = m_gate] {
            { const std::lock_guard<std::mutex> posted(HandOverMutex()); }
            {
                std::lock_guard<std::mutex> lock(gate->mutex);
                if (!gate->open) return;
            }
            job();
        },
        Qt::QueuedConnection);
}

void UiThreadSink::Close() { m_gate->Close(); }

std::size_t UiThreadSink::waitingCalls() const {
    std::lock_guard<std::mutex> lock(m_gate->mutex);
    return m_gate->waiting.size();
}

std::future<void> UiThreadSink::PostToTarget(std::function<void()> job) {
    // Like a queued call, except that the target is checked and the call
    // posted under the gate's lock, so a target being destroyed on its own
    // thread is never posted to. The lock is never held while waiting or
    // running the job: the target's destruction takes it on the target's thread.
    auto call = std::make_shared<Gate::Call>();
    std::future<void> finished = call->done.get_future();
    {
        std::lock_guard<std::mutex> lock(m_gate->mutex);
        const bool open = m_gate->open && QCoreApplication::instance() != nullptr &&
                          !QCoreApplication::closingDown();
        // A hand-over to our own thread would wait for ourselves forever.
        if (!open || QThread::currentThread() == m_target->thread()) {
            call->settled = true;
            call->done.set_value();
            if (!open) return finished;
        } else {
            m_gate->waiting.push_back(call);
            // Only the posted call holds it: it must not go while the lock is held.
            auto release = std::make_shared<Gate::Release>(m_gate, call);
            const std::lock_guard<std::mutex> posting(HandOverMutex());
            QMetaObject::invokeMethod(
                m_target,
                [job = std::move(job), release = std::move(release)] {
                    { const std::lock_guard<std::mutex> posted(HandOverMutex()); }
                    // Not when the worker has gone on without it: what the
                    // job refers to may be gone.
                    if (!release->gate->Enter(release->call)) return;
                    job();
                    release->gate->Leave(release->call);
                },
                Qt::QueuedConnection);
            return finished;
        }
    }
    job();  // on the target's own thread, the gate open
    return finished;
}

}  // namespace tolvane
