#pragma once
// The main window's exchangeable services, so tests and benchmarks can run
// the window without sound, browser or process exit.
#include "gui/web/web_page_loader.h"

#include <QString>

class QWidget;

#include <functional>
#include <memory>

namespace tolvane {

class MarketWindows;
class SoundPlayer;
class UrlOpener;

struct MonitorServices {
    std::shared_ptr<SoundPlayer> sound;            // default: the sound plugin (Qt Multimedia)
    std::shared_ptr<UrlOpener> opener;             // default: the user's web browser
    std::shared_ptr<MarketWindows> marketWindows;  // default: this desktop's windows
    std::function<void(int)> exitProcess;          // default: quits the event loop with the code
    WebPageLoader webPages;                        // default: the browser-engine plugin
    // Asks where to save a file, starting at `suggested`; "" when cancelled.
    std::function<QString(QWidget* owner, const QString& suggested)>
        askSaveFile;                              // default: a dialog
    QString soundFolder = QStringLiteral("dat");  // 1.wav, 2.wav; relative: the working directory
    int daySaveIntervalMs = 30000;                // how often a changed day log is written (ms)
};

// Fills in the real service for every one left empty.
void CompleteServices(MonitorServices& services);

}  // namespace tolvane
