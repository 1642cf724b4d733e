#include "gui/bridge/market_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <thread>

namespace tolvane {

namespace {

// 通达信 is a Windows program; run under Wine its windows carry the
// executable's name as WM_CLASS. Its Windows class name is accepted too.
constexpr const char* kTdxClassNames[] = {"tdxw.exe", "TdxW_MainFrame_Class"};

// How long a window manager gets to make a window active before nothing is
// typed into it. A program under Wine restored from its minimised state on a
// busy machine can take more than half a second to take the focus in; the
// wait only lasts as long as that takes.
constexpr auto kActivationWait = std::chrono::milliseconds(1500);
constexpr auto kActivationPoll = std::chrono::milliseconds(5);
// After the last key, before the focus leaves the window typed into: a
// Windows program under Wine reads X events in batches, and keys that come
// in the same batch as its FocusOut are dropped (most often while it is
// busy redrawing a window just restored). The sign that it has read the
// last key is its user time (_NET_WM_USER_TIME, which Wine, Qt and GTK
// set from each key press they read) reaching that key's time; then a
// moment more for the release that came with it. A window that shows no
// user time gets a fixed pause instead.
constexpr auto kSignWait = std::chrono::milliseconds(250);
constexpr auto kAfterSign = std::chrono::milliseconds(10);
constexpr auto kSettleWithoutSign = std::chrono::milliseconds(50);
constexpr auto kSignPoll = std::chrono::milliseconds(2);

// EWMH: requests from a pager or a tool acting for the user are honoured
// without focus-stealing checks.
constexpr long kSourceTool = 2;
constexpr long kStateAdd = 1;

// Windows that vanish between two calls are normal here; Xlib's default
// handler would end the whole program over them.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

bool SameAsciiName(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(*a) != lower(*b)) return false;
    }
    return *a == *b;
}

// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD.
std::u16string FromUtf8(const unsigned char* text, std::size_t size) {
    std::u16string out;
    out.reserve(size);
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = text[i];
        int extra = 0;
        char32_t c = lead;
        if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            c = lead & 0x07;
        } else if (lead >= 0xE0) {
            extra = lead <= 0xEF ? 2 : -1;
            c = lead & 0x0F;
        } else if (lead >= 0xC2) {
            extra = 1;
            c = lead & 0x1F;
        } else if (lead >= 0x80) {
            extra = -1;
        }
        ++i;
        bool valid = extra >= 0 && i + std::size_t(extra) <= size;
        // A byte that does not continue the sequence starts the next one.
        for (int k = 0; valid && k < extra; ++k) {
            if ((text[i] & 0xC0) != 0x80) {
                valid = false;
            } else {
                c = (c << 6) | (text[i] & 0x3F);
                ++i;
            }
        }
        // Over-long forms, surrogates and values past U+10FFFF are not text.
        if (valid && ((extra == 2 && c < 0x800) || (extra == 3 && c < 0x10000) ||
                      (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)) {
            valid = false;
        }
        if (!valid) {
            out.push_back(u'\uFFFD');
        } else if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(char16_t(0xD800 + (c >> 10)));
            out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(char16_t(c));
        }
    }
    return out;
}

// One connection for one call, so a program on another display or none at
// all costs nothing while idle, and X errors stay inside the call.
class XConnection {
public:
    XConnection() : m_display(XOpenDisplay(nullptr)) {
        if (m_display != nullptr) m_previousHandler = XSetErrorHandler(IgnoreXError);
    }
    ~XConnection() {
        if (m_display == nullptr) return;
        XSync(m_display, False);
        XSetErrorHandler(m_previousHandler);
        XCloseDisplay(m_display);
    }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    explicit operator bool() const { return m_display != nullptr; }
    Display* display() const { return m_display; }
    Window root() const { return DefaultRootWindow(m_display); }
    Atom Intern(const char* name) const { return XInternAtom(m_display, name, False); }

