#pragma once
// What the main-window benchmarks share: realistic alerts, a private home for
// the window's files, and services that neither sound, browse nor exit.
#include "gui/main/monitor_dlg.h"
#include "stock_messages.h"

#include <json/value.h>
#include <QString>

#include <memory>
#include <string>

namespace tolvane::test {
class RecordingSoundPlayer;
}

namespace tolvane::bench {

// Once per process: points the user and machine settings and the data folder
// at a private temporary folder, fixes the date and answers every message
// box with its "No"/"OK". Returns that folder (ends without "/").
const QString& BenchHome();

// A fresh, empty folder under BenchHome() named `name`.
QString BenchFolder(const QString& name);

// A 127.0.0.1 port nothing listens on (bound once, then closed), so a connect
// there fails at once.
quint16 ClosedLocalPort();

// Recording sound and browser, an exit that only counts, and the client's
// files under the day folder (the data folder in its "data").
struct QuietServices {
    MonitorServices services;
    ClientFiles files;
    std::shared_ptr<test::RecordingSoundPlayer> sound;
    std::shared_ptr<int> exits;
};
QuietServices MakeQuietServices(const QString& dayFolder);

}  // namespace tolvane::bench
