#include "core/session/day_alerts.h"

#include "core/platform/clock.h"
#include "core/storage/day_alerts_file.h"

namespace tolvane {

DayAlerts::DayAlerts(const QString& dayDir, int capacity, DayAlertsWriter::FailureReport onFailure)
    : m_dayDir(dayDir), m_store(capacity), m_writer(dayDir, std::move(onFailure)) {}

void DayAlerts::Load() {
    m_day = TodayText();
    m_store.Load(ReadDayAlerts(m_day, m_dayDir));
    m_changed = false;
}

void DayAlerts::Append(std::string_view line) {
    RollOverIfNewDay();
    m_store.Append(line);
    m_changed = true;
}

void DayAlerts::Clear() {
    m_store.Clear();
    m_changed = true;
}

void DayAlerts::SaveIfChanged() {
    if (m_day.empty()) return;  // the day's file has not been read yet
    RollOverIfNewDay();
    if (!m_changed) return;
    m_changed = false;
    // A copy: alerts go on arriving while the file is written.
    m_writer.Save(m_day, m_store.Log());
}

bool DayAlerts::SaveNow(QString* path, QString* reason) {
    if (m_day.empty()) return true;  // nothing read, nothing to keep
    RollOverIfNewDay();
    m_writer.Save(m_day, m_store.Log());
    m_changed = false;
    if (m_writer.Flush(path, reason)) return true;
    m_changed = true;  // tried again at the next chance
    return false;
}

void DayAlerts::RollOverIfNewDay() {
    const std::string today = TodayText();
    if (m_day.empty() || today == m_day) return;
    // The finished day is complete: its file holds exactly its alerts.
    m_writer.Save(m_day, m_store.Log());
    m_writer.Flush();
    m_day = today;
    // The alerts so far stay in the store, no longer the day's. Normally
    // the new day has no file yet; if it has one (the clock was set back
    // and forth), its alerts are kept, not overwritten.
    m_store.StartNewDay(ReadDayAlerts(today, m_dayDir));
    m_changed = false;
}

}  // namespace tolvane
