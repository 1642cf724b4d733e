/*
 * Gives each test its own virtual X server, with openbox on it if wanted, and a probe process
 * whose windows play the market programs and the client. StartDisplay() must run first: it points
 * DISPLAY at the new server, and the child processes inherit that. StartProbe() then fills
 * probeWindows with the ids the probe prints, which the later queries use. Keys are read back from
 * the probe's collected output, while window order, states and the active window come from
 * properties that the window manager keeps. TearDown() takes it all down and restores DISPLAY.
 */
#include "x_session.h"

#include "virtual_display.h"
#include "wait.h"

#include <QRegularExpression>

// Xlib last: its macros (None, Status, Bool) clash with names in Qt and gtest.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>

namespace tolvane::test {

namespace {

// Windows come and go under the window manager; a failed look is no failure.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Asks politely first and kills after three seconds. A null or already finished process is
// skipped, so TearDown() can call this however far the set-up got.
void Stop(QProcess* process) {
    if (process == nullptr || process->state() == QProcess::NotRunning) return;
    process->terminate();
    if (!process->waitForFinished(3000)) {
        process->kill();
        process->waitForFinished(3000);
    }
}

}  // namespace

void XSessionTest::StartDisplay(bool withWindowManager) {
    // Saved before the first assertion, since TearDown() restores from these even when the set-up
    // stops early.
    m_hadDisplayVariable = qEnvironmentVariableIsSet("DISPLAY");
    m_savedDisplayVariable = qgetenv("DISPLAY");

    VirtualDisplay display = StartVirtualDisplay();
    ASSERT_FALSE(display.name.isEmpty()) << display.error;
    m_xvfb = std::move(display.process);
    const QByteArray name = display.name.toLatin1();
    qputenv("DISPLAY", name);

    // Xlib's default handler ends the process on an X error, for example when a window vanishes
    // between being listed and being read. The handler is process-wide.
    XSetErrorHandler(IgnoreXError);
    m_display = XOpenDisplay(name.constData());
    ASSERT_NE(m_display, nullptr) << "cannot open " << name.constData();
    if (!withWindowManager) return;

    m_wm = std::make_unique<QProcess>();
    m_wm->start(QStringLiteral("openbox"), {});
    ASSERT_TRUE(m_wm->waitForStarted(5000)) << "openbox is missing";
    // Windows mapped before the window manager has taken the display may
    // never be managed: wait for its check window.
    ASSERT_TRUE(WaitUntil(
        [&] {
            // The root names a check window, and that window must carry the same property naming
            // itself. A value left behind by a manager that is gone fails the second look.
            const auto check =
                Items(DefaultRootWindow(m_display), "_NET_SUPPORTING_WM_CHECK", "WINDOW");
            return !check.empty() &&
                   Items(check.front(), "_NET_SUPPORTING_WM_CHECK", "WINDOW") == check;
        },
        15000))
        << "openbox did not take the display: " << m_wm->readAllStandardError().toStdString();

    // openbox shows its check window before its event loop runs, and a
    // window mapped in between is managed only once some later event wakes
    // it. Map one of our own, nudging openbox through a root property, until
    // it is managed: from then on openbox answers at once.
    const Window root = DefaultRootWindow(m_display);
    const Window sentinel = XCreateSimpleWindow(m_display, root, 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(m_display, sentinel);
    const auto managed = [&] {
        const auto clients = Items(root, "_NET_CLIENT_LIST", "WINDOW");
        return std::find(clients.begin(), clients.end(), sentinel) != clients.end();
    };
    ASSERT_TRUE(WaitUntil(
        [&] {
            const unsigned char nudge = 0;
            // Writing the same value again still raises a property event, so every poll wakes
            // openbox.
            XChangeProperty(m_display, root, XInternAtom(m_display, "TOLVANE_TEST_NUDGE", False),
                            XA_CARDINAL, 8, PropModeReplace, &nudge, 1);
            XFlush(m_display);
            return managed();
        },
        15000))
        << "openbox does not manage windows";
    // Waits until the sentinel has left the client list; otherwise it could still turn up in the
    // unfiltered ClientWindowsTopFirst().
    XDestroyWindow(m_display, sentinel);
    ASSERT_TRUE(WaitUntil([&] { return !managed(); }));
}

void XSessionTest::TearDown() {
    // The order matters: clients go before the server. Our own connection must be closed while
    // Xvfb still runs, because Xlib ends the process when it finds the connection broken.
    Stop(m_probe.get());
    if (m_display != nullptr) XCloseDisplay(m_display);
    m_display = nullptr;
    Stop(m_wm.get());
    Stop(m_xvfb.get());
    if (m_hadDisplayVariable)
        qputenv("DISPLAY", m_savedDisplayVariable);
    else
        qunsetenv("DISPLAY");
}

bool XSessionTest::StartProbe(const std::vector<ProbeWindow>& windows) {
    QStringList args;
    for (const ProbeWindow& window : windows) {
        // A window's options must precede its --title: the probe completes the window there and
        // resets the options to their defaults for the next.
        if (window.wmClass != nullptr) args << "--class" << QString::fromUtf8(window.wmClass);
        if (window.iconic) args << "--iconic";
        if (window.wmNameOnly) args << "--wm-name-only";
        args << "--title" << QString::fromUtf8(window.title);
    }
    m_probe = std::make_unique<QProcess>();
    m_probe->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_probe->start(QStringLiteral(TOLVANE_MARKET_WINDOW_PROBE), args);
    if (!m_probe->waitForStarted(5000)) return false;
    // Also stops waiting when the probe exits, as it does after printing an error line.
    const bool ready = WaitUntil(
        [&] {
            m_probeOutput += m_probe->readAllStandardOutput();
            return m_probeOutput.contains('\n') || m_probe->state() == QProcess::NotRunning;
        },
        30000);
    const QByteArray first = m_probeOutput.left(m_probeOutput.indexOf('\n'));
    if (!ready || !first.startsWith("ready")) {
        ADD_FAILURE() << "the probe did not get ready: " << first.toStdString();
        return false;
    }
    probeWindows.clear();
    // "ready 41 42" splits into three parts, and mid(1) drops the word. The probe prints the ids
    // in the order asked, so probeWindows[i] belongs to windows[i].
    for (const QByteArray& id : first.split(' ').mid(1)) probeWindows.push_back(id.toULong());
    return probeWindows.size() == windows.size();
}

std::vector<std::pair<NativeWindow, std::string>> XSessionTest::ReceivedKeys() {
    // The probe reads its events in the order the server sent them, so the
    // answer to this message comes after every key typed before it.
    const long number = ++m_syncs;
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    // Needs a successful StartProbe() before it, as front() on an empty list is undefined. Any
    // probe window would do, since one client made them all.
    event.xclient.window = probeWindows.front();
    event.xclient.message_type = XInternAtom(m_display, "TOLVANE_PROBE_SYNC", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = number;
    // An empty event mask sends it to the client that made the window.
    XSendEvent(m_display, probeWindows.front(), False, 0, &event);
    XFlush(m_display);
    // The line end is part of the search, so that "sync 1" is not found inside "sync 10".
    const QByteArray answer = "sync " + QByteArray::number(number) + "\n";
    EXPECT_TRUE(WaitUntil(
        [&] {
            m_probeOutput += m_probe->readAllStandardOutput();
            return m_probeOutput.contains(answer);
        },
        15000))
        << "the probe did not answer";

    // The whole output since the probe started is parsed each time, so a second call returns the
    // earlier keys again. "press 41 Return" becomes {41, "press Return"}; the ready and sync lines
    // do not match the pattern.
    std::vector<std::pair<NativeWindow, std::string>> keys;
    static const QRegularExpression keyLine(QStringLiteral("^(press|release) (\\d+) (\\S+)$"),
                                            QRegularExpression::MultilineOption);
    auto it = keyLine.globalMatch(QString::fromUtf8(m_probeOutput));
    while (it.hasNext()) {
        const auto match = it.next();
        keys.emplace_back(match.captured(2).toULong(),
                          (match.captured(1) + ' ' + match.captured(3)).toStdString());
    }
    return keys;
}

NativeWindow XSessionTest::ActiveWindow() const {
    const auto check = Items(DefaultRootWindow(m_display), "_NET_SUPPORTING_WM_CHECK", "WINDOW");
    if (check.empty()) {
        // Without a window manager the input focus stands for the active window. It can also be
        // None (0) or PointerRoot (1), which are not windows.
        Window focus = None;
        int revert = 0;
        XGetInputFocus(m_display, &focus, &revert);
        return focus;
    }
    const auto active = Items(DefaultRootWindow(m_display), "_NET_ACTIVE_WINDOW", "WINDOW");
    return active.empty() ? 0 : active.front();
}

std::vector<NativeWindow> XSessionTest::ProbeWindowsTopFirst() const {
    std::vector<NativeWindow> ours;
    const auto stacking =
        Items(DefaultRootWindow(m_display), "_NET_CLIENT_LIST_STACKING", "WINDOW");
    // The property lists windows from bottom to top, so it is walked backwards.
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        if (std::find(probeWindows.begin(), probeWindows.end(), *it) != probeWindows.end())
            ours.push_back(*it);
    }
    return ours;
}

std::vector<std::string> XSessionTest::States(NativeWindow window) const {
    std::vector<std::string> names;
    // A window without the property gives an empty list, the same as one with no states set.
    for (unsigned long atom : Items(window, "_NET_WM_STATE", "ATOM")) {
        char* name = XGetAtomName(m_display, atom);
        if (name == nullptr) continue;
        names.emplace_back(name);
        XFree(name);
    }
    return names;
}

NativeWindow XSessionTest::ClientWindowTitled(const std::string& title) const {
    const Atom name = XInternAtom(m_display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    for (unsigned long window : Items(DefaultRootWindow(m_display), "_NET_CLIENT_LIST", "WINDOW")) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        bool same = false;
        // The length counts 32-bit units, so at most 4096 bytes are read and a longer title never
        // matches. For this 8-bit property count is in bytes, which makes it the string's length.
        if (XGetWindowProperty(m_display, window, name, 0, 1024, False, utf8, &type, &format,
                               &count, &left, &data) == Success &&
            data != nullptr) {
            same = std::string(reinterpret_cast<const char*>(data), count) == title;
        }
        if (data != nullptr) XFree(data);
        if (same) return window;
    }
    return 0;
}

std::vector<NativeWindow> XSessionTest::ClientWindowsTopFirst() const {
    const auto stacking =
        Items(DefaultRootWindow(m_display), "_NET_CLIENT_LIST_STACKING", "WINDOW");
    // Every managed window is included, not just the probe's. Without a window manager the
    // property is missing and the result is empty.
    return {stacking.rbegin(), stacking.rend()};
}

void XSessionTest::Minimise(NativeWindow window) const {
    // This only sends a request to the window manager, so a caller has to wait for the hidden
    // state to appear.
    XIconifyWindow(m_display, window, DefaultScreen(m_display));
    XFlush(m_display);
}

std::vector<unsigned long> XSessionTest::Items(unsigned long window, const char* property,
                                               const char* type) const {
    std::vector<unsigned long> items;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    // Missing properties, another type or another format all give an empty list. Xlib hands out
    // 32-bit items as C longs, eight bytes each on 64-bit Linux, so they must be read as unsigned
    // long and not as a 32-bit type.
    if (XGetWindowProperty(m_display, window, XInternAtom(m_display, property, False), 0, 1 << 16,
                           False, XInternAtom(m_display, type, False), &actualType, &format, &count,
                           &left, &data) == Success &&
        data != nullptr && format == 32) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    // Freed outside the branch above, because data can be set even when the format is not 32.
    if (data != nullptr) XFree(data);
    return items;
}

}  // namespace tolvane::test
