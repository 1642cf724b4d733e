/*
 * Keeps pending day logs in a queue that one thread empties, oldest first, through SaveDayLog.
 * Save, Flush and that thread share the queue and the busy and failed state under one mutex, which
 * is released during the disk write.
 */
#include "core/storage/day_log_writer.h"

#include "core/storage/day_alerts.h"

namespace tolvane {

DayLogWriter::DayLogWriter(QString dayDir, FailureReport onFailure)
    : m_dayDir(std::move(dayDir)), m_onFailure(std::move(onFailure)), m_thread([this] { Run(); }) {}

DayLogWriter::~DayLogWriter() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void DayLogWriter::Save(std::string date, std::string log) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        bool replaced = false;
        // A waiting day keeps its place and takes the new log: with A and B queued, saving A again
        // still writes A first. A job already started has left the queue, so its day is queued
        // anew.
        for (Job& job : m_jobs) {
            if (job.date == date) {
                job.log = std::move(log);
                replaced = true;
                break;
            }
        }
        if (!replaced) m_jobs.push_back(Job{std::move(date), std::move(log)});
    }
    m_wake.notify_one();
}

bool DayLogWriter::Flush(QString* path, QString* reason) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
    const bool ok = !m_failed;
    m_failed = false;
    if (!ok && path != nullptr) *path = m_failedPath;
    if (!ok && reason != nullptr) *reason = m_failedReason;
    return ok;
}

void DayLogWriter::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        if (m_jobs.empty()) return;  // stopping with nothing left to write
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Set before unlocking, or Flush could see an empty queue and return while this job is
        // still being written.
        m_busy = true;
        lock.unlock();
        QString reason;
        const bool ok = SaveDayLog(job.date, job.log, m_dayDir, &reason) != DaySaveResult::Failed;
        const QString path = DayFilePath(job.date, m_dayDir);
        job = Job{};  // the copy of the log goes before the lock is taken again
        // Called without the lock, so it may call Save; Flush here would wait for ever, as m_busy
        // is still set.
        if (!ok && m_onFailure) m_onFailure(path, reason);
        lock.lock();
        m_busy = false;
        if (!ok) {
            m_failed = true;
            m_failedPath = path;
            m_failedReason = reason;
        }
        if (m_jobs.empty()) m_idle.notify_all();
    }
}

}  // namespace tolvane
