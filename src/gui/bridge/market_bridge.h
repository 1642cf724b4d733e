#pragma once
// The program's way into the bridge: a list window asks to open a stock; the
// box "行情软件没有打开！…" is shown over it when no supported program runs.
#include <QString>

class QWidget;

namespace tolvane {

class MarketWindows;

// `owner` is the asking list; the foreground goes back to its top-level
// window (the main window or the stock pool window).
void OpenStockInMarketSoftware(const QString& code, QWidget* owner, MarketWindows& windows);

}  // namespace tolvane
