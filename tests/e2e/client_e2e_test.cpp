// The real client against the real demo server on a virtual display.
#include "e2e_fixture.h"

#include "core/storage/day_alerts_file.h"
#include "core/wire/json_text.h"
#include "test_peer.h"
#include "wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>

namespace tolvane::test {
namespace {

bool Running(QProcess& p) { return p.state() == QProcess::Running; }

TEST_F(EndToEndTest, SecondCopyIsRefusedUntilTheFirstHasEnded) {
    const QStringList args{"--server", QStringLiteral("127.0.0.1:%1").arg(ClosedLoopbackPort())};
    auto first = StartClient(args);
    ASSERT_TRUE(Running(*first));
    // Its window shows only once the first copy holds the name.
    ASSERT_TRUE(WaitForClientWindow(*first)) << first->readAllStandardError().toStdString();
    ASSERT_TRUE(Running(*first)) << first->readAllStandardError().toStdString();

    auto second = StartClient(args);
    ASSERT_TRUE(second->waitForFinished(20000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(second->readAllStandardError())
                    .contains(QStringLiteral("message box [Tolvane] 正在运行中...")));
    EXPECT_TRUE(Running(*first));

    // A first copy that was killed leaves nothing behind that blocks a new one.
    ::kill(pid_t(first->processId()), SIGKILL);
    ASSERT_TRUE(first->waitForFinished(5000));
    auto third = StartClient(args);
    EXPECT_TRUE(WaitForClientWindow(*third)) << third->readAllStandardError().toStdString();
    EXPECT_TRUE(Running(*third)) << third->readAllStandardError().toStdString();
    EXPECT_FALSE(
        QString::fromUtf8(third->readAllStandardError()).contains(QStringLiteral("正在运行中")));
    third->kill();
    third->waitForFinished(5000);
}

TEST_F(EndToEndTest, LogsInListsAlertsAndKeepsThemForTheDay) {
    ASSERT_TRUE(StartServer({"--rate", "20", "--trading", "on", "--seed", "7"}));
    auto client =
        StartClient({"--server", QStringLiteral("127.0.0.1:%1").arg(serverPort())}, "yes");
    ASSERT_TRUE(WaitForServerLog(QStringLiteral("login accepted"))) << ServerLog().toStdString();
    // The catalogue is asked for on a first run and acknowledged.
    EXPECT_TRUE(WaitForServerLog(QStringLiteral("catalogue acknowledged")))
        << ServerLog().toStdString();
    EXPECT_TRUE(QFileInfo::exists(root.filePath("home/.local/share/qorv/cfg")));
    // Time-based on purpose: the client shows nothing outside its window per alert, so at
    // 20 a second this leaves room for far more than the six lines checked below.
    RunEventsFor(3000);
    ASSERT_TRUE(Running(*client));

    // Closing through the window manager asks (answered yes) and saves the day.
    ASSERT_TRUE(CloseClientWindow());
    ASSERT_TRUE(client->waitForFinished(15000));
    EXPECT_EQ(client->exitCode(), 0);
    const QByteArray said = client->readAllStandardError();
    EXPECT_TRUE(
        QString::fromUtf8(said).contains(QStringLiteral("message box [提示] 确定退出吗？")));
    // Start, a login, alerts by the hundred, quitting: nothing on standard
    // error but real problems.
    const QStringList problems = RealProblems(said);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    const std::string log = ReadDayAlerts("20261215", workDir + "/dat");
    const auto lines = CompleteLines(log);
    ASSERT_GT(lines.size(), 5u);
    for (std::string_view line : lines) {
        Json::Value alert;
        ASSERT_TRUE(ParseJson(std::string(line), alert)) << line;
        EXPECT_EQ(MemberText(alert, "type"), "stock");
        EXPECT_EQ(MemberText(alert, "co").size(), 6u);
    }
}

// Started as the desktop menu starts it, with no options, the client
// connects to the server its settings file names; a file it cannot use is
// said once on standard error, and the client starts all the same.
TEST_F(EndToEndTest, WithoutOptionsTheClientConnectsToTheServerItsSettingsFileNames) {
    ASSERT_TRUE(StartServer({"--rate", "20", "--trading", "on", "--seed", "7"}));
    const QString settings = root.filePath("home/.config/qorv/client.conf");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settings).path()));
    const auto write = [&](const QByteArray& text) {
        QFile file(settings);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    ASSERT_TRUE(write(QStringLiteral("# the office's alert server\r\nserver = 127.0.0.1:%1\r\n")
                          .arg(serverPort())
                          .toUtf8()));
    auto client = StartClient({});
    ASSERT_TRUE(WaitForServerLog(QStringLiteral("login accepted")))
        << ServerLog().toStdString() << client->readAllStandardError().toStdString();
    ::kill(pid_t(client->processId()), SIGTERM);
    ASSERT_TRUE(client->waitForFinished(15000));
    EXPECT_EQ(client->exitCode(), 0);
    const QStringList problems = RealProblems(client->readAllStandardError());
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();

    ASSERT_TRUE(write("server = 127.0.0.1:0\n"));
    auto told = StartClient({});
    ASSERT_TRUE(WaitForClientWindow(*told)) << told->readAllStandardError().toStdString();
    ASSERT_TRUE(Running(*told));
    ::kill(pid_t(told->processId()), SIGTERM);
    ASSERT_TRUE(told->waitForFinished(15000));
    EXPECT_EQ(told->exitCode(), 0);
    EXPECT_EQ(RealProblems(told->readAllStandardError()),
              QStringList{settings + QStringLiteral(":1: server = 127.0.0.1:0: the port 0 is not a "
                                                    "number from 1 to 65535; the client uses the "
                                                    "default server 127.0.0.1:9988")});
}

// The alerts in the client's day file; every line must be a whole alert.
std::size_t StoredAlerts(const QString& workDir) {
    const std::string log = ReadDayAlerts("20261215", workDir + "/dat");
    const auto lines = CompleteLines(log);
    for (std::string_view line : lines) {
        Json::Value alert;
        if (!ParseJson(std::string(line), alert) || MemberText(alert, "type") != "stock") return 0;
    }
    return lines.size();
}

TEST_F(EndToEndTest, EndingFromOutsideKeepsTheDaysAlerts) {
    ASSERT_TRUE(StartServer({"--rate", "20", "--trading", "on", "--seed", "3"}));
    SetVariable("TOLVANE_SAVE_INTERVAL_MS", "200");
    const QStringList args{"--server", QStringLiteral("127.0.0.1:%1").arg(serverPort())};
    std::size_t stored = 0;
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        auto client = StartClient(args);
        // Alerts flow and reach the file while the client runs.
        const std::size_t before = stored;
        ASSERT_TRUE(WaitUntil([&] { return StoredAlerts(workDir) >= before + 5; }, 20000))
            << client->readAllStandardError().toStdString();
        const std::size_t seen = StoredAlerts(workDir);
        ::kill(pid_t(client->processId()), signalNumber);
        ASSERT_TRUE(client->waitForFinished(15000));
        EXPECT_EQ(client->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(client->exitCode(), 0);
        stored = StoredAlerts(workDir);
        EXPECT_GE(stored, seen);
    }
}

TEST_F(EndToEndTest, AKilledClientKeepsWhatWasWrittenBeforeTheKill) {
    ASSERT_TRUE(StartServer({"--rate", "20", "--trading", "on", "--seed", "5"}));
    SetVariable("TOLVANE_SAVE_INTERVAL_MS", "200");
    auto client = StartClient({"--server", QStringLiteral("127.0.0.1:%1").arg(serverPort())});
    ASSERT_TRUE(WaitUntil([&] { return StoredAlerts(workDir) >= 10; }, 20000))
        << client->readAllStandardError().toStdString();
    const std::size_t seen = StoredAlerts(workDir);
    ::kill(pid_t(client->processId()), SIGKILL);
    ASSERT_TRUE(client->waitForFinished(5000));
    EXPECT_GE(StoredAlerts(workDir), seen);

    // The next start shows them.
    auto again =
        StartClient({"--server", QStringLiteral("127.0.0.1:%1").arg(ClosedLoopbackPort())});
    ASSERT_TRUE(WaitForClientWindow(*again));
    EXPECT_GE(StoredAlerts(workDir), seen);
    again->kill();
    again->waitForFinished(5000);
}

TEST_F(EndToEndTest, AlertsExportWithoutADisplayOrAConnection) {
    const std::string alert =
        R"({"type":"stock","ti":"09:31:02","co":"600000","na":"浦发银行","no":"1234","ct":"1"})"
        "\n";
    ASSERT_EQ(WriteDayAlerts("20261214", alert, workDir + "/dat"), DaySaveResult::Written);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    QProcess exporter;
    exporter.setProcessEnvironment(env);
    exporter.setWorkingDirectory(workDir);
    exporter.start(BuildDir() + "/tolvane", {"--export-alerts", "20261214"});
    ASSERT_TRUE(exporter.waitForFinished(15000));
    EXPECT_EQ(exporter.exitCode(), 0) << exporter.readAllStandardError().toStdString();
    EXPECT_EQ(exporter.readAllStandardOutput().toStdString(),
              "\xEF\xBB\xBF日期,时间,代码,名称,现价,涨幅,类型,说明,红色\r\n"
              "2026-12-14,09:31:02,600000,浦发银行,12.34,%,,,是\r\n");

    // "today" is the client's today (here the day the tests set).
    env.insert("TOLVANE_TODAY", "20261214");
    exporter.setProcessEnvironment(env);
    exporter.start(BuildDir() + "/tolvane", {"--export-alerts", "today"});
    ASSERT_TRUE(exporter.waitForFinished(15000));
    EXPECT_EQ(exporter.exitCode(), 0) << exporter.readAllStandardError().toStdString();
    EXPECT_TRUE(exporter.readAllStandardOutput().contains("2026-12-14,09:31:02,600000,浦发银行"));

    exporter.start(BuildDir() + "/tolvane", {"--export-alerts", "20261201"});
    ASSERT_TRUE(exporter.waitForFinished(15000));
    EXPECT_EQ(exporter.exitCode(), 1);
    EXPECT_TRUE(exporter.readAllStandardError().contains("no alert file"));
    EXPECT_TRUE(exporter.readAllStandardOutput().isEmpty());
}

// Usage and version, as any program answers them: on standard output, exit
// 0, with no display, no window and no lock (a running client does not
// stop them).
TEST_F(EndToEndTest, HelpAndVersionNeedNoDisplay) {
    auto running =
        StartClient({"--server", QStringLiteral("127.0.0.1:%1").arg(ClosedLoopbackPort())});
    ASSERT_TRUE(WaitForClientWindow(*running));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    env.insert("HOME", root.filePath("home"));
    env.insert("TMPDIR", root.filePath("tmp"));
    const struct {
        const char* option;
        const char* printed;
    } cases[] = {
        {"--help", "Usage: tolvane"}, {"-h", "--server HOST[:PORT]"}, {"--version", "tolvane 2."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        QProcess asked;
        asked.setProcessEnvironment(env);
        asked.start(BuildDir() + "/tolvane", {c.option});
        ASSERT_TRUE(asked.waitForFinished(15000));
        EXPECT_EQ(asked.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(asked.exitCode(), 0);
        EXPECT_TRUE(asked.readAllStandardOutput().contains(c.printed));
        EXPECT_TRUE(asked.readAllStandardError().isEmpty());
    }
    EXPECT_EQ(running->state(), QProcess::Running);
    running->kill();
    running->waitForFinished(5000);
}

}  // namespace
}  // namespace tolvane::test
