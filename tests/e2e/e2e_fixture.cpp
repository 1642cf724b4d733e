#include "e2e_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

namespace tolvane::test {

QString EndToEndTest::BuildDir() { return QStringLiteral(TOLVANE_BUILD_DIR); }

bool EndToEndTest::WaitFor(const std::function<bool()>& condition, int ms) {
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}

void EndToEndTest::SetUp() {
    ASSERT_TRUE(root.isValid());
    for (const char* sub : {"home", "tmp", "work", "work/dat"}) ASSERT_TRUE(QDir(root.path()).mkpath(sub));
    workDir = root.filePath("work");
    for (const char* wav : {"1.wav", "2.wav"})
        QFile::copy(BuildDir() + "/dat/" + wav, workDir + "/dat/" + wav);

    // A display of our own: Xvfb picks a free number and tells it on stdout,
    // so tests running side by side never share one.
    xvfb = std::make_unique<QProcess>();
    xvfb->start(QStringLiteral("Xvfb"),
                {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
    ASSERT_TRUE(xvfb->waitForStarted(5000)) << "Xvfb is missing";
    QByteArray told;
    ASSERT_TRUE(WaitFor(
        [&] {
            told += xvfb->readAllStandardOutput();
            return told.contains('\n');
        },
        15000))
        << "Xvfb did not report its display";
    display = QStringLiteral(":%1").arg(QString::fromLatin1(told).trimmed());
    env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("HOME", root.filePath("home"));
    env.insert("XDG_DATA_HOME", root.filePath("home/.local/share"));
    env.insert("XDG_CONFIG_HOME", root.filePath("home/.config"));
    env.insert("TMPDIR", root.filePath("tmp"));
    env.insert("TOLVANE_TODAY", "20261215");
    env.remove("WAYLAND_DISPLAY");

    wm = std::make_unique<QProcess>();
    wm->setProcessEnvironment(env);
    wm->start(QStringLiteral("openbox"), {});
    ASSERT_TRUE(wm->waitForStarted(5000)) << "openbox is missing";
}

void EndToEndTest::TearDown() {
    for (auto* p : {server.get(), wm.get(), xvfb.get()}) {
        if (p && p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(3000)) {
                p->kill();
                p->waitForFinished(3000);
            }
        }
    }
}

std::unique_ptr<QProcess> EndToEndTest::StartClient(const QStringList& args, const char* answer) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment e = env;
    e.insert("TOLVANE_BOX_ANSWER", answer);
    p->setProcessEnvironment(e);
    p->setWorkingDirectory(workDir);
    p->start(BuildDir() + "/tolvane", args);
    p->waitForStarted(5000);
    return p;
}

bool EndToEndTest::StartServer(const QStringList& extra) {
    serverLogPath = root.filePath("server.log");
    server = std::make_unique<QProcess>();
    server->setProcessEnvironment(env);
    server->setStandardOutputFile(serverLogPath);
    server->setStandardErrorFile(serverLogPath, QIODevice::Append);
    server->start(BuildDir() + "/tolvane-server",
                  QStringList{"--port", "0", "--state", root.filePath("server-state.json")} + extra);
    if (!server->waitForStarted(5000)) return false;
    static const QRegularExpression re(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    return WaitFor(
        [&] {
            const auto m = re.match(ServerLog());
            if (m.hasMatch()) m_serverPort = quint16(m.captured(1).toUInt());
            return m_serverPort != 0;
        },
        10000);
}

QString EndToEndTest::ServerLog() const {
    QFile f(serverLogPath);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

bool EndToEndTest::WaitForServerLog(const QString& text, int ms) const {
    return WaitFor([&] { return ServerLog().contains(text); }, ms);
}

bool EndToEndTest::CloseClientWindow() {
    // The window manager may not have taken the window on yet: try again.
    return WaitFor(
        [&] {
            QProcess wmctrl;
            wmctrl.setProcessEnvironment(env);
            wmctrl.start(QStringLiteral("wmctrl"), {"-c", "Tolvane"});
            return wmctrl.waitForFinished(5000) && wmctrl.exitStatus() == QProcess::NormalExit &&
                   wmctrl.exitCode() == 0;
        },
        15000);
}

}  // namespace tolvane::test
