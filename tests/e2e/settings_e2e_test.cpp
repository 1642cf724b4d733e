// The alert settings as a user makes them: both dialogs driven with the
// pointer and keys on the virtual display, the choices stored by the real
// demo server, honoured by its alerts, and back in the dialogs after both
// programs were restarted.
#include "e2e_fixture.h"

#include "core/storage/day_alerts_file.h"
#include "core/wire/json_text.h"
#include "wait.h"

#include <map>
#include <string>
#include <vector>

namespace tolvane::test {
namespace {

// The dialogs' templates (dialog units) and the controls clicked here (the
// main window's are in the fixture).
const QRect kAlertSettingsButton(189, 301, 37, 14);
const QRect kFilterSettingsButton(226, 301, 36, 14);
constexpr int kKindsWidth = 255, kKindsHeight = 254;
const QRect kKindsOk(66, 234, 59, 15);
constexpr int kFilterWidth = 199, kFilterHeight = 135;
// 创业板: the box and the start of its caption (a check box takes clicks
// only there, not on the empty rest of its rectangle).
const QRect kGrowthBoard(100, 42, 20, 10);
const QRect kCapEdit(70, 72, 18, 14);
const QRect kFilterOk(43, 109, 39, 14);

// The first two kinds of the demo catalogue, and everything after them.
const char* const kUntickedKinds[] = {"快速拉升", "快速跳水"};
const QString kChosenKinds = QStringLiteral(
    "setNotify <3><4><11><12><13><14><21><22><23><24><25><26><31><32><33><34><41><42><43><44>\n");
const QString kChosenFilter = QStringLiteral("setFilter market=7 notifyCnt=2");

// The day file's alerts, in arrival order.
std::vector<Json::Value> DayAlerts(const QString& workDir) {
    std::vector<Json::Value> alerts;
    const std::string log = ReadDayAlerts("20261215", workDir + "/dat");  // the lines point into it
    for (std::string_view line : CompleteLines(log)) {
        Json::Value alert;
        if (ParseJson(std::string(line), alert)) alerts.push_back(alert);
    }
    return alerts;
}

QStringList ClientArgs(quint16 port) {
    return {"--server", QStringLiteral("127.0.0.1:%1").arg(port)};
}

TEST_F(EndToEndTest, AlertChoicesMadeInTheDialogsHoldAndComeBackAfterARestart) {
    const QStringList serverArgs{"--rate", "20", "--trading", "on", "--seed", "11"};
    ASSERT_TRUE(StartServer(serverArgs));
    auto client = StartClient(ClientArgs(serverPort()), "yes");
    ASSERT_TRUE(WaitForServerLog(QStringLiteral("catalogue acknowledged")))
        << ServerLog().toStdString();
    QString main = WaitForShownWindow(QStringLiteral("Tolvane"));
    ASSERT_FALSE(main.isEmpty());

    // 自定义预警: all kinds are ticked at first; untick the first two.
    ASSERT_TRUE(ClickControl(main, kMainWidth, kMainHeight, kAlertSettingsButton));
    QString kinds = WaitForShownWindow(QStringLiteral("自定义预警"));
    ASSERT_FALSE(kinds.isEmpty());
    // Below the first heading (23 px) come the item rows, 20 px each.
    ASSERT_TRUE(ClickInWindow(kinds, QPoint(60, 23 + 10)));
    ASSERT_TRUE(ClickInWindow(kinds, QPoint(60, 43 + 10)));
    ASSERT_TRUE(ClickControl(kinds, kKindsWidth, kKindsHeight, kKindsOk));
    ASSERT_TRUE(WaitForServerLog(kChosenKinds)) << ServerLog().toStdString();
    EXPECT_TRUE(WaitUntilNoShownWindow(QStringLiteral("自定义预警")));

    // 过滤选项: no 创业板, at most two alerts per stock.
    ASSERT_TRUE(ClickControl(main, kMainWidth, kMainHeight, kFilterSettingsButton));
    QString filter = WaitForShownWindow(QStringLiteral("过滤选项"));
    ASSERT_FALSE(filter.isEmpty());
    ASSERT_TRUE(ClickControl(filter, kFilterWidth, kFilterHeight, kGrowthBoard));
    ASSERT_TRUE(ClickControl(filter, kFilterWidth, kFilterHeight, kCapEdit));
    ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", "ctrl+a", "BackSpace"}));
    ASSERT_TRUE(Xdotool({"type", "2"}));
    ASSERT_TRUE(ClickControl(filter, kFilterWidth, kFilterHeight, kFilterOk));
    ASSERT_TRUE(WaitForServerLog(kChosenFilter)) << ServerLog().toStdString();
    EXPECT_TRUE(WaitUntilNoShownWindow(QStringLiteral("过滤选项")));

    ASSERT_TRUE(CloseClientWindow());
    ASSERT_TRUE(client->waitForFinished(15000));
    ASSERT_EQ(client->exitCode(), 0);
    // Both settings windows opened and used: nothing on standard error but
    // real problems.
    const QStringList problems = RealProblems(client->readAllStandardError());
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    const std::size_t firstRun = DayAlerts(workDir).size();

    // Both programs start again; the server keeps the choices in its state file.
    StopServer();
    ASSERT_TRUE(StartServer(serverArgs));
    client = StartClient(ClientArgs(serverPort()), "yes");
    ASSERT_TRUE(WaitForServerLog(QStringLiteral("login accepted"))) << ServerLog().toStdString();
    main = WaitForShownWindow(QStringLiteral("Tolvane"));
    ASSERT_FALSE(main.isEmpty());
    RunEventsFor(3000);  // alerts under the stored choices

    // The dialogs show the stored choices: confirmed unchanged, they send them again.
    ASSERT_TRUE(ClickControl(main, kMainWidth, kMainHeight, kAlertSettingsButton));
    kinds = WaitForShownWindow(QStringLiteral("自定义预警"));
    ASSERT_FALSE(kinds.isEmpty());
    ASSERT_TRUE(ClickControl(kinds, kKindsWidth, kKindsHeight, kKindsOk));
    EXPECT_TRUE(WaitForServerLog(kChosenKinds)) << ServerLog().toStdString();
    ASSERT_TRUE(ClickControl(main, kMainWidth, kMainHeight, kFilterSettingsButton));
    filter = WaitForShownWindow(QStringLiteral("过滤选项"));
    ASSERT_FALSE(filter.isEmpty());
    ASSERT_TRUE(ClickControl(filter, kFilterWidth, kFilterHeight, kFilterOk));
    EXPECT_TRUE(WaitForServerLog(kChosenFilter)) << ServerLog().toStdString();

    ASSERT_TRUE(CloseClientWindow());
    ASSERT_TRUE(client->waitForFinished(15000));
    ASSERT_EQ(client->exitCode(), 0);

    // Every alert of the second run honours the choices.
    const std::vector<Json::Value> alerts = DayAlerts(workDir);
    ASSERT_GT(alerts.size(), firstRun + 3);
    std::map<std::string, int> perStock;
    for (std::size_t i = firstRun; i < alerts.size(); ++i) {
        const std::string code = MemberText(alerts[i], "co");
        const std::string kind = MemberText(alerts[i], "tp");
        SCOPED_TRACE(code + " " + kind);
        for (const char* unticked : kUntickedKinds) EXPECT_NE(kind, unticked);
        EXPECT_NE(code.substr(0, 2), "30");  // 创业板
        EXPECT_LE(++perStock[code], 2);
    }
}

}  // namespace
}  // namespace tolvane::test
