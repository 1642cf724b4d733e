// The day's alerts as CSV: the header in the list's words, values as the
// list shows them, RFC 4180 quoting and CR LF row ends, a byte-order mark.
#include "alerts/alerts_csv.h"
#include "scoped_locale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane::test {
namespace {

// The bytes EF BB BF are the UTF-8 byte-order mark. They come once, before the header, and stay
// even when there are no alerts.
const std::string kHeader = "\xEF\xBB\xBF时间,代码,名称,现价,涨幅,类型,说明,红色\r\n";

TEST(AlertsCsvTest, RowsShowTheListsValuesQuotedWhereNeeded) {
    ScopedLocale utf8("C.UTF-8");
    ASSERT_TRUE(utf8.ok());
    // The price arrives in hundredths, so 1234 shows as 12.34 and a missing one as 0.00. The
    // percent sign is added even to a missing rate, which leaves a lone "%". Only a ct of 1, as
    // text or number, gives 是; 2 or no value gives 否. A line that is not JSON still yields a row
    // of defaults.
    struct Case {
        const char* name;
        std::string line;
        std::string row;
    } cases[] = {
        {"plain",
         R"({"ti":"09:31:02","co":"600000","na":"浦发银行","no":"1234","ra":"2.5","tp":"快速拉升","in":"涨速+2.01%","ct":"1"})",
         "09:31:02,600000,浦发银行,12.34,2.5%,快速拉升,涨速+2.01%,是\r\n"},
        {"numbers sent as JSON numbers",
         R"({"ti":"10:00:00","co":600000,"na":"A","no":1234,"ra":-1.5,"tp":"t","in":"i","ct":1})",
         "10:00:00,600000,A,12.34,-1.5%,t,i,是\r\n"},
        {"missing keys", R"({"co":"000001"})", ",000001,,0.00,%,,,否\r\n"},
        {"comma and quote", R"({"co":"1","na":"A,\"B\"","in":"x","ct":"2"})",
         ",1,\"A,\"\"B\"\"\",0.00,%,,x,否\r\n"},
        {"line feed and CR inside", R"({"co":"1","in":"a\nb\r\nc"})",
         ",1,,0.00,%,,\"a\nb\r\nc\",否\r\n"},
        {"not JSON", "garbage", ",,,0.00,%,,,否\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AlertsCsv({c.line}), kHeader + c.row);
    }
    EXPECT_EQ(AlertsCsv({}), kHeader);
}

TEST(AlertsCsvTest, FieldsAreQuotedOnlyWhenTheyMustBe) {
    // A single quote character becomes four: one doubled inside, plus the enclosing pair. A CR
    // alone is enough to need quotes, but a leading blank or Chinese text is not.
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
