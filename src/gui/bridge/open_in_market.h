#pragma once
// Opening a stock in the user's market software (通达信, 大智慧 or 同花顺):
// the one algorithm above every window system.
#include "gui/bridge/market_windows.h"

#include <string>

namespace tolvane {

// The text of the box shown when none of them runs.
inline constexpr char16_t kNoMarketSoftware[] =
    u"行情软件没有打开！\n目前支持的行情软件有：大智慧、通达信、同花顺";

// Hands `code` to the first supported program found; the foreground goes
// back to `ownerTopLevel` after typing. False when none runs (the caller
// tells the user).
bool OpenInMarketSoftware(const std::u16string& code, NativeWindow ownerTopLevel,
                          MarketWindows& windows);

}  // namespace tolvane
