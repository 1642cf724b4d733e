// The whole client process against the demo server, beside a bare Qt dialog
// measured in the same run: time from start to the window shown, resident
// memory after login with an empty list, with a day of 30,000 stored alerts,
// and after the first help page, and the time the client takes to be gone
// once the user has closed its window and confirmed (logged in, and with a
// server that never answers). Needs an X display (the bench script provides
// one) and xdotool for the help command.
#include "core/storage/day_alerts_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

namespace {

constexpr int kRuns = 5;
constexpr int kMemoryRuns = 3;
constexpr int kExitRuns = 5;
// Longer than any exit should take; a client still there then is counted as
// not having ended and is killed.
constexpr int kExitCapMs = 30000;
const char* const kToday = "20261215";

struct Setup {
    QTemporaryDir root;
    QString build;
    QProcessEnvironment env;
    QString serverLog;
    quint16 port = 0;
    std::unique_ptr<QProcess> server;
};

QString WorkDir(const Setup& s) { return s.root.filePath("work"); }

void Pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

template <class Pred>
bool WaitFor(Pred pred, int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (pred()) return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return pred();
}

QString ReadText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Resident memory of a process, in MB.
double ResidentMb(qint64 pid) {
    static const QRegularExpression rss(QStringLiteral("VmRSS:\\s+(\\d+) kB"));
    const auto m = rss.match(ReadText(QStringLiteral("/proc/%1/status").arg(pid)));
    return m.hasMatch() ? m.captured(1).toDouble() / 1024.0 : -1;
}

bool MapsContain(qint64 pid, const QString& text) {
    return ReadText(QStringLiteral("/proc/%1/maps").arg(pid)).contains(text);
}

std::unique_ptr<QProcess> Start(const Setup& s, const QString& program, const QStringList& args,
                                const QProcessEnvironment* env = nullptr) {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env != nullptr ? *env : s.env);
    p->setWorkingDirectory(WorkDir(s));
    p->start(program, args);
    p->waitForStarted(5000);
    return p;
}

void End(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    ::kill(pid_t(p.processId()), SIGTERM);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(3000);
    }
}

QStringList ClientArgs(const Setup& s) {
    return {"--server", QStringLiteral("127.0.0.1:%1").arg(s.port)};
}

// Milliseconds from start to the first paint, or -1.
double TimeToShown(const Setup& s, const QString& program, const QStringList& args) {
    QElapsedTimer t;
    t.start();
    auto p = Start(s, program, args);
    QByteArray err;
    const bool shown = WaitFor(
        [&] {
            err += p->readAllStandardError();
            return err.contains("shown\n");
        },
        20000);
    const double ms = shown ? t.nsecsElapsed() / 1e6 : -1;
    End(*p);
    return ms;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

int Logins(const Setup& s) { return ReadText(s.serverLog).count("login accepted"); }

// The client's resident memory once logged in and settled; the process is
// kept running in `keep` when given, else ended.
double ClientIdleMb(const Setup& s, std::unique_ptr<QProcess>* keep = nullptr) {
    const int before = Logins(s);
    auto p = Start(s, s.build + "/tolvane", ClientArgs(s));
    if (!WaitFor([&] { return Logins(s) > before; }, 20000)) {
        End(*p);
        return -1;
    }
    Pump(2000);
    const double mb = ResidentMb(p->processId());
    if (keep != nullptr) {
        *keep = std::move(p);
    } else {
        End(*p);
    }
    return mb;
}

// A TCP port on 127.0.0.1 that takes connections but never answers: nothing
// accepts them, so a client's connect completes (the kernel queues it) and
// its login waits for a reply. With `fillBacklog` the queue is full first
// (backlog 0 and one connection of our own), so a client's connect itself
// hangs: its SYN is dropped and retried.
class SilentPort {
public:
    explicit SilentPort(bool fillBacklog) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&a), len) != 0 ||
            ::listen(m_listener, fillBacklog ? 0 : 8) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        m_port = ntohs(a.sin_port);
        if (!fillBacklog) return;
        m_filler = ::socket(AF_INET, SOCK_STREAM, 0);
        if (m_filler < 0 || ::connect(m_filler, reinterpret_cast<sockaddr*>(&a), len) != 0)
            m_port = 0;
    }
    ~SilentPort() {
        if (m_filler >= 0) ::close(m_filler);
        if (m_listener >= 0) ::close(m_listener);
    }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

    quint16 port() const { return m_port; }
    // A connection of the client is queued, not accepted.
    bool HasQueuedConnection() const {
        pollfd p{m_listener, POLLIN, 0};
        return ::poll(&p, 1, 0) == 1;
    }

