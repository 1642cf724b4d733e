#include "gui/bridge/open_in_market.h"

#include "gui/bridge/typed_key.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace tolvane {

namespace {

// 通达信 takes six-digit codes that begin with 6 (Shanghai) as one number,
// every other code as two, one for each of its other markets.
constexpr std::int64_t kShanghaiOffset = 7000000;
constexpr std::int64_t kFirstOtherOffset = 6000000;
constexpr std::int64_t kSecondOtherOffset = 8000000;

// The programs that are typed into get at most this many characters, then Enter.
constexpr std::size_t kTypedCharacters = 6;
constexpr std::uint8_t kEnterKey = 13;

constexpr std::u16string_view kDaZhiHuiTitle = u"大智慧 - ";
constexpr std::u16string_view kTongHuaShunTitle = u"同花顺(";

bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// The leading decimal integer of the code, read as the C library reads an
// int: blanks, an optional sign, digits; no digits gives 0. A longer run of
// digits stays at the int limits instead of overflowing.
std::int64_t LeadingInteger(std::u16string_view code) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    std::size_t i = 0;
    while (i < code.size() && IsBlank(code[i])) ++i;
    bool negative = false;
    if (i < code.size() && (code[i] == u'+' || code[i] == u'-')) {
        negative = code[i] == u'-';
        ++i;
    }
    std::int64_t magnitude = 0;
    for (; i < code.size() && code[i] >= u'0' && code[i] <= u'9'; ++i)
        magnitude = std::min(magnitude * 10 + (code[i] - u'0'), kMax + 1);
    return negative ? std::max(-magnitude, kMin) : std::min(magnitude, kMax);
}

// The message parameter is the number's 32-bit pattern, as the window
// message carries it.
std::uint32_t Parameter(std::int64_t value) { return static_cast<std::uint32_t>(value); }

void PostToTdx(NativeWindow tdx, std::u16string_view code, MarketWindows& windows) {
    const std::int64_t n = LeadingInteger(code);
    if (n / 100000 == 6) {
        windows.PostStockMessage(tdx, Parameter(n + kShanghaiOffset));
        return;
    }
    windows.PostStockMessage(tdx, Parameter(n + kFirstOtherOffset));
    windows.PostStockMessage(tdx, Parameter(n + kSecondOtherOffset));
}

// Brings the program's window to the front, types the code and Enter as key
// presses (digits and letters only: any other character has no key of its
// own), and gives the foreground back to the asking window.
void TypeInto(NativeWindow target, std::u16string_view code, NativeWindow owner,
              MarketWindows& windows) {
    if (windows.IsMinimised(target)) windows.ShowMaximised(target);
    windows.Raise(target);
    // Its result is not needed here: as on Windows, a failed foreground
    // change is ignored, and the X11 side itself types only into the
    // window it saw become active.
    windows.Activate(target);
    for (char16_t c : code.substr(0, kTypedCharacters)) {
        const std::optional<std::uint8_t> key = TypedVirtualKey(c);
        if (!key) continue;
        windows.TypeKey(*key);
        windows.Pause(1);
    }
    windows.TypeKey(kEnterKey);
    windows.Activate(owner);
}

bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

bool OpenInMarketSoftware(const std::u16string& code, NativeWindow ownerTopLevel,
                          MarketWindows& windows) {
    if (const NativeWindow tdx = windows.FindTdxWindow(); tdx != 0) {
        if (windows.PostsToTdx())
            PostToTdx(tdx, code, windows);
        else
            TypeInto(tdx, code, ownerTopLevel, windows);
        return true;
    }
    // The first window from the top that either program owns, whichever it is.
    for (const TopLevelWindow& window : windows.TopLevelWindowsTopFirst()) {
        if (StartsWith(window.title, kDaZhiHuiTitle) ||
            StartsWith(window.title, kTongHuaShunTitle)) {
            TypeInto(window.id, code, ownerTopLevel, windows);
            return true;
        }
    }
    return false;
}

}  // namespace tolvane
