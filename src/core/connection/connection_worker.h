#pragma once
// One connection attempt lives in one worker thread: connect, send the login
// request, read frames and hand every payload over synchronously; at the end
// report a lost connection. A worker never starts over.
#include <json/value.h>

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace tolvane {

struct ConnectionLink;

// Where the worker hands its results. Both calls come on the worker's thread
// and must return only once the message has been handled: a payload points
// into the worker's receive buffer and is overwritten after the call.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    // One received payload, still masked, not NUL-terminated.
    virtual void Deliver(std::uint8_t* payload, std::size_t length) = 0;
    // The payloads of one read, in arrival order, each still masked. They are
    // handled one after the other, as long as stillCurrent() says the
    // connection they came on is still the current one: a "bye" or a refused
    // login ends it, and what came after it in the same read must not be
    // handled. Handing them over together saves a thread hand-over per
    // message under a burst. The sink may take the payloads and return before
    // they are handled: the future is ready once they are (this one handles
    // them before it returns), and the caller keeps what stillCurrent refers
    // to until then.
    virtual std::future<void> DeliverBatch(std::vector<std::string>& payloads,
                                           const std::function<bool()>& stillCurrent) {
        for (std::string& p : payloads) {
            if (!stillCurrent()) break;
            Deliver(reinterpret_cast<std::uint8_t*>(p.data()), p.size());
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
    // Shared with the worker, which keeps it until it ends: a worker may
    // outlive whoever started it.
    std::shared_ptr<MessageSink> sink;
};

// The thread procedure; runs the whole attempt on the calling thread.
void ConnectionWorker(const WorkerConfig& config);

// Runs ConnectionWorker on a new detached thread.
void StartConnectionWorker(const WorkerConfig& config);

// A sink that runs its callbacks on the thread of a target object (the main
// window) and keeps the worker waiting until they return. Called on the
// target's own thread it runs them directly. Once the application is quitting
// or the target is gone, calls return at once without running anything.
class UiThreadSink : public MessageSink {
public:
    using PayloadHandler = std::function<void(std::uint8_t* payload, std::size_t length)>;
    using LostHandler = std::function<void()>;

    UiThreadSink(QObject* target, PayloadHandler onPayload, LostHandler onLost);
    ~UiThreadSink() override;

    void Deliver(std::uint8_t* payload, std::size_t length) override;
    // Takes the batch and returns once it is on its way: the worker reads and
    // cuts the next frames while the target's thread handles these.
    std::future<void> DeliverBatch(std::vector<std::string>& payloads,
                                   const std::function<bool()>& stillCurrent) override;
    void ConnectionLost() override;

private:
    struct Gate;  // whether the target can still take calls; shared with its signals
    // Runs the job on the target's thread; the future is ready once it has
    // run, or at once when the target cannot take it.
    std::future<void> PostToTarget(std::function<void()> job);
    void RunOnTarget(std::function<void()> job) { PostToTarget(std::move(job)).wait(); }

    QObject* m_target;
    std::shared_ptr<Gate> m_gate;
    PayloadHandler m_onPayload;
    LostHandler m_onLost;
};

}  // namespace tolvane