private:
    int m_listener = -1;
    int m_filler = -1;
    quint16 m_port = 0;
};

// A socket of this machine is still sending its SYN to 127.0.0.1:port.
bool ConnectHangs(quint16 port) {
    const QStringList lines = ReadText(QStringLiteral("/proc/net/tcp")).split('\n');
    const QString remote =
        QStringLiteral("0100007F:%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
    for (const QString& line : lines) {
        const QStringList f = line.simplified().split(' ');
        if (f.size() > 3 && f[2] == remote && f[3] == QLatin1String("02")) return true;
    }
    return false;
}

// The X display the bench runs on, to close the client's window as the
// window manager's close button does: a WM_DELETE_WINDOW message.
class XConnection {
public:
    XConnection() : m_display(XOpenDisplay(nullptr)) {}
    ~XConnection() {
        if (m_display != nullptr) XCloseDisplay(m_display);
    }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    bool IsOpen() const { return m_display != nullptr; }

    // The managed window of process pid, or 0.
    Window WindowOf(qint64 pid) {
        const Atom list = XInternAtom(m_display, "_NET_CLIENT_LIST", False);
        std::vector<Window> windows;
        {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), list, 0, 4096, False,
                                   XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
                data != nullptr) {
                const auto* w = reinterpret_cast<const Window*>(data);
                windows.assign(w, w + count);
                XFree(data);
            }
        }
        const Atom wmPid = XInternAtom(m_display, "_NET_WM_PID", False);
        for (Window w : windows) {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(m_display, w, wmPid, 0, 1, False, XA_CARDINAL, &type, &format,
                                   &count, &after, &data) != Success ||
                data == nullptr)
                continue;
            const bool match = count == 1 && *reinterpret_cast<const unsigned long*>(data) ==
                                                 static_cast<unsigned long>(pid);
            XFree(data);
            if (match) return w;
        }
        return 0;
    }

    void RequestClose(Window w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, w, False, NoEventMask, &e);
        XFlush(m_display);
    }

private:
    Display* m_display;
};

// Milliseconds from the close request to the client's end, the quit
// confirmed at once (TOLVANE_BOX_ANSWER=yes); -1 when it did not end within
// kExitCapMs or could not be closed. `ready` says when the state to measure
// in has been reached.
template <class Ready>
double ExitMs(const Setup& s, XConnection& x, quint16 port, Ready ready) {
    QProcessEnvironment env = s.env;
    env.insert("TOLVANE_BOX_ANSWER", "yes");
    auto p = Start(s, s.build + "/tolvane", {"--server", QStringLiteral("127.0.0.1:%1").arg(port)},
                   &env);
    Window w = 0;
    const bool there = WaitFor(
        [&] {
            if (w == 0) w = x.WindowOf(p->processId());
            return w != 0 && ready();
        },
        20000);
    if (!there) {
        End(*p);
        return -1;
    }
    Pump(300);  // settled: the login sent, or the connect under way
    QElapsedTimer t;
    t.start();
    x.RequestClose(w);
    const bool ended = p->waitForFinished(kExitCapMs);
    const double ms = t.nsecsElapsed() / 1e6;
    if (!ended) {
        End(*p);
        return -1;
    }
    // Ended through the question, as a user ends it, and not some other way.
    return QString::fromUtf8(p->readAllStandardError()).contains(QStringLiteral("确定退出吗")) ? ms
                                                                                               : -1;
}

// The median exit time of kExitRuns starts; -1 when any did not end.
template <class Ready>
double MedianExitMs(const Setup& s, XConnection& x, quint16 port, Ready ready) {
    std::vector<double> runs;
    for (int i = 0; i < kExitRuns; ++i) {
        const double ms = ExitMs(s, x, port, ready);
        if (ms < 0) return -1;
        runs.push_back(ms);
    }
    return Median(runs);
}

