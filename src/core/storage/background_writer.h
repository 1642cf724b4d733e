#pragma once
// One thread that writes files for the user-interface thread, so a slow disk
// or a large file never holds the window up: the writes run in the order
// asked, a newer one for the same file replaces one not yet started, the
// last failure waits for Flush, and the thread ends after the pending writes.
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace tolvane {

class BackgroundWriter {
public:
    // What a failed write tells: the file and why.
    struct Failure {
        QString path;
        QString reason;
    };
    // One write, on the writer's thread: true when it succeeded, otherwise
    // it fills in the failure.
    using Write = std::function<bool(Failure& failure)>;
    // Told on the writer's thread of each failed write.
    using FailureReport = std::function<void(const Failure& failure)>;

    explicit BackgroundWriter(FailureReport onFailure = {});
    ~BackgroundWriter();  // runs what was asked, then joins the thread
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Asks for a write and returns at once. One asked earlier under the same
    // key and not yet started is replaced, keeping its place in the order.
    void Post(std::string key, Write write);

    // Waits until every write asked so far is done. False when one failed
    // since the last Flush, with the last failure.
    bool Flush(Failure* failure = nullptr);

private:
    struct Job {
        std::string key;
        Write write;
    };
    void Run();

    FailureReport m_onFailure;
    std::mutex m_mutex;
    std::condition_variable m_wake;  // a job came, or stop
    std::condition_variable m_idle;  // the queue ran empty
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_stop = false;
    bool m_failed = false;
    Failure m_lastFailure;
    std::thread m_thread;  // last: it starts once everything above is made
};

}  // namespace tolvane
