#pragma once
// One connection attempt lives in one worker thread: connect, send the login
// request, read frames, parse them and hand the messages over to be handled;
// at the end report a lost connection. A worker never starts over. Its
// thread is owned and joined: closing its socket ends it at once, in a
// connect as in a receive.
#include "core/connection/dispatch.h"
#include "core/connection/message_batch.h"

#include <json/value.h>

#include <QObject>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tolvane {

struct ConnectionLink;

// Where the worker hands its results. Every call comes on the worker's thread.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    // One message, handled before the call returns.
    virtual void Deliver(const Json::Value& message) = 0;
    // The messages of one read, in arrival order. They are handled one after
    // the other, as long as stillCurrent() says the connection they came on
    // is still the current one: a "bye" or a refused login ends it, and what
    // came after it in the same read must not be handled. Handing them over
    // together saves a thread hand-over per message under a burst. The sink
    // may return before they are handled: the future is ready once they are
    // (this one handles them before it returns), and the caller keeps the
    // batch and what stillCurrent refers to until then.
    virtual std::future<void> DeliverBatch(const MessageBatch& batch,
                                           const std::function<bool()>& stillCurrent) {
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (!stillCurrent()) break;
            Deliver(batch[i]);
        }
        std::promise<void> done;
        done.set_value();
        return done.get_future();
    }
    // The connection ended while it was logged in or its connect failed.
    virtual void ConnectionLost() = 0;
};

struct WorkerConfig {
    std::string host;  // IPv4 address as text
    std::uint16_t port = 0;
    Json::Value login;  // sent as soon as the connection stands
    // The client's connection state and socket, shared with the worker.
    std::shared_ptr<ConnectionLink> link;
    // Shared with the worker, which lets it go when it ends.
    std::shared_ptr<MessageSink> sink;
};

// The thread procedure; runs the whole attempt on the calling thread.
void ConnectionWorker(const WorkerConfig& config);

// ConnectionWorker on a thread of its own, owned by whoever started it. The
// worker ends on its own when its connection ends; to end it now, close the
// link's socket (SocketRegistry::CloseForGood) and let go of the sink's
// hand-overs (UiThreadSink::Close) first, then join.
class ConnectionWorkerThread {
public:
    // onEnd runs on the worker's thread once the worker has ended and let go
    // of its configuration.
    explicit ConnectionWorkerThread(WorkerConfig config, std::function<void()> onEnd = {});
    ~ConnectionWorkerThread();  // joins
    ConnectionWorkerThread(const ConnectionWorkerThread&) = delete;
    ConnectionWorkerThread& operator=(const ConnectionWorkerThread&) = delete;

    // True once the worker has ended: Join() then returns at once.
    bool ended() const { return m_ended.load(); }
    // Waits until the thread has ended. Never on the thread the worker hands
    // its messages to while it still runs: it may be waiting for that thread.
    void Join();

private:
    std::atomic<bool> m_ended{false};
    std::thread m_thread;
};

// A sink that runs its callbacks on the thread of a target object (the main
// window) and keeps the worker waiting until they return. Called on the
// target's own thread it runs them directly. Once the sink is closed (the
// application quitting, the target gone or going), calls return at once
// without running anything, and so do the waits for calls not yet run.
class UiThreadSink : public MessageSink {
public:
    using LostHandler = std::function<void()>;

    UiThreadSink(QObject* target, MessageHandler onMessage, LostHandler onLost);
    ~UiThreadSink() override;

    void Deliver(const Json::Value& message) override;
    // Returns once the batch is on its way: the worker reads, cuts and parses
    // the next frames while the target's thread handles these.
    std::future<void> DeliverBatch(const MessageBatch& batch,
                                   const std::function<bool()>& stillCurrent) override;
    void ConnectionLost() override;

    // Runs the job on the target's thread later, without waiting for it;
    // dropped once the sink is closed.
    void Post(std::function<void()> job);
    // No call runs any more: the workers waiting for one go on at once, so
    // the target's thread can join them. On the target's thread, not from
    // inside one of the calls (that one would still be waited for).
    void Close();
    // Calls posted to the target's thread that have not run yet (a hand-over
    // under way).
    std::size_t waitingCalls() const;

private:
    struct Gate;  // whether the target can still take calls; shared with its signals
    // Runs the job on the target's thread; the future is ready once it has
    // run, or at once when the target cannot take it or the sink is closed.
    std::future<void> PostToTarget(std::function<void()> job);
    void RunOnTarget(std::function<void()> job) { PostToTarget(std::move(job)).wait(); }

    QObject* m_target;
    std::shared_ptr<Gate> m_gate;
    MessageHandler m_onMessage;
    LostHandler m_onLost;
};

}  // namespace tolvane
