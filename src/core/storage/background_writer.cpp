/*
 * Runs queued file writes on one thread. Post and that thread share the queue and flags under a
 * single mutex, which is released while a write runs; Flush waits for the queue to drain and
 * collects the outcome.
 */
#include "core/storage/background_writer.h"

namespace tolvane {

BackgroundWriter::BackgroundWriter(FailureReport onFailure)
    : m_onFailure(std::move(onFailure)), m_thread([this] { Run(); }) {}

BackgroundWriter::~BackgroundWriter() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void BackgroundWriter::Post(std::string key, Write write) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        bool replaced = false;
        for (Job& job : m_jobs) {
            // A write already running has left the queue, so a newer one under its key is queued
            // behind it.
            if (job.key == key) {
                job.write = std::move(write);
                replaced = true;
                break;
            }
        }
        if (!replaced) m_jobs.push_back(Job{std::move(key), std::move(write)});
    }
    m_wake.notify_one();
}

bool BackgroundWriter::Flush(Failure* failure) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // An empty queue is not enough: the last job is taken out before it runs.
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
    const bool ok = !m_failed;
    // Reporting a failure clears it, so the next Flush tells only of later ones.
    m_failed = false;
    if (!ok && failure != nullptr) *failure = m_lastFailure;
    return ok;
}

void BackgroundWriter::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        // Checked instead of m_stop, so pending writes still run after a stop.
        if (m_jobs.empty()) return;  // stopping with nothing left to write
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        lock.unlock();
        Failure failure;
        const bool ok = job.write(failure);
        job = Job{};  // what it wrote goes before the lock is taken again
        if (!ok && m_onFailure) m_onFailure(failure);
        lock.lock();
        m_busy = false;
        if (!ok) {
            m_failed = true;
            m_lastFailure = failure;
        }
        if (m_jobs.empty()) m_idle.notify_all();
    }
}

}  // namespace tolvane
