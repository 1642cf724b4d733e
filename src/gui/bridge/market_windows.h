#pragma once
// What opening a stock in the user's market software needs from the window
// system, one implementation per platform (market_windows_x11.cpp,
// market_windows_win.cpp) and a recording double for tests. Plain C++: the
// Win32 implementation compiles without Qt.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tolvane {

// A native top-level window (an X11 Window, a Win32 HWND); 0 is none.
using NativeWindow = std::uintptr_t;

struct TopLevelWindow {
    NativeWindow id = 0;
    std::u16string title;
};

class MarketWindows {
public:
    virtual ~MarketWindows() = default;

    // 通达信's main window, or 0.
    virtual NativeWindow FindTdxWindow() = 0;
    // Whether 通达信 takes the stock as a registered window message ("Stock");
    // where it cannot (a Windows program seen from X11), it is typed into.
    virtual bool PostsToTdx() const = 0;
    // Posts the registered message "Stock" with this first parameter (second 0).
    virtual void PostStockMessage(NativeWindow window, std::uint32_t firstParameter) = 0;

    // Every top-level window, visible or not, topmost first.
    virtual std::vector<TopLevelWindow> TopLevelWindowsTopFirst() = 0;

    virtual bool IsMinimised(NativeWindow window) = 0;
    virtual void ShowMaximised(NativeWindow window) = 0;
    // Above every ordinary window, without moving or resizing it.
    virtual void Raise(NativeWindow window) = 0;
    // Makes it the foreground window; true once it is (best effort). Leaving
    // a window just typed into waits until it has read the keys.
    virtual bool Activate(NativeWindow window) = 0;
    // One key of the typed code: the virtual-key code TypedVirtualKey gives
    // for a character (digits: the main keyboard's digit keys; letters), or
    // 13 for Enter.
    virtual void TypeKey(std::uint8_t virtualKey) = 0;
    virtual void Pause(int milliseconds) = 0;
};

// The window system this program runs on.
std::unique_ptr<MarketWindows> CreateMarketWindows();

}  // namespace tolvane
