#include "app/day_log_keeper.h"

#include "platform/core/clock.h"
#include "storage/day_alerts.h"

namespace tolvane {

DayLogKeeper::DayLogKeeper(std::string& day, std::string& log, const QString& dayDir,
                           QObject* parent)
    : QObject(parent), m_day(day), m_log(log), m_dayDir(dayDir), m_writer(dayDir) {
    connect(&m_timer, &QTimer::timeout, this, [this] { SaveIfChanged(); });
}

void DayLogKeeper::Start(int intervalMs) {
    m_lines = CountLines(m_log);
    m_timer.start(intervalMs);
}

void DayLogKeeper::Append(const std::string& line) {
    RollOverIfNewDay();
    m_log += line;
    m_changed = true;
    if (++m_lines > kMaxDayLogLines + kDayLogTrimChunk)
        m_lines = KeepNewestLines(m_log, kMaxDayLogLines);
}

void DayLogKeeper::Cleared() {
    m_changed = true;
    m_lines = CountLines(m_log);
}

void DayLogKeeper::SaveIfChanged() {
    if (m_day.empty()) return;  // the day's file has not been read yet
    RollOverIfNewDay();
    if (!m_changed) return;
    m_changed = false;
    // A copy: the log goes on growing while the file is written.
    m_writer.Save(m_day, m_log);
}

bool DayLogKeeper::SaveNow() {
    if (m_day.empty()) return true;  // nothing read, nothing to keep
    RollOverIfNewDay();
    m_writer.Save(m_day, m_log);
    m_changed = false;
    if (m_writer.Flush()) return true;
    m_changed = true;  // tried again at the next chance
    return false;
}

void DayLogKeeper::RollOverIfNewDay() {
    const std::string today = TodayText();
    if (m_day.empty() || today == m_day) return;
    // The finished day is complete: its file holds exactly its alerts.
    m_writer.Save(m_day, m_log);
    m_writer.Flush();
    m_day = today;
    // Normally there is no file yet; if there is one (the clock was set back
    // and forth), its alerts are kept, not overwritten.
    m_log = ReadDayLog(today, m_dayDir);
    m_lines = CountLines(m_log);
    m_changed = false;
}

}  // namespace tolvane
