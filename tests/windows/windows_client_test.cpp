// The Windows client, cross-built with mingw-w64, under wine64 on a private
// display with a window manager, against the Linux alert server on
// 127.0.0.1: it logs in and shows the alerts in Chinese, keeps one copy
// running (its named mutex), asks before it ends when its window is closed,
// keeps the day's alerts in the Wine user's application-data folder and
// shows them again at its next start.
#include "wait.h"
#include "x_session.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace tolvane::test {
namespace {

QString WinePrefix() { return QStringLiteral(TOLVANE_BUILD_DIR "/windows-prefix"); }
QString WindowsClient() { return QStringLiteral(TOLVANE_WINDOWS_STAGE "/bin/tolvane.exe"); }

QProcessEnvironment WineEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("WINEPREFIX", WinePrefix());
    env.insert("WINEDEBUG", "-all");
    // No Mono or Gecko installers asked for at the prefix's first start.
    env.insert("WINEDLLOVERRIDES", "mscoree,mshtml=");
    // Code page 936 (GBK) for the client's texts, as on a Chinese Windows.
    env.insert("LANG", "zh_CN.UTF-8");
    env.remove("LC_ALL");
    return env;
}

bool RunWine(const QStringList& args, int ms = 120000) {
    QProcess wine;
    wine.setProcessEnvironment(WineEnvironment());
    wine.start(QStringLiteral(TOLVANE_WINE64), args);
    return wine.waitForFinished(ms) && wine.exitCode() == 0;
}

void WaitForWineServer(const char* how) {
    QProcess server;
    server.setProcessEnvironment(WineEnvironment());
    server.start(QStringLiteral(TOLVANE_WINESERVER), {how});
    server.waitForFinished(120000);
}

// The Wine user's application-data folder of the client ("qorv"), once made.
QString ClientDataFolder() {
    QDirIterator users(WinePrefix() + "/drive_c/users", QDir::Dirs | QDir::NoDotAndDotDot);
    while (users.hasNext()) {
        const QString folder = users.next() + "/AppData/Roaming/qorv";
        if (QDir(folder).exists()) return folder;
    }
    return {};
}

class WindowsClientTest : public XSessionTest {
protected:
    static void SetUpTestSuite() {
        // The prefix is made once, under the build folder; the Song face the
        // lists ask for is Debian's AR PL UMing there.
        QLockFile lock(WinePrefix() + ".lock");
        lock.lock();
        if (QFile::exists(WinePrefix() + "/system.reg")) return;
        RunWine({"wineboot", "--init"});
        WaitForWineServer("-w");
        QTemporaryDir dir;
        QFile reg(dir.filePath("fonts.reg"));
        reg.open(QIODevice::WriteOnly);
        reg.write(
            "Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n"
            "\"SimSun\"=\"AR PL UMing CN\"\r\n"
            "\"NSimSun\"=\"AR PL UMing CN\"\r\n");
        reg.close();
        RunWine({"regedit", reg.fileName()});
        WaitForWineServer("-w");
    }

    void TearDown() override {
        for (auto& client : m_clients) {
            client->kill();
            client->waitForFinished(5000);
        }
        if (m_server) {
            m_server->terminate();
            m_server->waitForFinished(5000);
        }
        WaitForWineServer("-k");
        XSessionTest::TearDown();
    }

    quint16 StartServer() {
        m_server = std::make_unique<QProcess>();
        m_server->setProcessChannelMode(QProcess::MergedChannels);
        m_server->start(QStringLiteral(TOLVANE_BUILD_DIR "/tolvane-server"),
                        {"--port", "0", "--no-help-page", "--rate", "20", "--trading", "on",
                         "--seed", "7", "--state", m_dir.filePath("server-state.json")});
        static const QRegularExpression listening("listening on 127\\.0\\.0\\.1:(\\d+)");
        quint16 port = 0;
        WaitUntil(
            [&] {
                m_serverLog += m_server->readAll();
                const auto m = listening.match(QString::fromUtf8(m_serverLog));
                if (m.hasMatch()) port = static_cast<quint16>(m.captured(1).toUInt());
                return port != 0;
            },
            10000);
        return port;
    }

    bool ServerSaid(const char* text, int ms = 60000) {
        return WaitUntil(
            [&] {
                m_serverLog += m_server->readAll();
                return m_serverLog.contains(text);
            },
            ms);
    }

    QProcess& StartClient(quint16 port) {
        auto client = std::make_unique<QProcess>();
        client->setProcessEnvironment(WineEnvironment());
        client->setProcessChannelMode(QProcess::MergedChannels);
        client->start(QStringLiteral(TOLVANE_WINE64),
                      {WindowsClient(), "--server", QStringLiteral("127.0.0.1:%1").arg(port)});
        m_clients.push_back(std::move(client));
        return *m_clients.back();
    }

