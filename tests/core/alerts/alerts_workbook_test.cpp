// The day's alerts as a workbook, read back by another program (Python's
// openpyxl, and the sheet's XML itself): sheet names, cell types, codes kept
// as text, numbers as numbers, dates and times as dates and times, nothing
// taken for a formula, the header bold and frozen.
#include "core/alerts/alerts_workbook.h"

#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tolvane::test {
namespace {

// Debian's python3 (with python3-openpyxl), not one a user put first on PATH.
const char kPython[] = "/usr/bin/python3";

// Dates and times come back as ISO texts ("2026-12-15T00:00:00", "09:31:02").
const char kReadBack[] = R"(
import datetime, json, sys, openpyxl
def shown(v):
    return v.isoformat() if isinstance(v, (datetime.date, datetime.time)) else v
book = openpyxl.load_workbook(sys.argv[1])
out = []
for sheet in book.worksheets:
    rows = [[[shown(c.value), c.data_type, c.number_format, bool(c.font.b)] for c in row]
            for row in sheet.iter_rows()]
    widths = {k: v.width for k, v in sheet.column_dimensions.items()}
    out.append({"name": sheet.title, "freeze": sheet.freeze_panes, "rows": rows,
                "widthD": widths.get("D", 0)})
print(json.dumps(out, ensure_ascii=False))
)";

// The first sheet's cells as written, by reference ("A2"): the cell's type
// ("n" a number, "s" a shared string), its <v> and its number format.
const char kRawCells[] = R"(
import json, sys, zipfile
import xml.etree.ElementTree as tree
ns = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
book = zipfile.ZipFile(sys.argv[1])
styles = tree.fromstring(book.read("xl/styles.xml"))
codes = {f.get("numFmtId"): f.get("formatCode") for f in styles.iterfind("m:numFmts/m:numFmt", ns)}
formats = [codes.get(x.get("numFmtId"), "built-in " + x.get("numFmtId"))
           for x in styles.iterfind("m:cellXfs/m:xf", ns)]
out = {}
for c in tree.fromstring(book.read("xl/worksheets/sheet1.xml")).iter("{%s}c" % ns["m"]):
    v = c.find("m:v", ns)
    out[c.get("r")] = [c.get("t", "n"), v.text if v is not None else "",
                       formats[int(c.get("s", "0"))]]
print(json.dumps(out, ensure_ascii=False))
)";

Json::Value RunPython(const char* script, const QString& path) {
    QProcess python;
    python.start(kPython, {"-c", script, path});
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    Json::Value book;
    std::istringstream in(python.readAllStandardOutput().toStdString());
    Json::CharReaderBuilder builder;
    std::string errors;
    EXPECT_TRUE(Json::parseFromStream(builder, in, &book, &errors)) << errors;
    return book;
}

