// What the user keeps, with the real client: a stock and a fund record
// survive a kill; a server's line breaks never split a pool row; the locale
// changes nothing shown or stored; files that cannot be read are told and
// left alone.
#include "e2e_fixture.h"

#include "test_peer.h"
#include "tiny_disk.h"
#include "wait.h"

#include <json/value.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <vector>

namespace tolvane::test {
namespace {

const QRect kPoolButton(0, 301, 29, 14);  // on the main window's template
const QPoint kFirstAlertRow(100, 20);     // inside the alert list's first row

Json::Value Stock(const char* code, const char* name) {
    Json::Value alert;
    alert["type"] = "stock";
    alert["ti"] = "09:31:02";
    alert["co"] = code;
    alert["na"] = name;
    alert["no"] = "1234";
    alert["ra"] = "1.50";
    alert["ct"] = "1";
    alert["tp"] = "涨停";
    return alert;
}

class KeptFilesEndToEndTest : public EndToEndTest {
protected:
    QString DataFile(const char* name) const {
        return root.filePath(QStringLiteral("home/.local/share/qorv/") + QLatin1String(name));
    }
    QByteArray Read(const char* name) const {
        QFile f(DataFile(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no file)");
    }
    void Write(const char* name, const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(root.filePath("home/.local/share/qorv")));
        QFile f(DataFile(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // The client against `peer`, logged in, with the alerts sent, its main
    // window shown; "" when it did not get there.
    QString StartLoggedIn(std::unique_ptr<QProcess>& client, TestPeer& peer,
                          const std::vector<Json::Value>& alerts) {
        client = StartClient({"--server", QStringLiteral("127.0.0.1:%1").arg(peer.port())}, "yes");
        if (!WaitUntil([&] { return peer.CountRequests("login") > 0; }, 15000)) return {};
        peer.Send(AcceptedLogin());
        for (const Json::Value& alert : alerts) peer.Send(alert);
        if (!WaitForClientWindow(*client)) return {};
        return WaitForShownWindow(QStringLiteral("Tolvane"));
    }

    // A right-click on the first alert and "加入股票池" from its menu.
    bool AddFirstAlertToThePool(const QString& main) {
        RunEventsFor(300);  // the alert has been painted
        if (!MoveInWindow(main, kFirstAlertRow) || !Xdotool({"click", "3"})) return false;
        RunEventsFor(300);
        return Xdotool({"key", "Down", "Return"});
    }

    // 更多↓ → 资金记录 → 添加记录 with the value typed in.
    bool EnterFundRecord(const QString& main, const QString& value) {
        if (!ClickControl(main, kMainWidth, kMainHeight, kMoreButton)) return false;
        RunEventsFor(300);
        if (!Xdotool({"key", "Down", "Return"})) return false;
        const QString chart = WaitForShownWindow(QStringLiteral("资金走势图"));
        if (chart.isEmpty()) return false;
        const int stripTop = WindowSize(chart).height() - 28;
        if (!ClickInWindow(chart, QPoint(42, stripTop + 12))) return false;
        const QString entry = WaitForShownWindow(QStringLiteral("添加记录"));
        return !entry.isEmpty() && ClickControl(entry, 179, 93, QRect(62, 29, 98, 12)) &&
               Xdotool({"type", value}) && ClickControl(entry, 179, 93, QRect(32, 70, 50, 14)) &&
               WaitUntilNoShownWindow(QStringLiteral("添加记录"));
    }
};

TEST_F(KeptFilesEndToEndTest, AStockFromAnOddAlertAndAFundRecordSurviveAKill) {
    TestPeer peer;
    std::unique_ptr<QProcess> client;
    // The server's name holds a line break and a TAB: one row all the same.
    const QString main = StartLoggedIn(client, peer, {Stock("600000", "浦发\n000001\t假名")});
    ASSERT_FALSE(main.isEmpty()) << client->readAllStandardError().toStdString();
    ASSERT_TRUE(AddFirstAlertToThePool(main));
    ASSERT_TRUE(EnterFundRecord(main, "123456"));

    // Written while the client runs, not at its end.
    const QByteArray pool = "600000\t浦发 000001 假名\r\n";
    const QByteArray fin = "资金走势图\r\n2026-12-15\t123456\t无\r\n";
    ASSERT_TRUE(WaitUntil([&] { return Read("pool") == pool && Read("fin") == fin; }))
        << Read("pool").toStdString() << Read("fin").toStdString();
    ::kill(pid_t(client->processId()), SIGKILL);
    ASSERT_TRUE(client->waitForFinished(5000));
    // The pool's menu, the chart and its entry dialog: nothing on standard
    // error but real problems.
    const QStringList problems = RealProblems(client->readAllStandardError());
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();

    // The next run has both and keeps them as they are.
    auto again = StartClient({"--server", "127.0.0.1:1"});
    ASSERT_TRUE(WaitForClientWindow(*again)) << again->readAllStandardError().toStdString();
    ::kill(pid_t(again->processId()), SIGTERM);
    ASSERT_TRUE(again->waitForFinished(15000));
    EXPECT_EQ(Read("pool"), pool);
    EXPECT_EQ(Read("fin"), fin);
}

TEST_F(KeptFilesEndToEndTest, TheLocaleChangesNothingShownOrKept) {
    // A pool and a journal carried over from a Chinese Windows installation
    // (GBK): "600000 浦发银行", "000001 平安银行"; "资金", "2024-03-01 800 加仓".
    const QByteArray gbkPool =
        "600000\t\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0\r\n"
        "000001\t\xC6\xBD\xB0\xB2\xD2\xF8\xD0\xD0\r\n";
    const QByteArray gbkFin = "\xD7\xCA\xBD\xF0\r\n2024-03-01\t800\t\xBC\xD3\xB2\xD6\r\n";
    // The pool, changed (the alert's stock added), is written back as UTF-8;
    // the journal, unchanged, is left as it is.
    const QByteArray pool = "600000\t浦发银行\r\n000001\t平安银行\r\n300750\t宁德时代\r\n";
    const QByteArray fin = gbkFin;

    struct Case {
        const char* name;
        const char* lcAll;  // nullptr: LC_ALL, LANG and the other locale variables unset
    } cases[] = {
        {"C.UTF-8", "C.UTF-8"},
        {"C", "C"},
        {"LANG unset", nullptr},
        {"Latin-1", "en_US.ISO-8859-1"},
        {"a locale that is not generated", "zh_CN.GBK"},
    };
    QImage firstPoolWindow, firstAlertList;
    std::string firstExport;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"LC_ALL", "LANG", "LANGUAGE", "LC_CTYPE", "LC_MESSAGES"})
            UnsetVariable(name);
        if (c.lcAll) SetVariable("LC_ALL", c.lcAll);
        Write("pool", gbkPool);
        Write("fin", gbkFin);
        QFile::remove(workDir + "/dat/20261215");

        TestPeer peer;
        std::unique_ptr<QProcess> client;
        const QString main = StartLoggedIn(client, peer, {Stock("300750", "宁德时代")});
        ASSERT_FALSE(main.isEmpty()) << client->readAllStandardError().toStdString();
        ASSERT_TRUE(ClickControl(main, kMainWidth, kMainHeight, kPoolButton));
        const QString poolWindow = WaitForShownWindow(QStringLiteral("股票池"));
        ASSERT_FALSE(poolWindow.isEmpty());
        ASSERT_TRUE(AddFirstAlertToThePool(main));
        ASSERT_TRUE(WaitUntil([&] { return Read("pool") == pool; })) << Read("pool").toStdString();
        RunEventsFor(300);  // painted
        const QImage poolImage = Screenshot(poolWindow);
        const QImage mainImage = Screenshot(main);
        ASSERT_FALSE(poolImage.isNull());
        ASSERT_FALSE(mainImage.isNull());
        // The alert list's rows, above the buttons.
        const QImage alertList = mainImage.copy(0, 0, mainImage.width(), 96);

        ASSERT_TRUE(CloseClientWindow());  // asks, answered yes; everything is saved
        ASSERT_TRUE(client->waitForFinished(15000));
        EXPECT_EQ(client->exitCode(), 0);
        EXPECT_EQ(Read("pool"), pool);
        EXPECT_EQ(Read("fin"), fin);

        auto exporter =
            StartProgram(BuildDir() + "/tolvane", {"--export-alerts", "20261215"}, workDir);
        ASSERT_TRUE(exporter->waitForFinished(15000));
        EXPECT_EQ(exporter->exitCode(), 0);
        const std::string csv = exporter->readAllStandardOutput().toStdString();
        EXPECT_NE(csv.find("300750,宁德时代"), std::string::npos) << csv;

        if (firstPoolWindow.isNull()) {
            firstPoolWindow = poolImage;
            firstAlertList = alertList;
            firstExport = csv;
            continue;
        }
        EXPECT_EQ(csv, firstExport);
        EXPECT_EQ(poolImage, firstPoolWindow);
        EXPECT_EQ(alertList, firstAlertList);
    }
}

TEST_F(KeptFilesEndToEndTest, FilesThatCannotBeReadAreToldAndLeftAlone) {
    ASSERT_TRUE(QDir().mkpath(DataFile("pool")));  // a folder where the pool should be
    ASSERT_TRUE(QFile::link(DataFile("fin"), DataFile("fin")));  // a link to itself
    TestPeer peer;
    std::unique_ptr<QProcess> client;
    const QString main = StartLoggedIn(client, peer, {Stock("600000", "浦发银行")});
    ASSERT_FALSE(main.isEmpty()) << client->readAllStandardError().toStdString();
    // The rest works: a stock goes into the pool, a record into the chart.
    ASSERT_TRUE(AddFirstAlertToThePool(main));
    ASSERT_TRUE(EnterFundRecord(main, "800"));
    RunEventsFor(1000);
    ASSERT_TRUE(CloseClientWindow());
    ASSERT_TRUE(client->waitForFinished(15000));
    EXPECT_EQ(client->exitCode(), 0);
    const QString boxes = QString::fromUtf8(client->readAllStandardError());
    EXPECT_EQ(boxes.count(QStringLiteral("无法读取股票池文件")), 1) << boxes.toStdString();
    EXPECT_EQ(boxes.count(QStringLiteral("无法读取资金记录文件")), 1) << boxes.toStdString();
    EXPECT_TRUE(QFileInfo(DataFile("pool")).isDir());
    EXPECT_TRUE(QDir(DataFile("pool")).isEmpty());
    EXPECT_TRUE(QFileInfo(DataFile("fin")).isSymLink());
}

// Another program replaces the pool while the client runs (a sync tool, a
// second computer's copy). Touching nothing and quitting leaves that
// version; adding a stock keeps it beside the client's under a dated name,
// and the user is told.
TEST_F(KeptFilesEndToEndTest, APoolChangedByAnotherProgramIsNeverJustWrittenOver) {
    const QByteArray ours = "600000\t浦发银行\r\n";
    const QByteArray theirs = "600000\t浦发银行\r\n000001\t平安银行\r\n";
    for (bool addHere : {false, true}) {
        SCOPED_TRACE(addHere ? "both changed" : "changed outside only");
        for (const QString& name : QDir(DataFile("")).entryList({"pool*"}, QDir::Files))
            QFile::remove(DataFile(name.toUtf8().constData()));
        Write("pool", ours);
        TestPeer peer;
        std::unique_ptr<QProcess> client;
        const QString main = StartLoggedIn(client, peer, {Stock("300750", "宁德时代")});
        ASSERT_FALSE(main.isEmpty()) << client->readAllStandardError().toStdString();
        Write("pool", theirs);
        if (addHere) ASSERT_TRUE(AddFirstAlertToThePool(main));
        RunEventsFor(1000);
        ASSERT_TRUE(CloseClientWindow());  // asks, answered yes
        ASSERT_TRUE(client->waitForFinished(15000));
        EXPECT_EQ(client->exitCode(), 0);
        const QString said = QString::fromUtf8(client->readAllStandardError());
        const QStringList beside = QDir(DataFile("")).entryList({"pool.*"}, QDir::Files);
        if (!addHere) {
            EXPECT_EQ(Read("pool"), theirs);
            EXPECT_TRUE(beside.isEmpty()) << beside.join(' ').toStdString();
            EXPECT_FALSE(said.contains(QStringLiteral("被其他程序改动过"))) << said.toStdString();
            continue;
        }
        EXPECT_EQ(Read("pool"), ours + "300750\t宁德时代\r\n");
        ASSERT_EQ(beside.size(), 1) << beside.join(' ').toStdString();
        EXPECT_EQ(Read(beside[0].toUtf8().constData()), theirs);
        EXPECT_EQ(said.count(QStringLiteral("股票池文件在本程序运行时被其他程序改动过")), 1)
            << said.toStdString();
        EXPECT_TRUE(said.contains(beside[0])) << said.toStdString();
    }
}

// The data folder on a disk that is full: the pool stays as it was, whole,
// and the user is told once, not after each change.
TEST_F(KeptFilesEndToEndTest, OnAFullDiskThePoolStaysWholeAndTheUserIsTold) {
    TinyDisk disk(128);
    if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
    SetVariable("XDG_DATA_HOME", disk.path());
    const QString pool = disk.FilePath("qorv/pool");
    ASSERT_TRUE(QDir().mkpath(disk.FilePath("qorv")));
    const QByteArray kept = "600000\t浦发银行\r\n";
    QFile file(pool);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kept);
    file.close();
    TestPeer peer;
    std::unique_ptr<QProcess> client;
    const QString main =
        StartLoggedIn(client, peer, {Stock("300750", "宁德时代"), Stock("000001", "平安银行")});
    ASSERT_FALSE(main.isEmpty()) << client->readAllStandardError().toStdString();
    ASSERT_TRUE(disk.Fill(0));
    ASSERT_TRUE(AddFirstAlertToThePool(main));
    RunEventsFor(1000);
    // A second stock, from the second row: a second failed write.
    ASSERT_TRUE(MoveInWindow(main, kFirstAlertRow + QPoint(0, 48)));
    ASSERT_TRUE(Xdotool({"click", "3"}));
    RunEventsFor(300);
    ASSERT_TRUE(Xdotool({"key", "Down", "Return"}));
    RunEventsFor(1000);
    ASSERT_TRUE(CloseClientWindow());
    ASSERT_TRUE(client->waitForFinished(15000));
    EXPECT_EQ(client->exitCode(), 0);
    const QString said = QString::fromUtf8(client->readAllStandardError());
    EXPECT_EQ(said.count(QStringLiteral("无法保存股票池文件")), 1) << said.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kept);
}

