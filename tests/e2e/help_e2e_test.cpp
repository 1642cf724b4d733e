// The help page with the real client and demo server: the browser engine is
// loaded only when help is asked for, the page shows in the client's own
// window, closing hides it and asking again shows it again; a page that
// cannot be loaded still shows the window.
#include "e2e_fixture.h"

#include "wait.h"

#include <QFile>
#include <QTcpServer>

namespace tolvane::test {
namespace {

class HelpEndToEndTest : public EndToEndTest {
protected:
    bool EngineLoaded(const QProcess& client) {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(client.processId()));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
    }
    // The client's shown windows titled "Tolvane": the main window, and the
    // help window while it shows.
    QStringList ShownTolvaneWindows() {
        QByteArray ids;
        if (!Xdotool({"search", "--onlyvisible", "--name", "^Tolvane$"}, &ids)) return {};
        return QString::fromUtf8(ids).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // 更多↓ → 帮助, the third item of its menu.
    bool AskForHelp(const QString& main) {
        if (!ClickControl(main, kMainWidth, kMainHeight, kMoreButton)) return false;
        RunEventsFor(300);
        return Xdotool({"key", "Down", "Down", "Down", "Return"});
    }
};

TEST_F(HelpEndToEndTest, TheEngineComesOnlyWithTheHelpPageWhichShowsAgainAfterClosing) {
    ASSERT_TRUE(StartServer({"--trading", "off"}));
    ASSERT_TRUE(WaitForServerLog(QStringLiteral("help page on http://127.0.0.1:")))
        << ServerLog().toStdString();
    auto client = StartClient({"--server", QStringLiteral("127.0.0.1:%1").arg(serverPort())});
    ASSERT_TRUE(WaitForServerLog(QStringLiteral("login accepted")));
    const QString main = WaitForShownWindow(QStringLiteral("Tolvane"));
    ASSERT_FALSE(main.isEmpty());
    RunEventsFor(1000);
    EXPECT_FALSE(EngineLoaded(*client));  // logged in and idle: no browser engine

    ASSERT_TRUE(AskForHelp(main));
    ASSERT_TRUE(WaitUntil([&] { return ShownTolvaneWindows().size() == 2; }, 60000))
        << client->readAllStandardError().toStdString();
    EXPECT_TRUE(EngineLoaded(*client));
    QString help;
    for (const QString& id : ShownTolvaneWindows())
        if (id != main) help = id;
    ASSERT_FALSE(help.isEmpty());

    // A right click in the page opens no menu: no new window of the client.
    QByteArray before, after;
    ASSERT_TRUE(Xdotool({"search", "--onlyvisible", "--pid", QString::number(client->processId())},
                        &before));
    ASSERT_TRUE(MoveInWindow(help, QPoint(100, 200)));
    ASSERT_TRUE(Xdotool({"click", "3"}));
    RunEventsFor(800);
    ASSERT_TRUE(Xdotool({"search", "--onlyvisible", "--pid", QString::number(client->processId())},
                        &after));
    EXPECT_EQ(after, before);

    // Closed, it hides; asked again, it loads and shows again.
    ASSERT_TRUE(Wmctrl({"-i", "-c", QStringLiteral("0x%1").arg(help.toULong(), 0, 16)}));
    ASSERT_TRUE(WaitUntil([&] { return ShownTolvaneWindows().size() == 1; }));
    ASSERT_TRUE(AskForHelp(main));
    EXPECT_TRUE(WaitUntil([&] { return ShownTolvaneWindows().size() == 2; }, 30000));
    EXPECT_EQ(client->state(), QProcess::Running);
    client->kill();
    client->waitForFinished(5000);

    // Standard error holds real problems only: none here.
    const QStringList problems = RealProblems(client->readAllStandardError());
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

TEST_F(HelpEndToEndTest, APageThatCannotBeLoadedStillShowsTheWindow) {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const QString nowhere = QStringLiteral("http://127.0.0.1:%1/help").arg(probe.serverPort());
    probe.close();
    ASSERT_TRUE(StartServer({"--trading", "off", "--url", nowhere}));
    auto client = StartClient({"--server", QStringLiteral("127.0.0.1:%1").arg(serverPort())});
    ASSERT_TRUE(WaitForServerLog(QStringLiteral("login accepted")));
    const QString main = WaitForShownWindow(QStringLiteral("Tolvane"));
    ASSERT_FALSE(main.isEmpty());
    ASSERT_TRUE(AskForHelp(main));
    EXPECT_TRUE(WaitUntil([&] { return ShownTolvaneWindows().size() == 2; }, 60000))
        << client->readAllStandardError().toStdString();
    EXPECT_EQ(client->state(), QProcess::Running);
    client->kill();
    client->waitForFinished(5000);
}

}  // namespace
}  // namespace tolvane::test
