#pragma once
// What the main-window benchmarks share: realistic alerts, a private home for
// the window's files, and services that neither sound, browse nor exit.
#include "app/monitor_dlg.h"

#include <json/value.h>
#include <QString>

#include <memory>
#include <string>

namespace tolvane::test {
class RecordingSoundPlayer;
}

namespace tolvane::bench {

// The date the benchmarks run on, whatever the clock says.
inline const std::string kBenchToday = "20261215";

// Alert number i as the server pushes it: every member the list reads, names
// and types in Chinese, texts in UTF-8.
Json::Value StockMessage(int i);

// Once per process: points the user and machine settings and the data folder
// at a private temporary folder, fixes the date and answers every message
// box with its "No"/"OK". Returns that folder (ends without "/").
const QString& BenchHome();

// A fresh, empty folder under BenchHome() named `name`.
QString BenchFolder(const QString& name);

// A 127.0.0.1 port nothing listens on (bound once, then closed), so a connect
// there fails at once.
quint16 ClosedLocalPort();

// Recording sound and browser, and an exit that only counts.
struct QuietServices {
    MonitorServices services;
    std::shared_ptr<test::RecordingSoundPlayer> sound;
    std::shared_ptr<int> exits;
};
QuietServices MakeQuietServices(const QString& dayFolder);

}  // namespace tolvane::bench
