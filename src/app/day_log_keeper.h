#pragma once
// Keeps the day's alerts on disk while the program runs: the day's file is
// rewritten in the background at most every 30 seconds while the log has
// changed, the log moves on to the new day at midnight (the finished day is
// written to its own file), and everything is written when the program ends.
// A process that is killed loses at most the last interval.
#include "storage/day_log_writer.h"

#include <QObject>
#include <QTimer>

#include <string>

namespace tolvane {

inline constexpr int kDaySaveIntervalMs = 30000;
// The day's log keeps the newest alerts the list can show; a server that
// floods alerts cannot make it grow without bound. Older lines are dropped a
// chunk at a time, so the log is not rewritten for every alert.
inline constexpr std::size_t kMaxDayLogLines = 30000;
inline constexpr std::size_t kDayLogTrimChunk = 1000;

class DayLogKeeper : public QObject {
    Q_OBJECT
public:
    // `day` and `log` are the main window's day and day log, which this keeps
    // on disk; files go to dayDir ("dat" of the working directory when empty).
    DayLogKeeper(std::string& day, std::string& log, const QString& dayDir, QObject* parent);

    // Starts the periodic save, every intervalMs (the day's log has been read).
    void Start(int intervalMs = kDaySaveIntervalMs);

    // Adds one alert line (ended by "\n") to the log of the day it arrives on.
    void Append(const std::string& line);
    // The log was emptied (the user cleared the list).
    void Cleared();

    // Writes the log now and waits until it is on disk: for the program's end.
    bool SaveNow();

    // Starts the background write when the log changed since the last one.
    void SaveIfChanged();

private:
    // At a date change: the finished day goes to its own file and the log
    // starts again for the new day.
    void RollOverIfNewDay();

    std::string& m_day;
    std::string& m_log;
    QString m_dayDir;
    DayLogWriter m_writer;
    QTimer m_timer;
    bool m_changed = false;
    std::size_t m_lines = 0;  // line breaks in the log
};

}  // namespace tolvane
