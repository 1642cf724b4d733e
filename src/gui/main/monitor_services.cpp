/*
 * Fills each service that is still empty with the one for real use and leaves those the caller
 * supplied untouched.
 */
#include "gui/main/monitor_services.h"

#include "gui/bridge/market_windows.h"
#include "gui/dialog/save_file_dialog.h"
#include "gui/platform/default_sound.h"
#include "gui/platform/url_opener.h"

#include <QCoreApplication>

namespace tolvane {

void CompleteServices(MonitorServices& services) {
    if (!services.sound) services.sound = CreateDefaultSoundPlayer();
    if (!services.opener) services.opener = std::make_shared<DesktopUrlOpener>();
    if (!services.marketWindows) services.marketWindows = CreateMarketWindows();
    if (!services.webPages) services.webPages = LoadWebPage;
    // The workbook filter stands first, in line with the ".xlsx" that the export adds to a name
    // without a known ending.
    if (!services.askSaveFile) {
        services.askSaveFile = [](QWidget* owner, const QString& suggested) {
            return AskSaveFile(owner, QStringLiteral("导出今日预警"), suggested,
                               QStringLiteral("Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv)"));
        };
    }
    if (!services.exitProcess) {
        // exit() only tells the event loop to stop and then returns.
        services.exitProcess = [](int code) { QCoreApplication::exit(code); };
    }
}

}  // namespace tolvane
