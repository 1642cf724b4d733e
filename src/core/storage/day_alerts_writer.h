#pragma once
// Writes day alert files on a thread of its own. Compressing a full day's
// log takes far longer than an alert may wait, so the user-interface thread
// only hands over a copy; the files are written in the order asked.
#include "core/storage/background_writer.h"

#include <QString>

#include <functional>
#include <string>

namespace tolvane {

class DayAlertsWriter {
public:
    // Told, on the writer's thread, of each file that could not be written:
    // its path and why.
    using FailureReport = std::function<void(const QString& path, const QString& reason)>;

    explicit DayAlertsWriter(QString dayDir = {},
                             FailureReport onFailure = {});  // see WriteDayAlerts
    ~DayAlertsWriter();                                      // writes what was asked, then stops
    DayAlertsWriter(const DayAlertsWriter&) = delete;
    DayAlertsWriter& operator=(const DayAlertsWriter&) = delete;

    // Asks for the day's file to hold `log` (empty: no file; see WriteDayAlerts)
    // and returns at once. A later request for the same day, asked before
    // the earlier one was started, replaces it.
    void Save(std::string date, std::string log);

    // Waits until everything asked so far is done. False when a write failed
    // since the last Flush, with the file and the reason of the last failure.
    bool Flush(QString* path = nullptr, QString* reason = nullptr);

private:
    QString m_dayDir;
    FailureReport m_onFailure;
    BackgroundWriter m_writer;  // last: its writes use the members above
};

}  // namespace tolvane
