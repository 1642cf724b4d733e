#pragma once
// Writes day alert files on a thread of its own. Compressing a full day's
// log takes far longer than an alert may wait, so the user-interface thread
// only hands over a copy; the files are written in the order asked.
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace tolvane {

class DayLogWriter {
public:
    explicit DayLogWriter(QString dayDir = {});  // see SaveDayLog
    ~DayLogWriter();                             // writes what was asked, then stops
    DayLogWriter(const DayLogWriter&) = delete;
    DayLogWriter& operator=(const DayLogWriter&) = delete;

    // Asks for the day's file to hold `log` (empty: no file; see SaveDayLog)
    // and returns at once. A later request for the same day, asked before
    // the earlier one was started, replaces it.
    void Save(std::string date, std::string log);

    // Waits until everything asked so far is done. False when a write failed
    // since the last Flush.
    bool Flush();

private:
    struct Job {
        std::string date;
        std::string log;
    };
    void Run();

    QString m_dayDir;
    std::mutex m_mutex;
    std::condition_variable m_wake;  // a job came, or stop
    std::condition_variable m_idle;  // the queue ran empty
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_stop = false;
    bool m_failed = false;
    std::thread m_thread;
};

}  // namespace tolvane
