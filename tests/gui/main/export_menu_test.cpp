// The more menu's "导出今日预警…": today's alerts from memory to a workbook or CSV.
#include "core/wire/json_text.h"
#include "export_sample.h"
#include "monitor_fixture.h"

#include <QDir>
#include <QFile>

namespace tolvane::test {
namespace {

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
    ASSERT_TRUE(ParseJson(kExportAlert, alert));
    peer.Send(alert);
    ASSERT_TRUE(WaitUntil([&] { return List().rowCount() == 1; }));
    ChooseMore("导出今日预警…");
    // A workbook is offered first; CSV when the user picks it.
    EXPECT_TRUE(suggested.endsWith("/预警20261215.xlsx")) << suggested.toStdString();
    EXPECT_EQ(ExportedBytes(answer).toStdString(), kCsvHeader + ExportRow("2026-12-15"));
    answer = home.filePath("today");
    ChooseMore("导出今日预警…");
    EXPECT_TRUE(ExportedBytes(home.filePath("today.xlsx")).startsWith("PK"));

    // Cancelled: nothing written; a place that cannot be written: a box says so.
    answer.clear();
    ChooseMore("导出今日预警…");
    answer = home.filePath("no/such/dir/x.csv");
    ChooseMore("导出今日预警…");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith("导出失败："));
}

}  // namespace
}  // namespace tolvane::test