    // A property of 32-bit items (windows, atoms, cardinals); empty when missing.
    std::vector<unsigned long> Items(Window window, const char* property, Atom type) const {
        std::vector<unsigned long> items;
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, window, Intern(property), 0, 1 << 20, False, type,
                               &actualType, &format, &count, &left, &data) == Success &&
            data != nullptr && actualType == type && format == 32) {
            // Xlib hands 32-bit items over as longs.
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            items.assign(values, values + count);
        }
        if (data != nullptr) XFree(data);
        return items;
    }

    // Whether an EWMH window manager runs: one that ended leaves its
    // properties on the root behind, but not its check window.
    bool HasWindowManager() const {
        const auto check = Items(root(), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
        if (check.empty()) return false;
        const auto self = Items(check.front(), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
        return !self.empty() && self.front() == check.front();
    }

    bool WindowManagerSupports(const char* hint) const {
        if (!HasWindowManager()) return false;
        const auto supported = Items(root(), "_NET_SUPPORTED", XA_ATOM);
        return std::find(supported.begin(), supported.end(), Intern(hint)) != supported.end();
    }

    // A message to the window manager about `window`, as EWMH asks for it.
    void SendToWindowManager(Window window, const char* type, long l0, long l1 = 0, long l2 = 0,
                             long l3 = 0) const {
        XEvent event;
        std::memset(&event, 0, sizeof event);
        event.xclient.type = ClientMessage;
        event.xclient.send_event = True;
        event.xclient.window = window;
        event.xclient.message_type = Intern(type);
        event.xclient.format = 32;
        event.xclient.data.l[0] = l0;
        event.xclient.data.l[1] = l1;
        event.xclient.data.l[2] = l2;
        event.xclient.data.l[3] = l3;
        XSendEvent(m_display, root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
    }

    // The window the keyboard goes to: the window manager's active window,
    // or without one, the input focus.
    // The X server's time now: the time of a property change on a window
    // of our own.
    Time ServerTime() const {
        XSetWindowAttributes attributes{};
        attributes.event_mask = PropertyChangeMask;
        const Window window = XCreateWindow(m_display, root(), -1, -1, 1, 1, 0, CopyFromParent,
                                            InputOnly, CopyFromParent, CWEventMask, &attributes);
        XChangeProperty(m_display, window, Intern("TOLVANE_TIME"), XA_STRING, 8, PropModeAppend,
                        nullptr, 0);
        XEvent event;
        XWindowEvent(m_display, window, PropertyChangeMask, &event);
        XDestroyWindow(m_display, window);
        return event.xproperty.time;
    }

    // The window's user time, from the window EWMH names for it if any;
    // nothing when the window shows none.
    std::optional<Time> UserTime(Window window) const {
        const auto holder = Items(window, "_NET_WM_USER_TIME_WINDOW", XA_WINDOW);
        const auto time =
            Items(holder.empty() ? window : holder.front(), "_NET_WM_USER_TIME", XA_CARDINAL);
        if (time.empty()) return std::nullopt;
        return Time(time.front());
    }

    // Whether the input focus is on the window or inside it (a program may
    // keep it on a child window of its own).
    bool HoldsInputFocus(Window window) const {
        Window focus = None;
        int revert = 0;
        XGetInputFocus(m_display, &focus, &revert);
        for (int depth = 0; focus != None && focus != PointerRoot && depth < 64; ++depth) {
            if (focus == window) return true;
            Window rootWindow = None;
            Window parent = None;
            Window* children = nullptr;
            unsigned count = 0;
            if (XQueryTree(m_display, focus, &rootWindow, &parent, &children, &count) == 0)
                return false;
            if (children != nullptr) XFree(children);
            if (parent == rootWindow) return false;
            focus = parent;
        }
        return false;
    }

    bool IsShown(Window window) const {
        XWindowAttributes attributes;
        return XGetWindowAttributes(m_display, window, &attributes) != 0 &&
               attributes.map_state == IsViewable;
    }

    Window ActiveWindow() const {
        if (HasWindowManager()) {
            const auto active = Items(root(), "_NET_ACTIVE_WINDOW", XA_WINDOW);
            return active.empty() ? None : active.front();
        }
        Window focus = None;
        int revert = 0;
        XGetInputFocus(m_display, &focus, &revert);
        return focus;
    }

    // Top-level windows from the top down: the window manager's stacking
    // list read from its end (it runs bottom to top), else the root's
    // children, which X keeps in stacking order.
    std::vector<Window> TopLevelsTopFirst() const {
        std::vector<Window> windows;
        if (HasWindowManager()) {
            const auto stacking = Items(root(), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
            windows.assign(stacking.rbegin(), stacking.rend());
            if (!windows.empty()) return windows;
        }
        Window rootReturn = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(m_display, root(), &rootReturn, &parent, &children, &count) != 0 &&
            children != nullptr) {
            for (unsigned int i = count; i > 0; --i) windows.push_back(ClientOf(children[i - 1]));
        }
        if (children != nullptr) XFree(children);
        return windows;
    }

    std::u16string Title(Window window) const {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        std::u16string title;
        const Atom utf8 = Intern("UTF8_STRING");
        if (XGetWindowProperty(m_display, window, Intern("_NET_WM_NAME"), 0, 1024, False, utf8,
                               &type, &format, &count, &left, &data) == Success &&
            data != nullptr && type == utf8 && format == 8) {
            title = FromUtf8(data, count);
        }
        if (data != nullptr) XFree(data);
        if (type == utf8) return title;
        return LegacyTitle(window);
    }

    bool HasTdxClass(Window window) const {
        XClassHint hint{nullptr, nullptr};
        if (XGetClassHint(m_display, window, &hint) == 0) return false;
        bool found = false;
        for (const char* name : kTdxClassNames) {
            if ((hint.res_name != nullptr && SameAsciiName(hint.res_name, name)) ||
                (hint.res_class != nullptr && SameAsciiName(hint.res_class, name))) {
                found = true;
            }
        }
        if (hint.res_name != nullptr) XFree(hint.res_name);
        if (hint.res_class != nullptr) XFree(hint.res_class);
        return found;
    }

    bool IsTransient(Window window) const {
        Window owner = None;
        return XGetTransientForHint(m_display, window, &owner) != 0 && owner != None;
    }

private:
    // WM_NAME: Latin-1, UTF-8 or the locale's compound text.
    std::u16string LegacyTitle(Window window) const {
        XTextProperty text{};
        if (XGetWMName(m_display, window, &text) == 0 || text.value == nullptr) return {};
        std::u16string title;
        if (text.encoding == XA_STRING && text.format == 8) {
            title.assign(text.value, text.value + text.nitems);
        } else if (text.encoding == Intern("UTF8_STRING") && text.format == 8) {
            title = FromUtf8(text.value, text.nitems);
        } else {
            char** list = nullptr;
            int count = 0;
            if (Xutf8TextPropertyToTextList(m_display, &text, &list, &count) >= Success &&
                list != nullptr && count > 0) {
                title = FromUtf8(reinterpret_cast<unsigned char*>(list[0]), std::strlen(list[0]));
            }
            if (list != nullptr) XFreeStringList(list);
        }
        XFree(text.value);
        return title;
    }

    bool HasWmState(Window window) const {
        return !Items(window, "WM_STATE", Intern("WM_STATE")).empty();
    }

    // A reparenting window manager without a stacking list puts frames
    // under the root; the program's window inside is the one marked with
    // WM_STATE. Without a window manager nothing is marked: the root's
    // children are the programs' windows.
    Window ClientOf(Window window) const {
        if (HasWmState(window)) return window;
        const Window inner = MarkedBelow(window, 2);
        return inner != None ? inner : window;
    }

    Window MarkedBelow(Window window, int depth) const {
        Window rootReturn = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        Window found = None;
        if (XQueryTree(m_display, window, &rootReturn, &parent, &children, &count) != 0 &&
            children != nullptr) {
            for (unsigned int i = 0; i < count && found == None; ++i) {
                if (HasWmState(children[i]))
                    found = children[i];
                else if (depth > 1)
                    found = MarkedBelow(children[i], depth - 1);
            }
        }
        if (children != nullptr) XFree(children);
        return found;
    }

    Display* m_display;
    XErrorHandler m_previousHandler = nullptr;
};

// The key that a Windows virtual-key code stands for. Only keys with a
// plain meaning are typed: digits, letters, keypad digits and Enter.
KeySym KeySymOf(std::uint8_t virtualKey) {
    if (virtualKey >= '0' && virtualKey <= '9') return XK_0 + (virtualKey - '0');
    if (virtualKey >= 'A' && virtualKey <= 'Z') return XK_a + (virtualKey - 'A');
    if (virtualKey >= 0x60 && virtualKey <= 0x69) return XK_KP_0 + (virtualKey - 0x60);
    if (virtualKey == 13) return XK_Return;
    return NoSymbol;
}

class X11MarketWindows final : public MarketWindows {
public:
    NativeWindow FindTdxWindow() override {
        XConnection x;
        if (!x) return 0;
        // Its main window rather than one of its dialogs, when both are there.
        Window found = None;
        for (Window window : x.TopLevelsTopFirst()) {
            if (!x.HasTdxClass(window)) continue;
            if (!x.IsTransient(window)) return window;
            if (found == None) found = window;
        }
        return found;
    }

    // A Windows program under Wine never sees a message posted from here.
    bool PostsToTdx() const override { return false; }
    void PostStockMessage(NativeWindow, std::uint32_t) override {}

    std::vector<TopLevelWindow> TopLevelWindowsTopFirst() override {
        std::vector<TopLevelWindow> windows;
        XConnection x;
        if (!x) return windows;
        for (Window window : x.TopLevelsTopFirst()) windows.push_back({window, x.Title(window)});
        return windows;
    }

    bool IsMinimised(NativeWindow window) override {
        XConnection x;
        if (!x) return false;
        const auto states = x.Items(window, "_NET_WM_STATE", XA_ATOM);
        if (std::find(states.begin(), states.end(), x.Intern("_NET_WM_STATE_HIDDEN")) !=
            states.end()) {
            return true;
        }
        const auto wmState = x.Items(window, "WM_STATE", x.Intern("WM_STATE"));
        return !wmState.empty() && wmState.front() == IconicState;
    }

    void ShowMaximised(NativeWindow window) override {
        XConnection x;
        if (!x) return;
        x.SendToWindowManager(window, "_NET_WM_STATE", kStateAdd,
                              long(x.Intern("_NET_WM_STATE_MAXIMIZED_VERT")),
                              long(x.Intern("_NET_WM_STATE_MAXIMIZED_HORZ")), kSourceTool);
        // Mapping an iconic window asks the window manager to show it again.
        XMapWindow(x.display(), window);
    }

    void Raise(NativeWindow window) override {
        XConnection x;
        if (!x) return;
        if (x.WindowManagerSupports("_NET_RESTACK_WINDOW"))
            x.SendToWindowManager(window, "_NET_RESTACK_WINDOW", kSourceTool, None, Above);
        else
            XRaiseWindow(x.display(), window);
    }

    bool Activate(NativeWindow window) override {
        XConnection x;
        // The keys are with the X server (each key's connection was synced
        // as it closed); the window must read them before the focus goes.
        if (x && m_typingTarget != None && m_typedSince) SettleAfterTyping(x);
        m_typingTarget = None;
        m_typedSince = false;
        if (window == 0 || !x) return false;
        if (x.WindowManagerSupports("_NET_ACTIVE_WINDOW")) {
            x.SendToWindowManager(window, "_NET_ACTIVE_WINDOW", kSourceTool, CurrentTime,
                                  long(x.ActiveWindow()));
        } else {
            XRaiseWindow(x.display(), window);
            XSetInputFocus(x.display(), window, RevertToParent, CurrentTime);
        }
        XFlush(x.display());
        // Keys go wherever the focus is: type only once the window is shown
        // (a minimised one restored and mapped), active, and holds the input
        // focus itself (a program under Wine takes it when it has taken the
        // activation in).
        const auto deadline = std::chrono::steady_clock::now() + kActivationWait;
        while (x.ActiveWindow() != window || !x.IsShown(window) ||
               (x.WindowManagerSupports("_NET_ACTIVE_WINDOW") && !x.HoldsInputFocus(window))) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(kActivationPoll);
        }
        m_typingTarget = window;
        return true;
    }

    void TypeKey(std::uint8_t virtualKey) override {
        if (m_typingTarget == None) return;
        XConnection x;
        if (!x) return;
        // Someone may have taken the focus meanwhile; keys are not for them.
        if (x.ActiveWindow() != m_typingTarget) return;
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        if (!XTestQueryExtension(x.display(), &event, &error, &major, &minor)) return;
        const KeySym keySym = KeySymOf(virtualKey);
        if (keySym == NoSymbol) return;
        const KeyCode keyCode = XKeysymToKeycode(x.display(), keySym);
        if (keyCode == 0) return;
        // No key press can be older than this.
        m_lastKeyTime = x.ServerTime();
        // A press needs its release, or the key stays down for X.
        XTestFakeKeyEvent(x.display(), keyCode, True, CurrentTime);
        XTestFakeKeyEvent(x.display(), keyCode, False, CurrentTime);
        XSync(x.display(), False);
        m_typedSince = true;
        m_lastKey = std::chrono::steady_clock::now();
    }

    void Pause(int milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }

private:
    void SettleAfterTyping(const XConnection& x) const {
        const auto readLastKey = [&] {
            const std::optional<Time> user = x.UserTime(m_typingTarget);
            // Server times wrap around after 49 days: compare as a distance.
            return user && std::int32_t(std::uint32_t(*user) - std::uint32_t(m_lastKeyTime)) >= 0;
        };
        if (!x.UserTime(m_typingTarget)) {
            std::this_thread::sleep_until(m_lastKey + kSettleWithoutSign);
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + kSignWait;
        while (!readLastKey() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(kSignPoll);
        std::this_thread::sleep_for(kAfterSign);
    }

    Window m_typingTarget = None;  // the window Activate saw become active
    bool m_typedSince = false;     // keys went to it since
    std::chrono::steady_clock::time_point m_lastKey;
    Time m_lastKeyTime = CurrentTime;  // the server's time just before the last key
};

}  // namespace

std::unique_ptr<MarketWindows> CreateMarketWindows() {
    return std::make_unique<X11MarketWindows>();
}

}  // namespace tolvane
