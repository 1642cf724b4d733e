/*
 * Turns each request to store a day's log into a job for a background writer, which calls
 * WriteDayAlerts on its own thread and passes failures back to the callback or to Flush.
 */
#include "core/storage/day_alerts_writer.h"

#include "core/storage/day_alerts_file.h"

namespace tolvane {

DayAlertsWriter::DayAlertsWriter(QString dayDir, FailureReport onFailure)
    : m_dayDir(std::move(dayDir)),
      m_onFailure(std::move(onFailure)),
      m_writer([this](const BackgroundWriter::Failure& failure) {
          if (m_onFailure) m_onFailure(failure.path, failure.reason);
      }) {}

DayAlertsWriter::~DayAlertsWriter() = default;

void DayAlertsWriter::Save(std::string date, std::string log) {
    // The key is a separate copy because `date` is moved into the job in the same call, where the
    // order of evaluating the arguments is not fixed.
    std::string key = date;
    m_writer.Post(std::move(key), [this, date = std::move(date),
                                   log = std::move(log)](BackgroundWriter::Failure& failure) {
        if (WriteDayAlerts(date, log, m_dayDir, &failure.reason) != DaySaveResult::Failed)
            return true;
        failure.path = DayFilePath(date, m_dayDir);
        return false;
    });
}

bool DayAlertsWriter::Flush(QString* path, QString* reason) {
    BackgroundWriter::Failure failure;
    const bool ok = m_writer.Flush(&failure);
    if (!ok && path != nullptr) *path = failure.path;
    if (!ok && reason != nullptr) *reason = failure.reason;
    return ok;
}

}  // namespace tolvane
