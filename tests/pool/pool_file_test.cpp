// The pool file's bytes: lines, line ends, long lines in pieces, CR LF out.
#include "pool/pool_file.h"
#include "pool/pool_rows.h"
#include "scoped_locale.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace tolvane::test {
namespace {

// Each case pins one part of the split: LF ends a row, a CR just before it is dropped, and a row
// holds at most 1023 characters. The Chinese names need a UTF-8 locale to decode as expected, so
// the test is skipped where there is none.
TEST(PoolFileTest, BytesBecomeRows) {
    ScopedLocale utf8("C.UTF-8");
    if (!utf8.ok()) GTEST_SKIP() << "no C.UTF-8 locale";
    // The longest single piece. With 1023 characters the LF no longer fits and is read alone,
    // giving an extra empty row; with 1024 the last character becomes the second row.
    const std::string a1023(1023, 'a');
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
        {"a lone CR stays", "60\r0000\n", {"60\r0000"}},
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

TEST(PoolFileTest, WritesCrLfAndRemovesTheFileForAnEmptyPool) {
    ScopedLocale utf8("C.UTF-8");
    if (!utf8.ok()) GTEST_SKIP() << "no C.UTF-8 locale";
    QTemporaryDir dir;
    const QString path = dir.filePath("pool");
    ASSERT_TRUE(WritePoolFile(path, QStringLiteral("600000\t浦发银行\n300750\t宁德时代\n")));
    QFile file(path);
    // Opened without QIODevice::Text, which would turn CR LF into LF and hide the line ends under
    // test. ReadPoolFile drops the CR too, so only the raw bytes show it.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("600000\t浦发银行\r\n300750\t宁德时代\r\n"));
    file.close();
    EXPECT_EQ(ReadPoolFile(path), (QStringList{"600000\t浦发银行", "300750\t宁德时代"}));

    // An empty pool is kept as no file at all, and reading a missing file gives no rows, so the
    // two agree.
    EXPECT_TRUE(WritePoolFile(path, QString()));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(WritePoolFile(path, QString()));  // no file is no error
    EXPECT_TRUE(ReadPoolFile(path).isEmpty());
}

TEST(PoolFileTest, TextInASingleByteCodePage) {
    // The "C" locale exists everywhere, so its absence is a failure and not a skip. The two
    // Chinese characters take six bytes in UTF-8 but must give two question marks.
    ScopedLocale c("C");
    ASSERT_TRUE(c.ok());
    // Characters the code page cannot hold become "?", one each, on the way out.
    EXPECT_EQ(PoolBytesFromText(QStringLiteral("600000\t股票\n")), "600000\t??\r\n");
}

// The first six characters are the key, so a different name after the same code is still a
// duplicate, and the first text stays.
TEST(PoolRowsTest, OneRowPerCodeInTheOrderAdded) {
    PoolRows rows;
    EXPECT_EQ(rows.Add("600000\t浦发银行"), PoolRows::AddResult::Added);
    EXPECT_EQ(rows.Add("600000\t别的名字"), PoolRows::AddResult::AlreadyThere);
    EXPECT_EQ(rows.Add("6000001"), PoolRows::AddResult::AlreadyThere);  // same six characters
    EXPECT_EQ(rows.Add("60000"), PoolRows::AddResult::Added);           // shorter: compared whole
    EXPECT_EQ(rows.Add(""), PoolRows::AddResult::Added);
    EXPECT_EQ(rows.Add(""), PoolRows::AddResult::AlreadyThere);
    ASSERT_EQ(rows.count(), 3);
    EXPECT_EQ(rows.Text(0), "600000\t浦发银行");
    // Each row ends with LF, the empty one too, hence the two at the end.
    EXPECT_EQ(rows.PoolText(), "600000\t浦发银行\n60000\n\n");
}

TEST(PoolRowsTest, DeletingTheSelectedRowMovesTheLaterOnesUp) {
    PoolRows rows;
    for (const char* r : {"600000\tA", "000001\tB", "300750\tC"}) rows.Add(r);
    rows.DeleteSelected();  // nothing selected
    EXPECT_EQ(rows.count(), 3);
    rows.setSelected(1);
    rows.Add("002415\tD");
    EXPECT_EQ(rows.selected(), 1);  // adding keeps the selection
    rows.DeleteSelected();
    // The selection is cleared and does not pass to the row that moved up, so a second delete
    // would not take "300750" as well.
    EXPECT_EQ(rows.selected(), -1);
    EXPECT_EQ(rows.PoolText(), "600000\tA\n300750\tC\n002415\tD\n");
    rows.setSelected(7);
    EXPECT_EQ(rows.selected(), -1);
}

TEST(PoolRowsTest, AFullPoolRefusesMore) {
    PoolRows rows;
    // Zero padding gives distinct six-character keys, "000000", "000001" and so on; unpadded
    // numbers would be compared whole.
    for (int i = 0; i < kMaxPoolRows; ++i)
        ASSERT_EQ(rows.Add(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'))),
                  PoolRows::AddResult::Added);
    EXPECT_EQ(rows.Add("999999\tX"), PoolRows::AddResult::Full);
    // A duplicate is reported as such even when the pool is full, so that check must come before
    // the one for room.
    EXPECT_EQ(rows.Add("000001"), PoolRows::AddResult::AlreadyThere);
    EXPECT_EQ(rows.count(), kMaxPoolRows);
}

}  // namespace
}  // namespace tolvane::test
