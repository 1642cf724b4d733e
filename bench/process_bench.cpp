// The whole client process against the demo server, beside a bare Qt dialog
// measured in the same run: time from start to the window shown, and
// resident memory after login with an empty list, with a day of 30,000
// stored alerts, and after the first help page. Needs an X display (the
// bench script provides one) and xdotool for the help command.
#include "core/storage/day_alerts.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <csignal>

namespace {

constexpr int kRuns = 5;
constexpr int kMemoryRuns = 3;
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

std::unique_ptr<QProcess> Start(const Setup& s, const QString& program, const QStringList& args) {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(s.env);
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
    tolvane::SaveDayLog(kToday, log, WorkDir(s) + QStringLiteral("/dat"));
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

    // The demo server, without alerts, so the list stays as stored.
    s.serverLog = s.root.filePath("server.log");
    s.server = std::make_unique<QProcess>();
    s.server->setProcessEnvironment(s.env);
    s.server->setStandardOutputFile(s.serverLog);
    s.server->setStandardErrorFile(s.serverLog, QIODevice::Append);
    s.server->start(s.build + "/tolvane-server",
                    {"--port", "0", "--trading", "off", "--state", s.root.filePath("state.json")});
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
    return 0;
}
