// The fund journal: its records kept by date, and its file's bytes (title
// line, records in file order, long lines in pieces, CR LF out).
#include "core/fund/fund_journal.h"
#include "scoped_locale.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <climits>
#include <string>
#include <vector>

namespace tolvane::test {
namespace {

// Records as "date|value|note", readable in a failure message.
std::vector<std::string> Rows(const FundJournal& journal) {
    // A record with no date, value or note comes out as "|0|", which is how empty lines show up in
    // the expected rows below.
    std::vector<std::string> rows;
    for (const FundRecord& r : journal.records())
        rows.push_back(
            QStringLiteral("%1|%2|%3").arg(r.date).arg(r.value).arg(r.note).toStdString());
    return rows;
}

// A line of exactly `length` characters: `start` then `fill` to the end.
std::string Filled(const std::string& start, int length, const std::string& fill = "a") {
    std::string line = start;
    // Length is counted in QString characters, not bytes, so `fill` must be a single UTF-16 unit.
    // "d1\t1\t" counts as 5, so filling starts at n = 5; "资" then adds three bytes per step but
    // one character. A start already long enough is returned unchanged.
    for (int n = int(QString::fromStdString(start).size()); n < length; ++n) line += fill;
    return line;
}

QByteArray ReadFile(const QString& path) {
    // The marker keeps a file that cannot be opened apart from one that is empty.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    // Opened without the Text flag, so CR LF and LF reach the disk exactly as given; WriteOnly
    // alone also empties an existing file first.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Uses the writer's own form, CR LF after each line and two TABs in each record, so loading and
// saving can be compared byte for byte.
const std::string kTwoRecords = "我的资金\r\n2024-03-01\t800\t无\r\n2024-03-02\t950\t加仓\r\n";

TEST(FundFileTest, TitleAndRecordsLoadInOrderAndSaveBackToTheSameBytes) {
    ScopedLocale utf8("C.UTF-8");
    if (!utf8.ok()) GTEST_SKIP() << "no C.UTF-8 locale";
    QTemporaryDir dir;
    const QString path = dir.filePath("fin");
    ASSERT_TRUE(WriteFile(path, QByteArray::fromStdString(kTwoRecords)));

    FundJournal journal;
    ASSERT_TRUE(journal.LoadJournal(path));
    EXPECT_EQ(journal.title(), "我的资金");
    EXPECT_EQ(Rows(journal),
              (std::vector<std::string>{"2024-03-01|800|无", "2024-03-02|950|加仓"}));
    EXPECT_EQ(journal.count(), 2);

    // With the loaded file gone, the bytes read below can only come from SaveJournal().
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(journal.SaveJournal(path));
    EXPECT_EQ(ReadFile(path), QByteArray::fromStdString(kTwoRecords));
}

// One input for FromBytes() with the title and the Rows() text it must give; the name appears in
// the trace of a failing case.
struct BytesCase {
    const char* name;
    std::string bytes;
    std::string title;
    std::vector<std::string> rows;
};

TEST(FundFileTest, BytesBecomeTitleAndRecords) {
    ScopedLocale utf8("C.UTF-8");
    if (!utf8.ok()) GTEST_SKIP() << "no C.UTF-8 locale";
    // 30 characters but 90 bytes in UTF-8, so the cases using it show that the note limit counts
    // characters.
    const std::string note30 = Filled("", 30, "资");
    const std::string first = Filled("d1\t1\t", kFundLinePiece);  // one whole piece
    // A record splits at its first two TABs. The date is cut to 11 characters, so
    // "2024-03-01-extra" gives "2024-03-01-", and a note over 30 characters becomes "-". A line of
    // kFundLinePiece characters or more is read in pieces, each parsed as a line of its own. When
    // a piece is exactly full, whatever follows starts the next one: a bare line end gives "|0|",
    // while "7" has no TAB and gives "|7|7". One character less and the line end still belongs to
    // the piece, so no extra record appears.
    const BytesCase cases[] = {
        {"empty file", "", "", {}},
        {"title without a line end", "T", "T", {}},
        {"the end of the last line starts no further line", "T\r\n", "T", {}},
        {"an empty title line", "\r\n2024-03-01\t5\tn", "", {"2024-03-01|5|n"}},
        {"LF lines, the last without an end",
         "T\n2024-03-01\t800\t无\n2024-03-02\t950\t加仓",
         "T",
         {"2024-03-01|800|无", "2024-03-02|950|加仓"}},
        {"an empty line is an empty record", "T\r\n\r\n", "T", {"|0|"}},
        {"empty lines between records",
         "T\r\n\r\n2024-03-01\t1\tx\r\n\n",
         "T",
         {"|0|", "2024-03-01|1|x", "|0|"}},
        {"file order kept, equal dates not merged",
         "T\r\n2024-03-02\t1\ta\r\n2024-03-01\t2\tb\r\n2024-03-02\t3\tc\r\n",
         "T",
         {"2024-03-02|1|a", "2024-03-01|2|b", "2024-03-02|3|c"}},
        {"a note of 30 characters stays", "T\r\nd\t1\t" + note30, "T", {"d|1|" + note30}},
        {"a note of 31 characters is a dash", "T\r\nd\t1\t" + note30 + "x", "T", {"d|1|-"}},
        {"further TABs of the note are spaces", "T\r\nd\t1\ta\tb", "T", {"d|1|a b"}},
        {"one TAB: the rest is value and note",
         "T\r\n2024-03-01\t800",
         "T",
         {"2024-03-01|800|800"}},
        {"no TAB: no date, the whole line is value and note", "T\r\n12abc\r\n", "T", {"|12|12abc"}},
        {"no TAB and a long line: the note is a dash",
         "T\r\n" + Filled("7", 31) + "\r\n",
         "T",
         {"|7|-"}},
        {"a long date is cut", "T\r\n2024-03-01-extra\t5\tn", "T", {"2024-03-01-|5|n"}},
        {"a date of 11 characters stays", "T\r\n2024-003-01\t5\tn", "T", {"2024-003-01|5|n"}},
        {"a lone CR is a space", "T\r\nd\t1\ta\rb\n", "T", {"d|1|a b"}},
        {"control characters of the title and a date are spaces",
         "T\x01T\r\n2024\x1b-03-01\t1\tn",
         "T T",
         {"2024 -03-01|1|n"}},
        {"a GBK file from Windows",
         "\xD7\xCA\xBD\xF0\r\n2024-03-01\t800\t\xBC\xD3\xB2\xD6\r\n",
         "资金",
         {"2024-03-01|800|加仓"}},
        {"a line just under a piece",
         "T\n" + Filled("d1\t1\t", kFundLinePiece - 1) + "\n",
         "T",
         {"d1|1|-"}},
        {"a whole piece: its line end is a line of its own",
         "T\r\n" + first + "\r\nd\t2\tn\r\n",
         "T",
         {"d1|1|-", "|0|", "d|2|n"}},
        {"a whole piece ending the file", "T\r\n" + first, "T", {"d1|1|-"}},
        {"one character more is a second piece",
         "T\r\n" + first + "7\r\n",
         "T",
         {"d1|1|-", "|7|7"}},
        {"two whole pieces and one character",
         "T\r\n" + first + Filled("d2\t2\t", kFundLinePiece) + "7\r\n",
         "T",
         {"d1|1|-", "d2|2|-", "|7|7"}},
        {"the second piece starts right after the first",
         "T\r\n" + first + "2024-03-09\t9\tn\r\n",
         "T",
         {"d1|1|-", "2024-03-09|9|n"}},
        {"pieces count characters, not bytes",
         "T\r\n" + Filled("d1\t1\t", kFundLinePiece, "资") + "7\r\n",
         "T",
         {"d1|1|-", "|7|7"}},
        {"a long title line: the rest is a record",
         Filled("", kFundLinePiece, "T") + "x\r\n",
         Filled("", kFundLinePiece, "T"),
         {"|0|x"}},
    };
    for (const BytesCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The parser is fed directly, without a file; the EXPECT checks let the remaining cases
        // run after one fails.
        const FundJournal journal = FundJournal::FromBytes(c.bytes);
        EXPECT_EQ(journal.title().toStdString(), c.title);
        EXPECT_EQ(Rows(journal), c.rows);
    }
}

TEST(FundFileTest, ValueIsTheLeadingIntegerHeldInTheIntRange) {
    ScopedLocale utf8("C.UTF-8");
    if (!utf8.ok()) GTEST_SKIP() << "no C.UTF-8 locale";
    // Blanks are skipped, then one sign and the digits up to the first other character count; no
    // digits give 0, so "0x10" stops at the x. Values outside int are held at its ends instead of
    // wrapping: 18446744073709551617 is 2^64 + 1, which would wrap to 1 in 64 bits but must give
    // INT_MAX. The case with leading zeros shows that the size of the number decides, not how many
    // digits it has.
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"800", 800},
        {"-5", -5},
        {"+7", 7},
        {" 12x", 12},
        {"\v\f 3", 3},
        {"x", 0},
        {"", 0},
        {"- 5", 0},
        {"0x10", 0},
        {"１２", 0},  // full-width digits are no digits
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", INT_MAX},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"18446744073709551617", INT_MAX},  // past the 64-bit range as well
        {"-99999999999999999999999", INT_MIN},
        {"000000000000000000000042", 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const FundJournal journal =
            FundJournal::FromBytes(std::string("T\r\nd\t") + c.text + "\tn\r\n");
        // An ASSERT, because records()[0] below must not be reached without a record.
        ASSERT_EQ(journal.count(), 1);
        EXPECT_EQ(journal.records()[0].value, c.value);
    }
}

TEST(FundFileTest, WritesTheTitleLineAlwaysAndEveryLineWithCrLf) {
    ScopedLocale utf8("C.UTF-8");
    if (!utf8.ok()) GTEST_SKIP() << "no C.UTF-8 locale";
    FundJournal untitled;
    // A null title is written as a bare line end and reads back as an empty one; QString treats
    // null and empty as equal, so the round trip check holds.
    untitled.SetChartTitle(QString());
    FundJournal signs;
    signs.AddRecord("2024-03-01", -5, "亏");
    // INT_MIN has no positive counterpart in int, so it tests that the sign and digits are written
    // without negating the value. The empty note still leaves its TAB: with only one TAB, reading
    // back would take the value text as the note too.
    signs.AddRecord("2024-03-02", INT_MIN, "");
    signs.AddRecord("2024-03-03", INT_MAX, "n");
    const struct {
        const char* name;
        FundJournal journal;
        std::string bytes;
    } cases[] = {
        {"a new journal", FundJournal(), "资金走势图\r\n"},
        {"an empty title", untitled, "\r\n"},
        {"values with signs and an empty note", signs,
         "资金走势图\r\n2024-03-01\t-5\t亏\r\n2024-03-02\t-2147483648\t\r\n"
         "2024-03-03\t2147483647\tn\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.journal.ToBytes(), c.bytes);
        // Reading the expected bytes back ties the two directions together: what is written must
        // mean the same journal again.
        const FundJournal back = FundJournal::FromBytes(c.bytes);
        EXPECT_EQ(back.title(), c.journal.title());
        EXPECT_EQ(Rows(back), Rows(c.journal));
    }
}

TEST(FundFileTest, ALongTitleLineDoesNotGrowTheJournalFromOneSaveToTheNext) {
    ScopedLocale utf8("C.UTF-8");
    if (!utf8.ok()) GTEST_SKIP() << "no C.UTF-8 locale";
    // The first line's first piece is the title, the rest of it a record.
    const FundJournal loaded =
        FundJournal::FromBytes(std::string(kFundLinePiece + 3, 'T') + "\r\n2024-03-01\t5\tn\r\n");
    // Of kFundLinePiece + 3 letters the first piece becomes the title; the remaining "TTT" has no
    // TAB, so it is a record with value 0 and itself as the note.
    ASSERT_EQ(loaded.title(), QString(kFundLinePiece, 'T'));
    ASSERT_EQ(Rows(loaded), (std::vector<std::string>{"|0|TTT", "2024-03-01|5|n"}));

    const std::string saved = loaded.ToBytes();
    const FundJournal again = FundJournal::FromBytes(saved);
    // The title is saved one character short of a piece. At full length its line end would be read
    // as a line of its own, adding an empty record with each load and save.
    EXPECT_EQ(again.title(), QString(kFundLinePiece - 1, 'T'));
    EXPECT_EQ(Rows(again), Rows(loaded));
    // Only the first save shortens the title; from then on the bytes stay the same.
    EXPECT_EQ(again.ToBytes(), saved);
}

TEST(FundFileTest, AMissingFileIsAnEmptyJournalWithTheDefaultTitle) {
    ScopedLocale utf8("C.UTF-8");
    if (!utf8.ok()) GTEST_SKIP() << "no C.UTF-8 locale";
    QTemporaryDir dir;
    // Starts with records and a title of its own, so the failed load is seen to replace both and
    // not merely to leave a new journal alone.
    FundJournal journal = FundJournal::FromBytes(kTwoRecords);
    EXPECT_FALSE(journal.LoadJournal(dir.filePath("fin")));
    EXPECT_EQ(journal.title(), kDefaultChartTitle);
    EXPECT_EQ(journal.count(), 0);

    // An existing empty file is read: an empty title.
    const QString empty = dir.filePath("empty");
    ASSERT_TRUE(WriteFile(empty, QByteArray()));
    // Unlike a missing file this counts as loaded, and the title is empty, not the default one.
    EXPECT_TRUE(journal.LoadJournal(empty));
    EXPECT_EQ(journal.title(), QString());
    EXPECT_EQ(journal.count(), 0);
}

TEST(FundFileTest, AFailedSaveReturnsFalseAndKeepsTheOldFile) {
    ScopedLocale utf8("C.UTF-8");
    if (!utf8.ok()) GTEST_SKIP() << "no C.UTF-8 locale";
    QTemporaryDir dir;
    const FundJournal journal = FundJournal::FromBytes(kTwoRecords);

    // Below a plain file no folder can be made, even by root.
    const QString blocker = dir.filePath("not-a-folder");
    ASSERT_TRUE(WriteFile(blocker, "old"));
    EXPECT_FALSE(journal.SaveJournal(blocker + "/fin"));
    EXPECT_EQ(ReadFile(blocker), "old");

    // A name so long that the temporary beside it cannot have its longer
    // name: the write fails before the old file is touched.
    const QString longName = dir.filePath(QString(250, QLatin1Char('f')));
    if (!WriteFile(longName, "old")) GTEST_SKIP() << "the file system takes no 250-byte names";
    EXPECT_FALSE(journal.SaveJournal(longName));
    EXPECT_EQ(ReadFile(longName), "old");
    // The two are the plain file from the first half and the long-named one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);  // no temporary left
}

TEST(FundFileTest, TheLocaleDoesNotChangeTheBytes) {
    // "C" and "POSIX" do not name UTF-8, yet the expected bytes are the same UTF-8 text, so
    // neither writing nor reading may convert through the current locale.
    for (const char* locale : {"C", "POSIX", "C.UTF-8"}) {
        SCOPED_TRACE(locale);
        ScopedLocale scope(locale);
        ASSERT_TRUE(scope.ok());
        FundJournal journal;
        journal.AddRecord("2024-03-01", 800, QStringLiteral("加仓"));
        EXPECT_EQ(journal.ToBytes(), "资金走势图\r\n2024-03-01\t800\t加仓\r\n");
        EXPECT_EQ(FundJournal::FromBytes(journal.ToBytes()).records()[0].note, "加仓");
    }
}

TEST(FundJournalTest, PastedLineBreaksAndTabsBecomeSpaces) {
    // Each control character becomes one space and none are merged, so CR LF gives two:
    // "a\r\nb\tc" is written as "a  b c". The date literal is split after \x01 because a hex
    // escape takes in the hex digits that follow it, and "\x0101" would be a single escape.
    struct Case {
        const char* name;
        QString date, note, title;
        std::string bytes;
    } cases[] = {
        {"a note with a line break", "2024-03-01", "加仓\n减仓", "T",
         "T\r\n2024-03-01\t9\t加仓 减仓\r\n"},
        {"a note with CR LF and a TAB", "2024-03-01", "a\r\nb\tc", "T",
         "T\r\n2024-03-01\t9\ta  b c\r\n"},
        {"a title with a line break", "2024-03-01", "n", "资金\n走势",
         "资金 走势\r\n2024-03-01\t9\tn\r\n"},
        {"a date with a control character",
         "2024-03\x01"
         "01",
         "n", "T", "T\r\n2024-03 01\t9\tn\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FundJournal journal;
        journal.SetChartTitle(c.title);
        journal.AddRecord(c.date, 9, c.note);
        EXPECT_EQ(journal.ToBytes(), c.bytes);
        // What is written reads back as the same one record.
        const FundJournal again = FundJournal::FromBytes(journal.ToBytes());
        // A line break left in the note would split the line and give a second record here.
        ASSERT_EQ(again.count(), 1);
        EXPECT_EQ(again.ToBytes(), c.bytes);
    }
}

// `before` is the journal in file order, `added` goes through one AddRecord() call, and `after` is
// the expected Rows() text.
struct AddCase {
    const char* name;
    std::vector<FundRecord> before;
    FundRecord added;
    std::vector<std::string> after;
};

TEST(FundJournalTest, AddRecordKeepsTheDatesAscending) {
    ScopedLocale utf8("C.UTF-8");
    if (!utf8.ok()) GTEST_SKIP() << "no C.UTF-8 locale";
    const FundRecord m01{"2024-03-01", 800, "无"};
    const FundRecord m09{"2024-03-09", 950, "加仓"};
    // The first record with an equal date is overwritten in place; otherwise the new one goes
    // before the first greater date, or at the end if there is none. Existing records are not
    // sorted: with 03-09 before 03-01, adding 03-05 stops at 03-09 and lands in front of it, and
    // the order of the other two stays. A second record of the same date is left alone.
    const AddCase cases[] = {
        {"into an empty journal", {}, {"2024-03-05", 1, "n"}, {"2024-03-05|1|n"}},
        {"between two dates",
         {m01, m09},
         {"2024-03-05", 1, "n"},
         {"2024-03-01|800|无", "2024-03-05|1|n", "2024-03-09|950|加仓"}},
        {"before the first",
         {m01, m09},
         {"2024-02-28", 1, "n"},
         {"2024-02-28|1|n", "2024-03-01|800|无", "2024-03-09|950|加仓"}},
        {"after the last",
         {m01, m09},
         {"2024-03-10", 1, "n"},
         {"2024-03-01|800|无", "2024-03-09|950|加仓", "2024-03-10|1|n"}},
        {"an equal date takes the new value and note",
         {m01, m09},
         {"2024-03-01", 900, "加仓"},
         {"2024-03-01|900|加仓", "2024-03-09|950|加仓"}},
        {"of two equal dates the first is replaced",
         {m01, m01},
         {"2024-03-01", 5, "x"},
         {"2024-03-01|5|x", "2024-03-01|800|无"}},
        {"unordered records from a file: before the first greater date",
         {m09, m01},
         {"2024-03-05", 1, "n"},
         {"2024-03-05|1|n", "2024-03-09|950|加仓", "2024-03-01|800|无"}},
        // U+1F600 is written D83D DE00: as code units it comes before U+FF01.
        {"compared as UTF-16 code units",
         {{"\uFF01", 1, ""}},
         {"\U0001F600", 2, ""},
         {"\U0001F600|2|", "\uFF01|1|"}},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Read from bytes so the records stand in the given order, as a file may hold them.
        std::string bytes = "T\n";
        for (const FundRecord& r : c.before)
            bytes +=
                QStringLiteral("%1\t%2\t%3\n").arg(r.date).arg(r.value).arg(r.note).toStdString();
        FundJournal journal = FundJournal::FromBytes(bytes);
        // Makes sure the starting records were all read before the one under test is added.
        ASSERT_EQ(journal.count(), int(c.before.size()));
        journal.AddRecord(c.added.date, c.added.value, c.added.note);
        EXPECT_EQ(Rows(journal), c.after);
    }
}

TEST(FundJournalTest, DeleteRecordRemovesTheFirstRecordOfTheDate) {
    ScopedLocale utf8("C.UTF-8");
    if (!utf8.ok()) GTEST_SKIP() << "no C.UTF-8 locale";
    FundJournal journal =
        FundJournal::FromBytes("T\r\n2024-03-01\t1\ta\r\n2024-03-02\t2\tb\r\n2024-03-01\t3\tc\r\n");
    EXPECT_FALSE(journal.DeleteRecord("2024-03-05"));
    EXPECT_EQ(journal.count(), 3);
    // Two records have this date. The first, with value 1, goes and the one with value 3 stays
    // until the next call; a third call finds nothing and returns false.
    EXPECT_TRUE(journal.DeleteRecord("2024-03-01"));
    EXPECT_EQ(Rows(journal), (std::vector<std::string>{"2024-03-02|2|b", "2024-03-01|3|c"}));
    EXPECT_TRUE(journal.DeleteRecord("2024-03-01"));
    EXPECT_FALSE(journal.DeleteRecord("2024-03-01"));
    EXPECT_EQ(Rows(journal), (std::vector<std::string>{"2024-03-02|2|b"}));
}

TEST(FundJournalTest, ResetKeepsTheTitleAndSavesOnlyTheTitleLine) {
    ScopedLocale utf8("C.UTF-8");
    if (!utf8.ok()) GTEST_SKIP() << "no C.UTF-8 locale";
    QTemporaryDir dir;
    const QString path = dir.filePath("fin");
    FundJournal journal = FundJournal::FromBytes(kTwoRecords);
    journal.ResetJournal();
    EXPECT_EQ(journal.count(), 0);
    EXPECT_EQ(journal.title(), "我的资金");
    // The file starts out longer than what will be saved, so any record line left over from the
    // old content would show in the comparison.
    ASSERT_TRUE(WriteFile(path, QByteArray::fromStdString(kTwoRecords)));
    ASSERT_TRUE(journal.SaveJournal(path));
    EXPECT_EQ(ReadFile(path), "我的资金\r\n");
}

}  // namespace
}  // namespace tolvane::test
