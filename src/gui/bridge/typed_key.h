#pragma once
// Which key typing a stock code into a market program presses for one
// character: plain C++ without any window system, so every platform's
// MarketWindows can share it.
#include <cstdint>
#include <optional>

namespace tolvane {

// The Windows virtual-key code that types `character`: a digit's key on the
// main keyboard, a letter's key whatever its case, or Enter for a carriage
// return. Anything else (punctuation, blanks, control characters, Chinese
// text) has no key here: its low byte would name a key such as Shift, Ctrl,
// Alt or the Windows key, which would stay held down.
std::optional<std::uint8_t> TypedVirtualKey(char16_t character);

}  // namespace tolvane
