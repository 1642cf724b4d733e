#pragma once
// Test double of the window system under the market-software bridge: a
// scene of windows set up by the test, and every call recorded in order as
// a readable line ("find tdx", "post 7600000 to 1", "key 54", "pause 1").
#include "gui/bridge/market_windows.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace tolvane::test {

class RecordingMarketWindows : public MarketWindows {
public:
    // 通达信's window (0: not running) and whether it takes posted messages
    // (false: it is typed into, as from X11).
    void SetTdxWindow(NativeWindow window, bool posts = true) {
        m_tdx = window;
        m_postsToTdx = posts;
    }
    // Adds a window below those added before: the first added is topmost.
    void AddWindowBelow(NativeWindow id, std::u16string title, bool minimised = false) {
        m_windows.push_back({id, std::move(title)});
        if (minimised) m_minimised.push_back(id);
    }
    // What Activate answers (a window manager may refuse).
    void SetActivateResult(bool result) { m_activates = result; }

    const std::vector<std::string>& calls() const { return m_calls; }

    NativeWindow FindTdxWindow() override {
        Record("find tdx");
        return m_tdx;
    }
    bool PostsToTdx() const override {
        Record("posts to tdx?");
        return m_postsToTdx;
    }
    void PostStockMessage(NativeWindow window, std::uint32_t firstParameter) override {
        Record("post " + std::to_string(firstParameter) + " to " + std::to_string(window));
    }
    std::vector<TopLevelWindow> TopLevelWindowsTopFirst() override {
        Record("list windows");
        return m_windows;
    }
    bool IsMinimised(NativeWindow window) override {
        Record("minimised? " + std::to_string(window));
        return std::find(m_minimised.begin(), m_minimised.end(), window) != m_minimised.end();
    }
    void ShowMaximised(NativeWindow window) override {
        Record("maximise " + std::to_string(window));
    }
    void Raise(NativeWindow window) override { Record("raise " + std::to_string(window)); }
    bool Activate(NativeWindow window) override {
        Record("activate " + std::to_string(window));
        return m_activates;
    }
    void TypeKey(std::uint8_t virtualKey) override { Record("key " + std::to_string(virtualKey)); }
    void Pause(int milliseconds) override { Record("pause " + std::to_string(milliseconds)); }

private:
    // Queries are calls too: a test sees exactly what was asked.
    void Record(std::string call) const { m_calls.push_back(std::move(call)); }

    NativeWindow m_tdx = 0;
    bool m_postsToTdx = true;
    bool m_activates = true;
    std::vector<TopLevelWindow> m_windows;
    std::vector<NativeWindow> m_minimised;
    mutable std::vector<std::string> m_calls;
};

}  // namespace tolvane::test
