/*
 * Sets up a private desktop for each test and drives the programs on it from outside, through
 * command line tools and log files. SetUp starts the display first, records it in m_env and only
 * then starts the window manager. Each program or tool started after that gets m_env or a copy of
 * it, so they all share one display and one set of folders. Whatever takes time is polled with
 * WaitUntil, and callers learn of a timeout from a false or empty result.
 */
#include "e2e_fixture.h"

#include "virtual_display.h"

#include "wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace tolvane::test {

QString EndToEndTest::BuildDir() { return QStringLiteral(TOLVANE_BUILD_DIR); }

// Works by elimination: a line nobody has listed counts as a problem, so a new warning makes a
// test fail until it is dealt with or added here.
QStringList EndToEndTest::RealProblems(const QByteArray& standardError) {
    // These are compared as whole lines, so the same text with anything added is still reported.
    // Box answers and the browser message vary at the end and are matched by their start instead.
    static const QStringList kRealHere = {
        QStringLiteral("Sandboxing disabled by user."), QStringLiteral("No audio device detected"),
        QStringLiteral("PulseAudioService: pa_context_connect() failed")};
    // No web browser on a test machine: Qt says so when asked to open one.
    static const QString kNoBrowserHere =
        QStringLiteral("Unable to detect a web browser to launch");
    QStringList problems;
    for (const QString& line : QString::fromUtf8(standardError).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || kRealHere.contains(line) ||
            line.startsWith(QStringLiteral("message box [")) || line.startsWith(kNoBrowserHere))
            continue;
        problems << line;
    }
    return problems;
}

// A failed ASSERT leaves this method at once. GoogleTest then skips the test body but still calls
// TearDown, which must cope with processes that were never created.
void EndToEndTest::SetUp() {
    ASSERT_TRUE(root.isValid());
    for (const char* sub : {"home", "tmp", "run", "work", "work/dat"})
        ASSERT_TRUE(QDir(root.path()).mkpath(sub));
    workDir = root.filePath("work");
    for (const char* wav : {"1.wav", "2.wav"})
        QFile::copy(BuildDir() + "/dat/" + wav, workDir + "/dat/" + wav);

    VirtualDisplay display = StartVirtualDisplay();
    ASSERT_FALSE(display.name.isEmpty()) << display.error;
    // The display has to outlive this method, so the fixture takes over its process. Only that
    // member is moved from; the name is still valid on the next line.
    m_xvfb = std::move(display.process);
    m_display = display.name;
    // Starting from the real environment keeps PATH, by which openbox, xdotool and the other tools
    // are found.
    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert("DISPLAY", m_display);
    m_env.insert("QT_QPA_PLATFORM", "xcb");
    m_env.insert("HOME", root.filePath("home"));
    m_env.insert("XDG_DATA_HOME", root.filePath("home/.local/share"));
    m_env.insert("XDG_CONFIG_HOME", root.filePath("home/.config"));
    m_env.insert("TMPDIR", root.filePath("tmp"));
    // What a desktop session has: a private runtime folder.
    QFile::setPermissions(root.filePath("run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_env.insert("XDG_RUNTIME_DIR", root.filePath("run"));
    // A fixed day lets tests expect exact dates: the fund test's first record is 2026-12-15 and
    // the install test reads the day file 20261215.
    m_env.insert("TOLVANE_TODAY", "20261215");
    // With this left set, a toolkit that prefers Wayland could open its windows in the session the
    // tests were started from.
    m_env.remove("WAYLAND_DISPLAY");

    m_wm = std::make_unique<QProcess>();
    m_wm->setProcessEnvironment(m_env);
    m_wm->start(QStringLiteral("openbox"), {});
    ASSERT_TRUE(m_wm->waitForStarted(5000)) << "openbox is missing";
    // A window mapped before the window manager has taken the display may
    // never be managed: wait until it keeps a list of client windows.
    ASSERT_TRUE(WaitUntil([&] { return Wmctrl({"-l"}); }, 15000))
        << "openbox did not take the display: " << m_wm->readAllStandardError().toStdString();
}

void EndToEndTest::TearDown() {
    // The display goes last because the window manager is its client. Clients from StartClient are
    // not listed: they belong to the test that started them.
    for (auto* p : {m_server.get(), m_wm.get(), m_xvfb.get()}) {
        if (p && p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(3000)) {
                p->kill();
                p->waitForFinished(3000);
            }
        }
    }
}

// The answer goes into a copy of m_env, so it holds for this client alone. The process is returned
// even if it did not start; the caller notices in its next wait.
std::unique_ptr<QProcess> EndToEndTest::StartClient(const QStringList& args, const char* answer) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment e = m_env;
    e.insert("TOLVANE_BOX_ANSWER", answer);
    p->setProcessEnvironment(e);
    p->setWorkingDirectory(workDir);
    p->start(BuildDir() + "/tolvane", args);
    p->waitForStarted(5000);
    return p;
}

