#include "gui/bridge/market_bridge.h"

#include "gui/bridge/open_in_market.h"
#include "gui/platform/message_box.h"

#include <QWidget>

namespace tolvane {

void OpenStockInMarketSoftware(const QString& code, QWidget* owner, MarketWindows& windows) {
    // The foreground goes back to the asking list's window, not to the list.
    const NativeWindow ownerTopLevel =
        owner != nullptr ? static_cast<NativeWindow>(owner->window()->winId()) : 0;
    if (OpenInMarketSoftware(code.toStdU16String(), ownerTopLevel, windows)) return;
    ShowMessageBox(owner, QString::fromStdU16String(kNoMarketSoftware), kCaptionNotice,
                   BoxButtons::Ok);
}

}  // namespace tolvane
