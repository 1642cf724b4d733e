// Helper process for the X11 tests of the market-software bridge: windows
// that stand in for the market programs and for the client's own window.
// Usage: market_window_probe { [--class NAME] [--iconic] [--wm-name-only] --title TEXT }...
// The options before each --title describe that window; windows are given
// from the bottom of the stacking order to its top. Prints "ready <id>..."
// once every window stands as asked (managed, in that order, the iconic ones
// minimised, the topmost other one active), then "press <window> <keysym>"
// and "release <window> <keysym>" for each key event in one of them and
// "sync <n>" for each sync message from the test, in the order they arrive.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

struct AskedWindow {
    std::string title;
    std::string wmClass = "probe";
    bool iconic = false;
    bool wmNameOnly = false;  // no _NET_WM_NAME: the title only in WM_NAME
    Window id = None;
};

// A window manager may let go of a window while we look at it.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

std::vector<unsigned long> Items(Display* display, Window window, const char* property, Atom type) {
    std::vector<unsigned long> items;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 1 << 16,
                           False, type, &actualType, &format, &count, &left, &data) == Success &&
        data != nullptr && format == 32) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    if (data != nullptr) XFree(data);
    return items;
}

bool Contains(const std::vector<unsigned long>& items, unsigned long item) {
    for (unsigned long i : items)
        if (i == item) return true;
    return false;
}

bool HasWindowManager(Display* display) {
    const Window root = DefaultRootWindow(display);
    const auto check = Items(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    return !check.empty() &&
           Items(display, check.front(), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) == check;
}

// The window manager works at its own pace: poll, and give up after a while.
bool WaitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void SendToWindowManager(Display* display, Window window, const char* type, long l0, long l1,
                         long l2) {
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, type, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

void SetText(Display* display, Window window, const char* property, const std::string& text) {
    XChangeProperty(display, window, XInternAtom(display, property, False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
}

Window Create(Display* display, const AskedWindow& w, int index) {
    const int screen = DefaultScreen(display);
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 40 + 30 * index, 40 + 30 * index,
                            320, 160, 0, BlackPixel(display, screen), WhitePixel(display, screen));
    if (w.wmNameOnly) {
        SetText(display, window, "WM_NAME", w.title);
    } else {
        // A different WM_NAME: whoever reads it before _NET_WM_NAME gets it wrong.
        XStoreName(display, window, "probe window");
        SetText(display, window, "_NET_WM_NAME", w.title);
    }
    std::string name = w.wmClass;
    XClassHint classHint{name.data(), name.data()};
    XSetClassHint(display, window, &classHint);
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = w.iconic ? IconicState : NormalState;
    XSetWMHints(display, window, &hints);
    XSelectInput(display, window, KeyPressMask | KeyReleaseMask);
    return window;
}

// Our windows in the window manager's stacking order, bottom first.
std::vector<Window> OursInStackingOrder(Display* display, const std::vector<AskedWindow>& asked) {
    std::vector<Window> ours;
    const auto stacking =
        Items(display, DefaultRootWindow(display), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
    for (unsigned long window : stacking) {
        for (const AskedWindow& w : asked)
            if (w.id == window) ours.push_back(window);
    }
    return ours;
}

int Fail(const char* what) {
    std::printf("error: %s\n", what);
    std::fflush(stdout);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<AskedWindow> asked;
    AskedWindow next;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--iconic") {
            next.iconic = true;
        } else if (arg == "--wm-name-only") {
            next.wmNameOnly = true;
        } else if (arg == "--class" && i + 1 < argc) {
            next.wmClass = argv[++i];
        } else if (arg == "--title" && i + 1 < argc) {
            next.title = argv[++i];
            asked.push_back(next);
            next = AskedWindow{};
        } else {
            std::fprintf(
                stderr,
                "usage: %s { [--class NAME] [--iconic] [--wm-name-only] --title TEXT }...\n",
                argv[0]);
            return 2;
        }
    }

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return Fail("no display");
    XSetErrorHandler(IgnoreXError);
    const Window root = DefaultRootWindow(display);
    const bool managed = HasWindowManager(display);

    for (std::size_t i = 0; i < asked.size(); ++i) {
        AskedWindow& w = asked[i];
        w.id = Create(display, w, int(i));
        // Without a window manager an iconic window simply stays unmapped.
        if (!managed && w.iconic) continue;
        XMapWindow(display, w.id);
        XFlush(display);
        if (!managed) continue;
        // One at a time, so each is managed before the next comes.
        const Window id = w.id;
        if (!WaitFor(
                [&] { return Contains(Items(display, root, "_NET_CLIENT_LIST", XA_WINDOW), id); }))
            return Fail("a window was not managed");
        if (w.iconic) {
            const Atom hidden = XInternAtom(display, "_NET_WM_STATE_HIDDEN", False);
            if (!WaitFor(
                    [&] { return Contains(Items(display, id, "_NET_WM_STATE", XA_ATOM), hidden); }))
                return Fail("an iconic window was not minimised");
        }
    }
    XSync(display, False);

    Window active = None;
    for (const AskedWindow& w : asked)
        if (!w.iconic) active = w.id;

    if (managed) {
        // New windows may open below the focused one: put each on top in turn.
        for (const AskedWindow& w : asked)
            SendToWindowManager(display, w.id, "_NET_RESTACK_WINDOW", 2, None, Above);
        if (active != None) {
            SendToWindowManager(display, active, "_NET_ACTIVE_WINDOW", 2, CurrentTime, None);
            if (!WaitFor([&] {
                    const auto now = Items(display, root, "_NET_ACTIVE_WINDOW", XA_WINDOW);
                    return !now.empty() && now.front() == active;
                })) {
                return Fail("the topmost window did not become active");
            }
        }
        std::vector<Window> wanted;
        for (const AskedWindow& w : asked) wanted.push_back(w.id);
        if (!WaitFor([&] { return OursInStackingOrder(display, asked) == wanted; }))
            return Fail("the windows are not stacked as asked");
    } else if (active != None) {
        XSetInputFocus(display, active, RevertToParent, CurrentTime);
        XSync(display, False);
    }

    std::printf("ready");
    for (const AskedWindow& w : asked) std::printf(" %lu", w.id);
    std::printf("\n");
    std::fflush(stdout);

    const Atom sync = XInternAtom(display, "TOLVANE_PROBE_SYNC", False);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == KeyPress || event.type == KeyRelease) {
            const KeySym keySym = XLookupKeysym(&event.xkey, 0);
            const char* name = XKeysymToString(keySym);
            std::printf("%s %lu %s\n", event.type == KeyPress ? "press" : "release",
                        event.xkey.window, name != nullptr ? name : "?");
            std::fflush(stdout);
        } else if (event.type == ClientMessage && event.xclient.message_type == sync) {
            std::printf("sync %ld\n", event.xclient.data.l[0]);
            std::fflush(stdout);
        }
    }
}