Json::Value ReadBack(const QString& path) { return RunPython(kReadBack, path); }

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
        const char* type;  // openpyxl's: s text, n number, d date or time
        std::string text;  // for text, date and time cells
        double number;     // for number cells
        const char* format;
    } cells[] = {
        {1, 0, "d", "2026-12-15T00:00:00", 0, "yyyy-mm-dd"},
        {1, 1, "d", "09:31:02", 0, "hh:mm:ss"},
        {1, 2, "s", "000807", 0, "General"},  // the Shenzhen code keeps its zeros
        {1, 3, "s", "=1+1", 0, "General"},    // a text, never a formula
        {1, 4, "n", "", 12.34, "0.00"},
        {1, 5, "n", "", -0.025, "0.00%"},
        {1, 7, "s", "@x", 0, "General"},
        {1, 8, "s", "是", 0, "General"},
        {2, 1, "d", "09:32:00", 0, "hh:mm:ss"},
        {2, 2, "s", "600000", 0, "General"},
        {2, 7, "s", "a b", 0, "General"},  // a control character XML cannot carry
        {2, 8, "s", "否", 0, "General"},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        const Json::Value& cell = rows[c.row][c.column];
        EXPECT_EQ(cell[1].asString(), c.type);
        EXPECT_EQ(cell[2].asString(), c.format);
        if (std::string(c.type) != "n") {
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

// What a spreadsheet sorts and filters by: the day's serial number in
// Excel's 1900 calendar, and the time as the fraction of a day.
TEST(AlertsWorkbookTest, DateAndTimeAreSerialNumbersWithTheirFormats) {
    QTemporaryDir dir;
    const QString path = dir.filePath("x.xlsx");
    QString error;
    ASSERT_TRUE(WriteAlertsWorkbook(path, {{"20261215", kDay}}, &error)) << error.toStdString();
    const Json::Value cells = RunPython(kRawCells, path);
    struct Cell {
        const char* ref;
        double serial;
        const char* format;
    } expected[] = {
        {"A2", 46371, "yyyy-mm-dd"},  // 2026-12-15
        {"B2", (9 * 3600 + 31 * 60 + 2) / 86400.0, "hh:mm:ss"},
        {"A3", 46371, "yyyy-mm-dd"},
        {"B3", (9 * 3600 + 32 * 60) / 86400.0, "hh:mm:ss"},
    };
    for (const Cell& c : expected) {
        SCOPED_TRACE(c.ref);
        const Json::Value& cell = cells[c.ref];
        ASSERT_EQ(cell.size(), 3u);
        ASSERT_EQ(cell[0].asString(), "n");
        EXPECT_DOUBLE_EQ(std::stod(cell[1].asString()), c.serial);
        EXPECT_EQ(cell[2].asString(), c.format);
    }
    // The code stays text.
    EXPECT_EQ(cells["C2"][0].asString(), "s");
}

// A day or a time that is none (a damaged day file, a day before Excel's
// calendar begins) is kept as the text it is.
TEST(AlertsWorkbookTest, WhatIsNoDateOrTimeStaysText) {
    struct Case {
        const char* name;
        std::string day;
        std::string time;
        const char* type;  // openpyxl's, of the date and of the time cell
        std::string date, shownTime;
    } cases[] = {
        {"a time with one digit of hour", "20261215", "9:31:02", "dd", "2026-12-15T00:00:00",
         "09:31:02"},
        {"midnight", "20261216", "00:00:00", "dd", "2026-12-16T00:00:00", "00:00:00"},
        {"the last second", "20261217", "23:59:59", "dd", "2026-12-17T00:00:00", "23:59:59"},
        {"a leap day, the first of Excel's days", "20240229", "24:00:00", "ds",
         "2024-02-29T00:00:00", "24:00:00"},
        {"the first of Excel's days", "19000101", "09:60:00", "ds", "1900-01-01T00:00:00",
         "09:60:00"},
        {"no leap day", "20230229", "09:31", "ss", "2023-02-29", "09:31"},
        {"no month 13", "20261345", "=2+3", "ss", "2026-13-45", "=2+3"},
        {"before Excel's calendar", "18991231", " 09:31:02", "ss", "1899-12-31", " 09:31:02"},
        {"not a day's name", "2026121", "09:31:02.5", "ss", "2026121", "09:31:02.5"},
        {"wide digits", "20261218", "０９:３１:０２", "ds", "2026-12-18T00:00:00",
         "０９:３１:０２"},
    };
    std::vector<DayFile> days;
    for (const Case& c : cases) days.push_back({c.day, R"({"co":"1","ti":")" + c.time + "\"}\n"});
    QTemporaryDir dir;
    const QString path = dir.filePath("x.xlsx");
    QString error;
    ASSERT_TRUE(WriteAlertsWorkbook(path, days, &error)) << error.toStdString();
    const Json::Value book = ReadBack(path);
    ASSERT_EQ(book.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const Json::Value& row = book[Json::ArrayIndex(i)]["rows"][1];
        EXPECT_EQ(row[0][1].asString() + row[1][1].asString(), c.type);
        EXPECT_EQ(row[0][0].asString(), c.date);
        EXPECT_EQ(row[1][0].asString(), c.shownTime);
    }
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