// Ended by a signal (logout, kill) while the day's file cannot be written:
// nobody is there to answer a box, so the failure goes to standard error and
// the client ends at once, the day's file as it was.
TEST_F(KeptFilesEndToEndTest, ATerminationWithAFullDiskAsksNothingAndEnds) {
    TinyDisk disk(64);
    if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
    TestPeer peer;
    // Real boxes: none may be shown.
    auto client = StartProgram(
        BuildDir() + "/tolvane",
        {"--server", QStringLiteral("127.0.0.1:%1").arg(peer.port()), "--dat", disk.path()},
        workDir);
    ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("login") > 0; }, 15000));
    peer.Send(AcceptedLogin());
    ASSERT_TRUE(WaitForClientWindow(*client)) << client->readAllStandardError().toStdString();
    ASSERT_TRUE(disk.Fill(0));
    peer.Send(Stock("600000", "浦发银行"));
    RunEventsFor(500);  // listed, not yet written (every 30 s)
    ::kill(pid_t(client->processId()), SIGTERM);
    ASSERT_TRUE(client->waitForFinished(10000)) << "held up by a box";
    EXPECT_EQ(client->exitCode(), 0);
    const QString said = QString::fromUtf8(client->readAllStandardError());
    EXPECT_TRUE(said.contains(QStringLiteral("无法保存今日预警文件"))) << said.toStdString();
    EXPECT_FALSE(QFileInfo::exists(disk.FilePath("20261215")));
}

}  // namespace
}  // namespace tolvane::test
