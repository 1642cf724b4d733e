// The fund journal with the real client: records entered through the
// dialogs with pointer and keys, one deleted with D over its point, a new
// title, all of it in "fin" after quitting and kept across a restart; and
// journals written by hand read and written back as the program reads them.
#include "e2e_fixture.h"

#include "wait.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>

#include <csignal>

namespace tolvane::test {
namespace {

// Templates (dialog units) and the controls used here (the main window's
// are in the fixture).
constexpr int kEntryWidth = 179, kEntryHeight = 93;
const QRect kDatePicker(62, 7, 20, 15);  // its left end: the year
const QRect kValueEdit(62, 29, 98, 12);
const QRect kAddButton(32, 70, 50, 14);
constexpr int kTitleWidth = 194, kTitleHeight = 60;
const QRect kTitleEdit(60, 15, 108, 12);
const QRect kTitleOk(72, 38, 50, 14);

QStringList NoServer() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return {"--server", QStringLiteral("127.0.0.1:%1").arg(probe.serverPort())};
}

class FundEndToEndTest : public EndToEndTest {
protected:
    QString FinPath() { return root.filePath("home/.local/share/qorv/fin"); }
    QByteArray ReadFin() {
        QFile f(FinPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no file)");
    }
    void WriteFin(const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(root.filePath("home/.local/share/qorv")));
        QFile f(FinPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Starts the client, waits for its window, ends it with SIGTERM.
    void RunAndTerminate() {
        auto client = StartClient(NoServer());
        ASSERT_TRUE(WaitForClientWindow(*client)) << client->readAllStandardError().toStdString();
        ::kill(pid_t(client->processId()), SIGTERM);
        ASSERT_TRUE(client->waitForFinished(15000));
        EXPECT_EQ(client->exitCode(), 0);
    }
};

// Journals written by hand, in any of the forms the program reads (their
// reading is the fund journal's own test): a run that changes nothing
// leaves them exactly as they are, byte for byte.
TEST_F(FundEndToEndTest, JournalsWrittenByHandAreLeftAsTheyAreByARunThatChangedNothing) {
    const QByteArray cases[] = {
        "我的资金\r\n2024-03-01\t800\t无\r\n2024-03-02\t950\t加仓\r\n",
        "标题\n2024-03-01\t800\t无\n2024-03-02\t-5\t减仓",
        "T\r\n随手记\r\n2024-03-01\t12x\t" + QByteArray(31, 'n') + "\r\n" +
            "2024-03-02-extra\t7\tok\r\n",
        "",
    };
    for (const QByteArray& written : cases) {
        SCOPED_TRACE(written.toStdString());
        WriteFin(written);
        RunAndTerminate();
        EXPECT_EQ(ReadFin(), written);
    }
}

TEST_F(FundEndToEndTest, AWeekEnteredByHandOneDeletedWithDAndATitleSurviveARestart) {
    auto client = StartClient(NoServer(), "yes");
    ASSERT_TRUE(WaitForClientWindow(*client));
    const QString main = WaitForShownWindow(QStringLiteral("Tolvane"));
    ASSERT_FALSE(main.isEmpty());

    // 更多↓ → 资金记录, the first item of its menu.
    ASSERT_TRUE(ClickControl(main, kMainWidth, kMainHeight, kMoreButton));
    RunEventsFor(300);
    ASSERT_TRUE(Xdotool({"key", "Down", "Return"}));
    const QString chart = WaitForShownWindow(QStringLiteral("资金走势图"));
    ASSERT_FALSE(chart.isEmpty());
    const QSize size = WindowSize(chart);
    const int stripTop = size.height() - 28;

    // Seven days from the picker's first date (the client's today, 2026-12-15).
    for (int day = 0; day < 7; ++day) {
        SCOPED_TRACE(day);
        ASSERT_TRUE(ClickInWindow(chart, QPoint(42, stripTop + 12)));  // 添加记录
        const QString entry = WaitForShownWindow(QStringLiteral("添加记录"));
        ASSERT_FALSE(entry.isEmpty());
        if (day > 0) {
            // The day is the picker's third part: on to it, one up.
            ASSERT_TRUE(ClickControl(entry, kEntryWidth, kEntryHeight, kDatePicker));
            ASSERT_TRUE(Xdotool({"key", "Tab", "Tab", "Up"}));
        }
        ASSERT_TRUE(ClickControl(entry, kEntryWidth, kEntryHeight, kValueEdit));
        ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", "ctrl+a", "BackSpace"}));
        ASSERT_TRUE(Xdotool({"type", QString::number(100000 + day * 1000)}));
        ASSERT_TRUE(ClickControl(entry, kEntryWidth, kEntryHeight, kAddButton));
        ASSERT_TRUE(WaitUntilNoShownWindow(QStringLiteral("添加记录")));
    }

    // Seven records stand 80 px apart from the y axis: hover the fourth, D.
    ASSERT_TRUE(MoveInWindow(chart, QPoint(80 + 3 * 80 + 5, 200)));
    RunEventsFor(300);
    ASSERT_TRUE(Xdotool({"key", "d"}));
    QByteArray said;
    ASSERT_TRUE(WaitUntil([&] {
        said += client->readAllStandardError();
        return said.contains("是否删除日期为 2026-12-18 的数据？");
    }));

    ASSERT_TRUE(ClickInWindow(chart, QPoint(124, stripTop + 12)));  // 设置标题
    const QString title = WaitForShownWindow(QStringLiteral("设置标题"));
    ASSERT_FALSE(title.isEmpty());
    ASSERT_TRUE(ClickControl(title, kTitleWidth, kTitleHeight, kTitleEdit));
    ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", "ctrl+a", "BackSpace"}));
    ASSERT_TRUE(Xdotool({"type", "My week"}));
    ASSERT_TRUE(ClickControl(title, kTitleWidth, kTitleHeight, kTitleOk));
    ASSERT_TRUE(WaitUntilNoShownWindow(QStringLiteral("设置标题")));

    ASSERT_TRUE(CloseClientWindow());  // asks, answered yes
    ASSERT_TRUE(client->waitForFinished(15000));
    // The chart, both dialogs and a delete: nothing on standard error but
    // real problems.
    said += client->readAllStandardError();
    const QStringList problems = RealProblems(said);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(client->exitCode(), 0);
    const QByteArray expected =
        "My week\r\n2026-12-15\t100000\t无\r\n2026-12-16\t101000\t无\r\n"
        "2026-12-17\t102000\t无\r\n2026-12-19\t104000\t无\r\n2026-12-20\t105000\t无\r\n"
        "2026-12-21\t106000\t无\r\n";
    EXPECT_EQ(ReadFin(), expected);

    // The next run reads it and writes it back unchanged.
    RunAndTerminate();
    EXPECT_EQ(ReadFin(), expected);
}

}  // namespace
}  // namespace tolvane::test