// A day's file of `count` alerts, as the client stores them.
void WriteDayFile(const Setup& s, int count) {
    std::string log;
    char line[400];
    for (int i = 0; i < count; ++i) {
        std::snprintf(
            line, sizeof line,
            "{\"type\":\"stock\",\"ti\":\"%02d:%02d:%02d\",\"co\":\"%06d\",\"na\":\"股票%d\","
            "\"tp\":\"快速拉升\",\"ra\":\"%.2f%%\",\"in\":\"涨速+2.%02d%%\",\"no\":\"%d\","
            "\"op\":\"0.10\",\"cl\":\"%.2f\",\"hi\":\"3.00\",\"lo\":\"-1.00\",\"av\":\"0.50\","
            "\"ct\":\"%d\"}\n",
            9 + i / 3600 % 6, i / 60 % 60, i % 60, 600000 + i % 900, i % 900,
            (i % 2000) / 100.0 - 10, i % 100, 1000 + i % 5000, (i % 1900) / 100.0 - 9, 1 + i % 2);
        log += line;
    }
    tolvane::WriteDayAlerts(kToday, log, WorkDir(s) + QStringLiteral("/dat"));
}

void Row(const char* what, double bare, double client, const char* goal) {
    std::printf("%-54s %10.1f %10.1f %8.2fx   %s\n", what, bare, client,
                bare > 0 ? client / bare : 0.0, goal);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Setup s;
    if (!s.root.isValid() || qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "needs a temporary folder and an X display (DISPLAY)\n");
        return 2;
    }
    s.build = QCoreApplication::applicationDirPath() + "/..";
    for (const char* sub : {"home", "tmp", "work/dat"}) QDir(s.root.path()).mkpath(sub);
    s.env = QProcessEnvironment::systemEnvironment();
    s.env.insert("HOME", s.root.filePath("home"));
    s.env.insert("XDG_DATA_HOME", s.root.filePath("home/.local/share"));
    s.env.insert("XDG_CONFIG_HOME", s.root.filePath("home/.config"));
    s.env.insert("TMPDIR", s.root.filePath("tmp"));
    s.env.insert("TOLVANE_TODAY", kToday);
    s.env.insert("TOLVANE_BOX_ANSWER", "no");
    s.env.insert("TOLVANE_REPORT_SHOWN", "1");
    s.env.insert("QT_QPA_PLATFORM", "xcb");

    // The demo server, without alerts (it pushes some every second unless
    // told not to), so the list stays as stored.
    s.serverLog = s.root.filePath("server.log");
    s.server = std::make_unique<QProcess>();
    s.server->setProcessEnvironment(s.env);
    s.server->setStandardOutputFile(s.serverLog);
    s.server->setStandardErrorFile(s.serverLog, QIODevice::Append);
    s.server->start(s.build + "/tolvane-server", {"--port", "0", "--trading", "off", "--rate", "0",
                                                  "--state", s.root.filePath("state.json")});
    static const QRegularExpression listening(
        QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    if (!WaitFor([&] { return listening.match(ReadText(s.serverLog)).hasMatch(); }, 10000)) {
        std::fprintf(stderr, "the demo server did not start:\n%s\n",
                     qPrintable(ReadText(s.serverLog)));
        return 1;
    }
    s.port = quint16(listening.match(ReadText(s.serverLog)).captured(1).toUInt());

    const QString bare = s.build + "/bench/tolvane-bare-dialog";
    const QString client = s.build + "/tolvane";
    // One untimed start of each first: fonts and libraries into the page cache.
    TimeToShown(s, bare, {});
    TimeToShown(s, client, ClientArgs(s));
    std::vector<double> bareMs, clientMs;
    for (int i = 0; i < kRuns; ++i) {
        bareMs.push_back(TimeToShown(s, bare, {}));
        clientMs.push_back(TimeToShown(s, client, ClientArgs(s)));
    }

    auto bareProcess = Start(s, bare, {});
    Pump(2000);
    const double bareMb = ResidentMb(bareProcess->processId());
    End(*bareProcess);

    // Resident memory moves by a megabyte from one start to the next (fonts,
    // the server's replies): the median of three starts each.
    std::vector<double> emptyRuns, fullRuns;
    for (int i = 0; i < kMemoryRuns; ++i) emptyRuns.push_back(ClientIdleMb(s));
    const double emptyMb = Median(emptyRuns);

    // Exit: logged in; then connected with the login unanswered; then with
    // the connect itself hanging.
    XConnection x;
    double exitLoggedInMs = -1, exitNoReplyMs = -1, exitNoConnectMs = -1;
    if (x.IsOpen()) {
        int logins = Logins(s);
        exitLoggedInMs = MedianExitMs(s, x, s.port, [&] {
            if (Logins(s) <= logins) return false;
            logins = Logins(s);  // the next run waits for its own login
            return true;
        });
        const SilentPort silent(false);
        if (silent.port() != 0)
            exitNoReplyMs =
                MedianExitMs(s, x, silent.port(), [&] { return silent.HasQueuedConnection(); });
        const SilentPort full(true);
        if (full.port() != 0)
            exitNoConnectMs =
                MedianExitMs(s, x, full.port(), [&] { return ConnectHangs(full.port()); });
    }

    WriteDayFile(s, 30000);
    std::unique_ptr<QProcess> running;
    for (int i = 0; i < kMemoryRuns; ++i)
        fullRuns.push_back(ClientIdleMb(s, i + 1 == kMemoryRuns ? &running : nullptr));
    const double fullMb = Median(fullRuns);
    if (!running) {
        std::fprintf(stderr, "the client did not log in:\n%s\n", qPrintable(ReadText(s.serverLog)));
        End(*s.server);
        return 1;
    }
    const bool engineBefore = MapsContain(running->processId(), "WebEngine");

    // The help command as a user gives it: 更多↓, its third item.
    double helpMb = -1;
    QProcess xdotool;
    xdotool.setProcessEnvironment(s.env);
    xdotool.start("xdotool", {"search", "--sync", "--onlyvisible", "--pid",
                              QString::number(running->processId())});
    xdotool.waitForFinished(10000);
    const QString window = QString::fromUtf8(xdotool.readAllStandardOutput()).section('\n', 0, 0);
    if (!window.isEmpty()) {
        // 更多↓ sits at the bottom right of the main window.
        QProcess::execute("xdotool", {"windowactivate", "--sync", window});
        QProcess geometry;
        geometry.start("xdotool", {"getwindowgeometry", "--shell", window});
        geometry.waitForFinished(5000);
        const QString g = QString::fromUtf8(geometry.readAllStandardOutput());
        static const QRegularExpression wh(QStringLiteral("WIDTH=(\\d+)\\s+HEIGHT=(\\d+)"));
        const auto m = wh.match(g);
        const int w = m.captured(1).toInt(), h = m.captured(2).toInt();
        QProcess::execute("xdotool", {"mousemove", "--window", window, QString::number(w - 25),
                                      QString::number(h - 12), "click", "1"});
        Pump(500);
        QProcess::execute("xdotool", {"key", "Down", "Down", "Down", "Return"});
        if (WaitFor([&] { return MapsContain(running->processId(), "WebEngine"); }, 20000)) {
            Pump(4000);  // the page loaded and drawn
            helpMb = ResidentMb(running->processId());
        }
    }
    End(*running);
    End(*s.server);

    std::printf("%-54s %10s %10s %9s   %s\n", "", "bare", "client", "ratio", "goal");
    Row("start to window shown, ms (median of 5)", Median(bareMs), Median(clientMs), "<= 1.3x");
    Row("resident after login, empty list, MB (median of 3)", bareMb, emptyMb, "<= 1.5x");
    Row("resident after login, 30,000 alerts, MB (median of 3)", bareMb, fullMb, "");
    std::printf("30,000 alerts above the empty list: %.1f MB (goal: at most 8 MB)\n",
                fullMb - emptyMb);
    Row("resident after the first help page, MB", bareMb, helpMb, "");
    std::printf("browser engine mapped before the help command: %s\n", engineBefore ? "yes" : "no");
    std::printf(
        "window closed and quitting confirmed to the process gone, ms (median of %d; "
        "-1: not gone within %d s, or not measured):\n",
        kExitRuns, kExitCapMs / 1000);
    std::printf("  logged in to the demo server                       %10.1f\n", exitLoggedInMs);
    std::printf("  connected, the login never answered                %10.1f\n", exitNoReplyMs);
    std::printf("  connecting to a port whose queue is full           %10.1f\n", exitNoConnectMs);
    return 0;
}
