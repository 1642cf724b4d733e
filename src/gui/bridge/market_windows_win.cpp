#include "gui/bridge/market_windows.h"

#include "gui/bridge/typed_key.h"

#include <windows.h>
#include <optional>

namespace tolvane {

namespace {

HWND ToHwnd(NativeWindow window) { return reinterpret_cast<HWND>(window); }
NativeWindow FromHwnd(HWND window) { return reinterpret_cast<NativeWindow>(window); }

// Only the start of a title is ever compared; a longer one is cut here.
constexpr int kTitleChars = 512;
// The z-order walk follows links that change while it runs; a window system
// never holds more windows than this, so a walk caught in a loop still ends.
constexpr int kMostTopLevelWindows = 65536;

class Win32MarketWindows final : public MarketWindows {
public:
    NativeWindow FindTdxWindow() override {
        return FromHwnd(::FindWindowW(L"TdxW_MainFrame_Class", nullptr));
    }

    bool PostsToTdx() const override { return true; }

    void PostStockMessage(NativeWindow window, std::uint32_t firstParameter) override {
        // Every process that registers the name gets the same number: 通达信 knows it.
        const UINT message = ::RegisterWindowMessageW(L"Stock");
        if (message == 0) return;
        ::PostMessageW(ToHwnd(window), message, static_cast<WPARAM>(firstParameter), 0);
    }

    std::vector<TopLevelWindow> TopLevelWindowsTopFirst() override {
        std::vector<TopLevelWindow> windows;
        HWND window = ::GetWindow(::GetDesktopWindow(), GW_CHILD);
        for (int i = 0; window != nullptr && i < kMostTopLevelWindows; ++i) {
            wchar_t title[kTitleChars];
            const int length = ::GetWindowTextW(window, title, kTitleChars);
            windows.push_back({FromHwnd(window), std::u16string(title, title + length)});
            window = ::GetWindow(window, GW_HWNDNEXT);
        }
        return windows;
    }

    bool IsMinimised(NativeWindow window) override { return ::IsIconic(ToHwnd(window)) != FALSE; }

    void ShowMaximised(NativeWindow window) override {
        ::ShowWindow(ToHwnd(window), SW_SHOWMAXIMIZED);
    }

    void Raise(NativeWindow window) override {
        // Topmost and at once back: it ends above every ordinary window.
        constexpr UINT kKeepPlace = SWP_NOMOVE | SWP_NOSIZE;
        ::SetWindowPos(ToHwnd(window), HWND_TOPMOST, 0, 0, 0, 0, kKeepPlace);
        ::SetWindowPos(ToHwnd(window), HWND_NOTOPMOST, 0, 0, 0, 0, kKeepPlace);
    }

    bool Activate(NativeWindow window) override {
        return ::SetForegroundWindow(ToHwnd(window)) != FALSE;
    }

    void TypeKey(std::uint8_t virtualKey) override {
        // The code arrives as a character's low byte; only digits, letters
        // and Enter are typed. Other bytes name keys like Shift, Alt or the
        // Windows key, and each key is released again so none stays held.
        const std::optional<std::uint8_t> key = TypedVirtualKey(char16_t(virtualKey));
        if (!key) return;
        ::keybd_event(*key, 0, 0, 0);
        ::keybd_event(*key, 0, KEYEVENTF_KEYUP, 0);
    }

    void Pause(int milliseconds) override { ::Sleep(static_cast<DWORD>(milliseconds)); }
};

}  // namespace

std::unique_ptr<MarketWindows> CreateMarketWindows() {
    return std::make_unique<Win32MarketWindows>();
}

}  // namespace tolvane
