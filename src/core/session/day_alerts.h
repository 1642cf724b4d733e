#pragma once
// The day's alerts and their file: the one store the alert list reads, kept
// on disk while the program runs. The day's file is rewritten in the
// background when asked and the alerts have changed; at midnight the finished
// day goes to its own file and the day's file starts afresh, while the list
// goes on showing the earlier alerts; everything is written when the program
// ends. A process that is killed loses at most
// what came since the last write.
#include "core/alerts/alert_store.h"
#include "core/storage/day_alerts_writer.h"

#include <QString>

#include <string>
#include <string_view>

namespace tolvane {

class DayAlerts {
public:
    // Files go to dayDir ("dat" of the working directory when empty); a
    // file that could not be written is reported to `onFailure`, on the
    // writer's thread.
    explicit DayAlerts(const QString& dayDir, int capacity = kMaxAlerts,
                       DayAlertsWriter::FailureReport onFailure = {});

    // Reads today's file into the store.
    void Load();

    // Adds one alert to the day it arrives on; at a new day, the finished
    // day is written to its own file first.
    void Append(std::string_view line);
    // No alerts; the day's file goes at the next write.
    void Clear();

    // Starts the background write when the alerts changed since the last one.
    void SaveIfChanged();
    // Writes now and waits until it is on disk: for the program's end. False,
    // with the file and the reason, when it could not be written.
    bool SaveNow(QString* path = nullptr, QString* reason = nullptr);

    const AlertStore& store() const { return m_store; }
    // The day the store holds, "YYYYMMDD"; "" until Load().
    const std::string& day() const { return m_day; }
    // The day's alerts as its file holds them.
    std::string Log() const { return m_store.Log(); }

private:
    void RollOverIfNewDay();

    QString m_dayDir;
    AlertStore m_store;
    std::string m_day;
    DayAlertsWriter m_writer;
    bool m_changed = false;
};

}  // namespace tolvane
