// The pool file's bytes: lines, line ends, long lines in pieces, control
// characters, GBK files, rows past the pool's capacity, CR LF out.
#include "core/pool/pool_file.h"
#include "core/pool/pool_rows.h"
#include "scoped_locale.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvane::test {
namespace {

TEST(PoolFileTest, BytesBecomeRows) {
    ScopedLocale utf8("C.UTF-8");
    if (!utf8.ok()) GTEST_SKIP() << "no C.UTF-8 locale";
    // A piece holds at most 1023 characters, its line end included. 1022 letters and their end
    // fill one piece; 1023 letters fill it alone, so the end becomes a second piece and shows up
    // as an empty row.
    const std::string a1023(1023, 'a');
    // The first TAB of a line is kept as the divider; in these cases a later TAB, a lone CR and
    // the controls 0x01 and 0x1F each turn into one space, while 0x7F passes unchanged. Replacing
    // instead of deleting keeps the character count.
    struct Case {
        const char* name;
        std::string bytes;
        QStringList rows;
    } cases[] = {
        {"empty file", "", {}},
        {"CR LF lines",
         "600000\t浦发银行\r\n000001\t平安银行\r\n",
         {"600000\t浦发银行", "000001\t平安银行"}},
        {"LF lines", "600000\tA\n000001\tB\n", {"600000\tA", "000001\tB"}},
        {"last line without its end", "600000\tA\r\n300750\tB", {"600000\tA", "300750\tB"}},
        {"empty lines are rows", "\r\n\r\n600000\tA\r\n", {"", "", "600000\tA"}},
        {"a lone CR is a space", "60\r0000\n", {"60 0000"}},
        {"a further TAB is a space", "600000\t浦发\t银行\r\n", {"600000\t浦发 银行"}},
        {"controls before the first TAB",
         "60\x01"
         "0000\x7f\t名\x1f\n",
         {"60 0000\x7f\t名 "}},
        {"1022 characters", std::string(1022, 'a') + "\n", {QString(1022, 'a')}},
        {"1023 characters: the line end is a piece of its own",
         a1023 + "\n",
         {QString(1023, 'a'), ""}},
        {"1024 characters", a1023 + "b\n", {QString(1023, 'a'), "b"}},
        {"2046 characters without an end", a1023 + a1023, {QString(1023, 'a'), QString(1023, 'a')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PoolRowsFromBytes(c.bytes), c.rows);
    }
}

TEST(PoolFileTest, TheLocaleDoesNotChangeTheBytes) {
    // Whatever the C locale holds, the file is UTF-8 both ways.
    for (const char* locale : {"C", "C.UTF-8", "POSIX"}) {
        SCOPED_TRACE(locale);
        ScopedLocale scope(locale);
        ASSERT_TRUE(scope.ok());
        // Text in memory ends its lines with LF alone. Writing turns that into CR LF, and reading
        // takes both off again.
        EXPECT_EQ(PoolBytesFromText(QStringLiteral("600000\t股票\n")), "600000\t股票\r\n");
        EXPECT_EQ(PoolRowsFromBytes("600000\t股票\r\n"), QStringList{"600000\t股票"});
    }
}

TEST(PoolFileTest, AFileFromAChineseWindowsInstallationReadsRight) {
    // "600000<TAB>浦发银行" and "000001<TAB>平安银行" in GBK.
    const std::string gbk =
        "600000\t\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0\r\n"
        "000001\t\xC6\xBD\xB0\xB2\xD2\xF8\xD0\xD0\r\n";
    // 0xC6 opens a two-byte UTF-8 sequence that 0xD6 cannot continue, so these bytes cannot be
    // UTF-8 and are decoded as Chinese text instead.
    EXPECT_EQ(PoolRowsFromBytes(gbk), (QStringList{"600000\t浦发银行", "000001\t平安银行"}));
}

// Pads to six digits, so Code(7) is "000007". PoolRows compares the first six characters, which
// keeps different numbers below 1000000 apart.
QString Code(int i) { return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')); }

TEST(PoolFileTest, RowsPastThePoolsCapacityAreKeptAsSurplus) {
    // Rows and surplus together count distinct codes: with three times the capacity, each code
    // given twice, one capacity goes to rows, two to surplus, and the repeats appear in neither.
    struct Case {
        const char* name;
        int distinct;     // distinct codes in the file
        bool duplicates;  // every code a second time after all of them
        int rows, surplus;
    } cases[] = {
        {"one short of full", kMaxPoolRows - 1, false, kMaxPoolRows - 1, 0},
        {"full", kMaxPoolRows, true, kMaxPoolRows, 0},
        {"one past", kMaxPoolRows + 1, false, kMaxPoolRows, 1},
        {"far past, with repeats", 3 * kMaxPoolRows, true, kMaxPoolRows, 2 * kMaxPoolRows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes;
        for (int i = 0; i < c.distinct; ++i) bytes += Code(i).toStdString() + "\tA\r\n";
        // The repeats are named B, so a B in a checked row would show that a later line had
        // replaced the first one.
        if (c.duplicates)
            for (int i = 0; i < c.distinct; ++i) bytes += Code(i).toStdString() + "\tB\r\n";
        const PoolFileRows pool = PoolFromBytes(bytes);
        // The sizes are asserted, not just expected, because first() and last() below must not be
        // called on an empty list.
        ASSERT_EQ(pool.rows.size(), c.rows);
        ASSERT_EQ(pool.surplus.size(), c.surplus);
        EXPECT_EQ(pool.rows.first(), "000000\tA");
        if (c.surplus > 0) {
            // In file order, each code's first row.
            EXPECT_EQ(pool.surplus.first(), Code(kMaxPoolRows) + "\tA");
            EXPECT_EQ(pool.surplus.last(), Code(c.distinct - 1) + "\tA");
        }
    }
}

TEST(PoolRowsTest, OneRowPerCodeInTheOrderAdded) {
    PoolRows rows;
    EXPECT_EQ(rows.Add("600000\t浦发银行"), PoolRows::AddResult::Added);
    EXPECT_EQ(rows.Add("600000\t别的名字"), PoolRows::AddResult::AlreadyThere);
    EXPECT_EQ(rows.Add("6000001"), PoolRows::AddResult::AlreadyThere);  // same six characters
    EXPECT_EQ(rows.Add("60000"), PoolRows::AddResult::Added);           // shorter: compared whole
    EXPECT_EQ(rows.Add(""), PoolRows::AddResult::Added);
    EXPECT_EQ(rows.Add(""), PoolRows::AddResult::AlreadyThere);
    ASSERT_EQ(rows.count(), 3);
    // The refused second row has not changed the name stored with the first.
    EXPECT_EQ(rows.Text(0), "600000\t浦发银行");
    // Every row is followed by LF, the empty one too, so the text ends in two of them.
    EXPECT_EQ(rows.PoolText(), "600000\t浦发银行\n60000\n\n");
}

TEST(PoolRowsTest, RemovingARowMovesTheLaterOnesUp) {
    PoolRows rows;
    for (const char* r : {"600000\tA", "000001\tB", "300750\tC", "002415\tD"}) rows.Add(r);
    // Rows count from 0, so 3 is the last of these four.
    EXPECT_FALSE(rows.Remove(4));  // no such row
    EXPECT_FALSE(rows.Remove(-1));
    EXPECT_EQ(rows.count(), 4);
    // The row's code has to be forgotten along with its text; otherwise adding 000001 again below
    // would give AlreadyThere.
    EXPECT_TRUE(rows.Remove(1));
    EXPECT_EQ(rows.PoolText(), "600000\tA\n300750\tC\n002415\tD\n");
    EXPECT_EQ(rows.Text(1), "300750\tC");
    // Its code may come again, at the end.
    EXPECT_EQ(rows.Add("000001\tB"), PoolRows::AddResult::Added);
    EXPECT_EQ(rows.Text(3), "000001\tB");
}

TEST(PoolRowsTest, AFullPoolRefusesMore) {
    PoolRows rows;
    for (int i = 0; i < kMaxPoolRows; ++i)
        ASSERT_EQ(rows.Add(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'))),
                  PoolRows::AddResult::Added);
    // Needs a code outside the filler rows, which run from 000000 to kMaxPoolRows - 1.
    EXPECT_EQ(rows.Add("999999\tX"), PoolRows::AddResult::Full);
    // The search for a duplicate comes before the check for a full pool, so a known code is never
    // reported as Full.
    EXPECT_EQ(rows.Add("000001"), PoolRows::AddResult::AlreadyThere);
    EXPECT_EQ(rows.count(), kMaxPoolRows);
}

}  // namespace
}  // namespace tolvane::test
