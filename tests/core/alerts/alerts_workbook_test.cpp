// The day's alerts as a workbook, read back by another program (Python's
// openpyxl): sheet names, cell types, codes kept as text, numbers as
// numbers, nothing taken for a formula, the header bold and frozen.
#include "core/alerts/alerts_workbook.h"

#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <sstream>
#include <string>

namespace tolvane::test {
namespace {

// Debian's python3 (with python3-openpyxl), not one a user put first on PATH.
const char kPython[] = "/usr/bin/python3";

const char kReadBack[] = R"(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
out = []
for sheet in book.worksheets:
    rows = [[[c.value, c.data_type, c.number_format, bool(c.font.b)] for c in row]
            for row in sheet.iter_rows()]
    widths = {k: v.width for k, v in sheet.column_dimensions.items()}
    out.append({"name": sheet.title, "freeze": sheet.freeze_panes, "rows": rows,
                "widthD": widths.get("D", 0)})
print(json.dumps(out, ensure_ascii=False))
)";

Json::Value ReadBack(const QString& path) {
    QProcess python;
    python.start(kPython, {"-c", kReadBack, path});
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    Json::Value book;
    std::istringstream in(python.readAllStandardOutput().toStdString());
    Json::CharReaderBuilder builder;
    std::string errors;
    EXPECT_TRUE(Json::parseFromStream(builder, in, &book, &errors)) << errors;
    return book;
}

const std::string kDay =
    R"({"ti":"09:31:02","co":"000807","na":"=1+1","no":"1234","ra":"-2.5","tp":"快速跳水","in":"@x","ct":"1"})"
    "\n"
    R"({"ti":"09:32:00","co":"600000","na":"浦发银行","tp":"t","in":"a\u0001b","ct":"2"})"
    "\n";

TEST(AlertsWorkbookTest, ReadBackCellByCell) {
    QTemporaryDir dir;
    const QString path = dir.filePath("预警20261215.xlsx");
    QString error;
    ASSERT_TRUE(WriteAlertsWorkbook(path, {{"20261215", kDay}}, &error)) << error.toStdString();
    const Json::Value book = ReadBack(path);
    ASSERT_EQ(book.size(), 1u);
    const Json::Value& sheet = book[0];
    EXPECT_EQ(sheet["name"].asString(), "2026-12-15");
    EXPECT_EQ(sheet["freeze"].asString(), "A2");  // the header row stays
    const Json::Value& rows = sheet["rows"];
    ASSERT_EQ(rows.size(), 3u);

    const char* headers[] = {"日期", "时间", "代码", "名称", "现价",
                             "涨幅", "类型", "说明", "红色"};
    for (int c = 0; c < 9; ++c) {
        SCOPED_TRACE(headers[c]);
        EXPECT_EQ(rows[0][c][0].asString(), headers[c]);
        EXPECT_TRUE(rows[0][c][3].asBool());  // bold
    }
    struct Cell {
        int row, column;
        const char* type;  // openpyxl's: s text, n number
        std::string text;  // for text cells
        double number;     // for number cells
        const char* format;
    } cells[] = {
        {1, 0, "s", "2026-12-15", 0, "General"},
        {1, 2, "s", "000807", 0, "General"},  // the Shenzhen code keeps its zeros
        {1, 3, "s", "=1+1", 0, "General"},    // a text, never a formula
        {1, 4, "n", "", 12.34, "0.00"},
        {1, 5, "n", "", -0.025, "0.00%"},
        {1, 7, "s", "@x", 0, "General"},
        {1, 8, "s", "是", 0, "General"},
        {2, 2, "s", "600000", 0, "General"},
        {2, 7, "s", "a b", 0, "General"},  // a control character XML cannot carry
        {2, 8, "s", "否", 0, "General"},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        const Json::Value& cell = rows[c.row][c.column];
        EXPECT_EQ(cell[1].asString(), c.type);
        EXPECT_EQ(cell[2].asString(), c.format);
        if (std::string(c.type) == "s") {
            EXPECT_EQ(cell[0].asString(), c.text);
        } else {
            EXPECT_DOUBLE_EQ(cell[0].asDouble(), c.number);
        }
    }
    // No price or change sent: empty cells, not zeros.
    EXPECT_TRUE(rows[2][4][0].isNull());
    EXPECT_TRUE(rows[2][5][0].isNull());
    // 名称 is wide enough for 浦发银行 (four wide characters).
    EXPECT_GE(sheet["widthD"].asDouble(), 8.0);
}

TEST(AlertsWorkbookTest, EveryDayGetsASheetOfItsOwn) {
    QTemporaryDir dir;
    const QString path = dir.filePath("all.xlsx");
    QString error;
    ASSERT_TRUE(WriteAlertsWorkbook(path, {{"20261214", kDay}, {"20261215", ""}}, &error));
    const Json::Value book = ReadBack(path);
    ASSERT_EQ(book.size(), 2u);
    EXPECT_EQ(book[0]["name"].asString(), "2026-12-14");
    EXPECT_EQ(book[0]["rows"].size(), 3u);
    EXPECT_EQ(book[1]["name"].asString(), "2026-12-15");
    EXPECT_EQ(book[1]["rows"].size(), 1u);  // the header alone
}

TEST(AlertsWorkbookTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    QTemporaryDir dir;
    const QString path = dir.filePath("x.xlsx");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QString error;
    EXPECT_FALSE(
        WriteAlertsWorkbook(dir.filePath("no/such/dir/y.xlsx"), {{"20261215", kDay}}, &error));
    EXPECT_FALSE(error.isEmpty());
    // Written over in one step when it works.
    ASSERT_TRUE(WriteAlertsWorkbook(path, {{"20261215", kDay}}, &error));
    EXPECT_EQ(ReadBack(path).size(), 1u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"x.xlsx"});
}

TEST(AlertsWorkbookTest, OnlyXlsxPathsAreWorkbooks) {
    EXPECT_TRUE(IsWorkbookPath("a.xlsx"));
    EXPECT_TRUE(IsWorkbookPath("A.XLSX"));
    EXPECT_FALSE(IsWorkbookPath("a.csv"));
    EXPECT_FALSE(IsWorkbookPath("a.xls"));
    EXPECT_FALSE(IsWorkbookPath("xlsx"));
}

}  // namespace
}  // namespace tolvane::test