std::unique_ptr<QProcess> EndToEndTest::StartProgram(const QString& program,
                                                     const QStringList& args,
                                                     const QString& workingDir) {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(m_env);
    p->setWorkingDirectory(workingDir);
    p->start(program, args);
    p->waitForStarted(5000);
    return p;
}

bool EndToEndTest::StartServer(const QStringList& extra) {
    m_serverLogPath = root.filePath("server.log");
    m_server = std::make_unique<QProcess>();
    m_server->setProcessEnvironment(m_env);
    m_server->setStandardOutputFile(m_serverLogPath);
    // Both channels share one file. Opening it for standard output empties it, so an earlier run's
    // port line cannot match; Append keeps this second opening from emptying it again.
    m_server->setStandardErrorFile(m_serverLogPath, QIODevice::Append);
    m_server->start(
        BuildDir() + "/tolvane-server",
        QStringList{"--port", "0", "--state", root.filePath("server-state.json")} + extra);
    if (!m_server->waitForStarted(5000)) return false;
    static const QRegularExpression re(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    return WaitUntil(
        [&] {
            const auto m = re.match(ServerLog());
            if (m.hasMatch()) m_serverPort = quint16(m.captured(1).toUInt());
            return m_serverPort != 0;
        },
        10000);
}

QString EndToEndTest::ServerLog() const {
    QFile f(m_serverLogPath);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// Searches the whole log, including text written before the call, so it cannot tell a second
// occurrence of a message from the first.
bool EndToEndTest::WaitForServerLog(const QString& text, int ms) const {
    return WaitUntil([&] { return ServerLog().contains(text); }, ms);
}

void EndToEndTest::StopServer() {
    if (!m_server || m_server->state() == QProcess::NotRunning) return;
    m_server->terminate();
    if (!m_server->waitForFinished(5000)) {
        m_server->kill();
        m_server->waitForFinished(3000);
    }
    // StartServer's wait takes any port but 0 as the sign that the server is up. An old port left
    // here would end that wait before the next server listens.
    m_serverPort = 0;
}

// One false covers a tool that is missing, crashes, takes over five seconds or exits with an
// error. In those cases the output is left untouched.
bool EndToEndTest::RunTool(const QString& program, const QStringList& args,
                           QByteArray* output) const {
    QProcess tool;
    // Window titles are read back in UTF-8, whatever locale the client is given.
    QProcessEnvironment env = m_env;
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    tool.setProcessEnvironment(env);
    tool.start(program, args);
    if (!tool.waitForFinished(5000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        return false;
    }
    if (output != nullptr) *output = tool.readAllStandardOutput();
    return true;
}

QImage EndToEndTest::Screenshot(const QString& id) const {
    QByteArray png;
    if (!RunTool(QStringLiteral("import"), {"-window", id, "png:-"}, &png)) return {};
    // One fixed format without alpha lets pixels be compared however the PNG stored them. Data
    // that cannot be decoded stays a null image.
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
}

bool EndToEndTest::Wmctrl(const QStringList& args, QByteArray* output) const {
    return RunTool(QStringLiteral("wmctrl"), args, output);
}

bool EndToEndTest::Xdotool(const QStringList& args, QByteArray* output) const {
    return RunTool(QStringLiteral("xdotool"), args, output);
}

bool EndToEndTest::Xprop(const QStringList& args, QByteArray* output) const {
    return RunTool(QStringLiteral("xprop"), args, output);
}

QString EndToEndTest::WaitForShownWindow(const QString& title, int ms) const {
    QString id;
    WaitUntil(
        [&] {
            QByteArray found;
            // xdotool fails when nothing matches.
            if (!Xdotool({"search", "--onlyvisible", "--name",
                          "^" + QRegularExpression::escape(title) + "$"},
                         &found)) {
                return false;
            }
            // Several windows may match, one id per line: "123\n456\n" gives "123".
            id = QString::fromUtf8(found).split(QLatin1Char('\n'), Qt::SkipEmptyParts).value(0);
            return !id.isEmpty();
        },
        ms);
    // Give the window manager the moment it takes to place the frame.
    if (!id.isEmpty()) RunEventsFor(300);
    return id;
}

bool EndToEndTest::WaitUntilNoShownWindow(const QString& title, int ms) const {
    // Relies on the search failing when nothing matches. It is also true for a window that has not
    // appeared yet, so wait for it to be shown first.
    return WaitUntil(
        [&] {
            return !Xdotool({"search", "--onlyvisible", "--name",
                             "^" + QRegularExpression::escape(title) + "$"});
        },
        ms);
}

QSize EndToEndTest::WindowSize(const QString& id) const {
    QByteArray shell;
    if (!Xdotool({"getwindowgeometry", "--shell", id}, &shell)) return {};
    static const QRegularExpression width(QStringLiteral("WIDTH=(\\d+)"));
    static const QRegularExpression height(QStringLiteral("HEIGHT=(\\d+)"));
    const QString text = QString::fromUtf8(shell);
    // A missing number becomes 0, and the failure above returns an invalid size; isEmpty() is true
    // for both, which is what ClickControl tests.
    return QSize(width.match(text).captured(1).toInt(), height.match(text).captured(1).toInt());
}

bool EndToEndTest::MoveInWindow(const QString& id, const QPoint& at) const {
    // With --sync xdotool returns only after the pointer has moved, so a click sent next lands at
    // the new place.
    return Xdotool(
        {"mousemove", "--sync", "--window", id, QString::number(at.x()), QString::number(at.y())});
}

bool EndToEndTest::ClickInWindow(const QString& id, const QPoint& at) const {
    // The click names no window: it goes to whatever lies under the pointer, so a window covering
    // this one would get it.
    return MoveInWindow(id, at) && Xdotool({"click", "1"});
}

bool EndToEndTest::ClickControl(const QString& id, int templateWidth, int templateHeight,
                                const QRect& control) const {
    const QSize size = WindowSize(id);
    if (size.isEmpty()) return false;
    // Dividing by 2.0 keeps half units. For kMoreButton the centre is (247.5, 326); in a window of
    // 526 x 668 pixels, twice the 263 x 334 template, the click lands at (495, 652).
    const QPointF centre(control.x() + control.width() / 2.0, control.y() + control.height() / 2.0);
    return ClickInWindow(id, QPoint(qRound(centre.x() * size.width() / templateWidth),
                                    qRound(centre.y() * size.height() / templateHeight)));
}

bool EndToEndTest::WaitForClientWindow(const QProcess& client, int ms) const {
    const QString pid = QString::number(client.processId());
    return WaitUntil(
        [&] {
            // One line per window: id, desktop, process id, host, title.
            QByteArray listing;
            if (!Wmctrl({"-l", "-p"}, &listing)) return false;
            const QStringList lines =
                QString::fromUtf8(listing).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            for (const QString& line : lines) {
                // The columns are padded with spaces, so empty parts are skipped to keep the
                // process id at index 2: "0x01200003  0 4242 host Tolvane" gives "4242".
                const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                if (fields.size() > 2 && fields.at(2) == pid) return true;
            }
            return false;
        },
        ms);
}

bool EndToEndTest::CloseClientWindow() {
    // The window manager may not have taken the window on yet: try again.
    return WaitUntil([&] { return Wmctrl({"-c", "Tolvane"}); }, 15000);
}

}  // namespace tolvane::test
