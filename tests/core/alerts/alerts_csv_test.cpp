// The day's alerts as CSV: the header in the list's words, values as the
// list shows them, RFC 4180 quoting and CR LF row ends, a byte-order mark.
#include "core/alerts/alerts_csv.h"
#include "scoped_locale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane::test {
namespace {

const std::string kHeader = "\xEF\xBB\xBF日期,时间,代码,名称,现价,涨幅,类型,说明,红色\r\n";

TEST(AlertsCsvTest, RowsShowTheListsValuesQuotedWhereNeeded) {
    ScopedLocale utf8("C.UTF-8");
    ASSERT_TRUE(utf8.ok());
    struct Case {
        const char* name;
        std::string line;
        std::string row;
    } cases[] = {
        {"plain",
         R"({"ti":"09:31:02","co":"600000","na":"浦发银行","no":"1234","ra":"2.5","tp":"快速拉升","in":"涨速+2.01%","ct":"1"})",
         "2026-12-15,09:31:02,600000,浦发银行,12.34,2.5%,快速拉升,涨速+2.01%,是\r\n"},
        {"numbers sent as JSON numbers",
         R"({"ti":"10:00:00","co":600000,"na":"A","no":1234,"ra":-1.5,"tp":"t","in":"i","ct":1})",
         "2026-12-15,10:00:00,600000,A,12.34,-1.5%,t,i,是\r\n"},
        {"missing keys", R"({"co":"000001"})", "2026-12-15,,000001,,0.00,%,,,否\r\n"},
        {"comma and quote", R"({"co":"1","na":"A,\"B\"","in":"x","ct":"2"})",
         "2026-12-15,,1,\"A,\"\"B\"\"\",0.00,%,,x,否\r\n"},
        {"line feed and CR inside", R"({"co":"1","in":"a\nb\r\nc"})",
         "2026-12-15,,1,,0.00,%,,\"a\nb\r\nc\",否\r\n"},
        {"not JSON", "garbage", "2026-12-15,,,,0.00,%,,,否\r\n"},
        {"texts a spreadsheet would run",
         R"j({"co":"1","na":"=HYPERLINK(\"x\")","tp":"+1","in":"@SUM(A1)","ct":"2"})j",
         "2026-12-15,,1,\"'=HYPERLINK(\"\"x\"\")\",0.00,%,'+1,'@SUM(A1),否\r\n"},
        {"a formula in any column, the change with its %",
         R"({"ti":"=2+3","co":"=1+2","na":"-x","no":"1234","ra":"=9","tp":"\tt","in":"\rx","ct":"1"})",
         "2026-12-15,'=2+3,'=1+2,'-x,12.34,'=9%,'\tt,\"'\rx\",是\r\n"},
        {"negative numbers stay numbers",
         R"({"ti":"09:31:02","co":"600000","no":"-350","ra":"-1.25"})",
         "2026-12-15,09:31:02,600000,,-3.50,-1.25%,,,否\r\n"},
        {"a change that is no number once its % is added",
         R"({"co":"1","ra":"-1.25%","in":"-1+2"})", "2026-12-15,,1,,0.00,'-1.25%%,,'-1+2,否\r\n"},
        {"a figure beyond a float's range", R"({"co":"1","no":"-1e60"})",
         "2026-12-15,,1,,'-inf,%,,,否\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AlertsCsv("20261215", {c.line}), kHeader + c.row);
    }
    EXPECT_EQ(AlertsCsv("20261215", {}), kHeader);
    // The day is a cell like the others.
    EXPECT_EQ(AlertsCsv("=1+2", {R"({"co":"1"})"}), kHeader + "'=1+2,,1,,0.00,%,,,否\r\n");
}

// A text beginning with "-" is left alone only when it is a negative number
// (digits with an optional point, then an optional %): "-1+2" or "-1e5" is
// guarded although it begins with a digit after the sign.
TEST(AlertsCsvTest, TextsThatStartAFormulaGetAnApostrophe) {
    struct Case {
        QString in, out;
    } cases[] = {
        {"=1+1", "'=1+1"},    {"+86", "'+86"},
        {"@x", "'@x"},        {"\tx", "'\tx"},
        {"\rx", "'\rx"},      {"-x", "'-x"},
        {"-", "'-"},          {"--1", "'--1"},
        {"-1+2", "'-1+2"},    {"-2.5%%", "'-2.5%%"},
        {"-1e5", "'-1e5"},    {"-١", "'-١"},
        {"-1\n", "'-1\n"},    {"-2.5%", "-2.5%"},
        {"-1.25%", "-1.25%"}, {"-3.5", "-3.5"},
        {"-.5", "-.5"},       {"-7", "-7"},
        {"12.30", "12.30"},   {"涨速-2%", "涨速-2%"},
        {"a=b", "a=b"},       {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(NotAFormula(c.in), c.out) << c.in.toStdString();
}

TEST(AlertsCsvTest, FieldsAreQuotedOnlyWhenTheyMustBe) {
    struct Case {
        QString in;
        std::string out;
    } cases[] = {
        {"", ""},           {"abc", "abc"},       {"a,b", "\"a,b\""},
        {"\"", "\"\"\"\""}, {"a\nb", "\"a\nb\""}, {"a\rb", "\"a\rb\""},
        {" lead", " lead"}, {"中文", "中文"},
    };
    for (const Case& c : cases) EXPECT_EQ(CsvField(c.in), c.out) << c.in.toStdString();
}

}  // namespace
}  // namespace tolvane::test