    // The window's picture, through ImageMagick's import.
    QImage Picture(NativeWindow window) {
        const QString file = m_dir.filePath("window.png");
        QProcess import;
        import.start("import", {"-window", window ? QString::number(window) : "root", file});
        import.waitForFinished(20000);
        return QImage(file);
    }

    // Pixels of the alert list's texts: red (rising) and yellow (falling).
    static int AlertTextPixels(const QImage& picture) {
        int count = 0;
        for (int y = 0; y < picture.height() * 3 / 4; ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                const bool red = c.red() > 200 && c.green() < 80 && c.blue() < 80;
                const bool yellow = c.red() > 200 && c.green() > 200 && c.blue() < 100;
                if (red || yellow) ++count;
            }
        }
        return count;
    }

    // Answers a message box (Return presses its default button); `except`
    // is a window of the same title that is not the box.
    bool PressReturnIn(const char* title, NativeWindow except = 0) {
        NativeWindow box = 0;
        const bool found = WaitUntil(
            [&] {
                // wmctrl reads the titles Wine gives its windows, whichever
                // property holds them: "0x00c00004  0 host title".
                QProcess list;
                list.start("wmctrl", {"-l"});
                list.waitForFinished(10000);
                for (const QByteArray& line : list.readAllStandardOutput().split('\n')) {
                    const QList<QByteArray> fields = line.simplified().split(' ');
                    if (fields.size() < 4) continue;
                    const NativeWindow id = fields[0].toULong(nullptr, 16);
                    if (fields.mid(3).join(' ') == QByteArray(title) && id != except) box = id;
                }
                return box != 0;
            },
            30000);
        if (!found) return false;
        // Wine maps the box before it takes keys.
        RunEventsFor(1500);
        QProcess key;
        key.start("xdotool", {"windowactivate", "--sync", QString::number(box), "key", "Return"});
        return key.waitForFinished(10000) && key.exitCode() == 0;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_server;
    QByteArray m_serverLog;
    std::vector<std::unique_ptr<QProcess>> m_clients;
};

TEST_F(WindowsClientTest, LogsInShowsAlertsKeepsOneCopyAndItsDayAcrossARestart) {
    const quint16 port = StartServer();
    ASSERT_NE(port, 0);
    QProcess& client = StartClient(port);
    ASSERT_TRUE(ServerSaid("login accepted")) << m_serverLog.toStdString();
    NativeWindow window = 0;
    ASSERT_TRUE(WaitUntil([&] { return (window = ClientWindowTitled("Tolvane")) != 0; }, 60000));
    // Alerts by the dozen at 20 a second.
    RunEventsFor(4000);
    const QImage shown = Picture(window);
    ASSERT_FALSE(shown.isNull());
    EXPECT_GT(AlertTextPixels(shown), 2000);

    // A second copy says so in a box and ends; the first runs on.
    QProcess& second = StartClient(port);
    EXPECT_TRUE(PressReturnIn("Tolvane", window));
    EXPECT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(client.state(), QProcess::Running);

    // Closing the window asks first; yes ends the client, which keeps the day.
    // As the window manager's close button does (WM_DELETE_WINDOW).
    QProcess close;
    close.start("wmctrl", {"-i", "-c", QString::number(window)});
    close.waitForFinished(10000);
    ASSERT_TRUE(PressReturnIn("提示"));
    if (!client.waitForFinished(60000)) {
        QProcess list;
        list.start("wmctrl", {"-l"});
        list.waitForFinished(10000);
        Picture(0).save("/tmp/windows-test-fail.png");
        FAIL() << "still running; windows:\n" << list.readAllStandardOutput().toStdString();
    }
    const QString day = ClientDataFolder() + "/dat/" + QDate::currentDate().toString("yyyyMMdd");
    QFile dayFile(day);
    ASSERT_TRUE(dayFile.open(QIODevice::ReadOnly)) << day.toStdString();
    const QList<QByteArray> lines = dayFile.readAll().split('\n');
    EXPECT_GT(lines.size(), 20);

    // Started again with no server to reach, it shows the day's alerts.
    m_server->terminate();
    m_server->waitForFinished(5000);
    StartClient(port);
    ASSERT_TRUE(WaitUntil([&] { return (window = ClientWindowTitled("Tolvane")) != 0; }, 60000));
    RunEventsFor(2000);
    EXPECT_GT(AlertTextPixels(Picture(window)), 2000);
}

}  // namespace
}  // namespace tolvane::test
