#pragma once
// A private X display for the bridge's X11 tests: Xvfb, optionally openbox,
// and the probe program whose windows stand in for the market programs and
// for the client's own window. The test process uses the display itself.
#include "gui/bridge/market_windows.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QProcess>

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct _XDisplay;

namespace tolvane::test {

// One window of the probe.
struct ProbeWindow {
    const char* title;
    const char* wmClass = nullptr;  // nullptr: "probe"
    bool iconic = false;
    bool wmNameOnly = false;  // the title only in WM_NAME
};

class XSessionTest : public ::testing::Test {
protected:
    void SetUp() override { StartDisplay(true); }
    void TearDown() override;

    // Xvfb on a display of its own, with openbox when asked; DISPLAY names
    // it for this process until the test ends.
    void StartDisplay(bool withWindowManager);

    // The probe with these windows, bottom to top; true once they stand as
    // asked, their ids in probeWindows in the same order.
    bool StartProbe(const std::vector<ProbeWindow>& windows);
    // Every key event the probe's windows got so far, in order, as (window,
    // "press 0" / "release 0"): a sync message sent now comes back after all
    // of them.
    std::vector<std::pair<NativeWindow, std::string>> ReceivedKeys();

    // What the window manager (or, without one, the input focus) says.
    NativeWindow ActiveWindow() const;
    // The probe's windows in the window manager's stacking order, top first.
    std::vector<NativeWindow> ProbeWindowsTopFirst() const;
    // The names of the window's _NET_WM_STATE atoms.
    std::vector<std::string> States(NativeWindow window) const;
    // The managed window titled exactly `title` (_NET_WM_NAME), or 0.
    NativeWindow ClientWindowTitled(const std::string& title) const;
    // Every managed window in the window manager's stacking order, top first.
    std::vector<NativeWindow> ClientWindowsTopFirst() const;
    // Asks the window manager to minimise the window, as its button does.
    void Minimise(NativeWindow window) const;

    std::vector<NativeWindow> probeWindows;

private:
    std::vector<unsigned long> Items(unsigned long window, const char* property,
                                     const char* type) const;

    _XDisplay* m_display = nullptr;  // the test's own connection, for checks
    std::unique_ptr<QProcess> m_xvfb, m_wm, m_probe;
    QByteArray m_probeOutput;
    int m_syncs = 0;
    bool m_hadDisplayVariable = false;
    QByteArray m_savedDisplayVariable;
};

}  // namespace tolvane::test
