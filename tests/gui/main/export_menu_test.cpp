// The more menu's "导出今日预警…": today's alerts from memory to a workbook or CSV.
#include "core/wire/json_text.h"
#include "monitor_fixture.h"

#include <QDir>
#include <QFile>

namespace tolvane::test {
namespace {

const std::string kAlert =
    R"({"type":"stock","ti":"09:31:02","co":"600000","na":"浦发银行","no":"1234","ra":"2.5","tp":"快速拉升","in":"涨速","ct":"1"})"
    "\n";
const std::string kCsvHeader = "\xEF\xBB\xBF日期,时间,代码,名称,现价,涨幅,类型,说明,红色\r\n";
// kAlert's row on that day.
std::string Row(const std::string& date) {
    return date + ",09:31:02,600000,浦发银行,12.34,2.5%,快速拉升,涨速,是\r\n";
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

TEST_F(MonitorTest, TheMoreMenuExportsTodaysAlertsFromMemory) {
    QString suggested;
    QString answer = home.filePath("today.csv");
    askSaveFile = [&](QWidget*, const QString& s) {
        suggested = s;
        return answer;
    };
    Start();
    LogIn();
    Json::Value alert;
    ASSERT_TRUE(ParseJson(kAlert, alert));
    peer.Send(alert);
    ASSERT_TRUE(WaitUntil([&] { return dlg->alarmList().rowCount() == 1; }));
    dlg->OnMenuCommand(9006);
    // A workbook is offered first; CSV when the user picks it.
    EXPECT_TRUE(suggested.endsWith("/预警20261215.xlsx")) << suggested.toStdString();
    EXPECT_EQ(ReadFile(answer).toStdString(), kCsvHeader + Row("2026-12-15"));
    answer = home.filePath("today");
    dlg->OnMenuCommand(9006);
    EXPECT_TRUE(ReadFile(home.filePath("today.xlsx")).startsWith("PK"));

    // Cancelled: nothing written; a place that cannot be written: a box says so.
    answer.clear();
    dlg->OnMenuCommand(9006);
    answer = home.filePath("no/such/dir/x.csv");
    dlg->OnMenuCommand(9006);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith("导出失败："));
}

}  // namespace
}  // namespace tolvane::test
