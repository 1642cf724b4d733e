// The fund book with its "fin" file: what is read, what each command changes
// and tells, and what reaches the file (when, and when never).
#include "core/fund/fund_book.h"
#include "core/storage/kept_file.h"
#include "wait.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace tolvane::test {
namespace {

// Drives a FundBook against real files in a temporary folder and compares the journal in memory,
// the signals told and the bytes on disk. Open() builds the book, hooks the spies to it and then
// loads; the tests go on through the returned reference while the helpers read the shared book and
// spies. Writes are forced with Save(), awaited through the event loop, or left to the book's
// destruction. Open() must come before Changes() or Dates(), which dereference pointers that are
// null until then.
class FundBookTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // A book of the file at `at` (the fixture's "fin" by default), read.
    FundBook& Open(const QString& at = QString()) {
        book.reset();  // its file is written first
        book = std::make_unique<FundBook>(at.isEmpty() ? path : at);
        // The spies are attached between construction and Load(), so what loading itself tells is
        // caught and Changes() starts with Loaded. New spies for each opening start again from
        // zero.
        changes = std::make_unique<QSignalSpy>(book.get(), &FundBook::changed);
        unreadable = std::make_unique<QSignalSpy>(book.get(), &FundBook::fileUnreadable);
        loaded = book->Load();
        return *book;
    }
    // The changes told since the book was opened.
    std::vector<FundBook::Change> Changes() const {
        std::vector<FundBook::Change> told;
        for (const QList<QVariant>& args : *changes)
            told.push_back(args.at(0).value<FundBook::Change>());
        return told;
    }
    std::vector<QString> Dates() const {
        std::vector<QString> dates;
        for (const FundRecord& r : book->journal().records()) dates.push_back(r.date);
        return dates;
    }
    // A file that cannot be opened gives a marker instead of empty bytes, so a missing file is not
    // taken for an empty one and a polling comparison just fails until the file appears.
    static QByteArray Bytes(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    QTemporaryDir dir;
    // Initialised from dir, so it must stay declared after it. Destruction runs the other way,
    // spies, book, then dir, so the book can still write its file while the folder exists.
    const QString path = dir.filePath("fin");
    std::unique_ptr<FundBook> book;
    bool loaded = false;
    std::unique_ptr<QSignalSpy> changes, unreadable;
};

using Change = FundBook::Change;

TEST_F(FundBookTest, TheJournalIsReadAndWrittenBackWhole) {
    ASSERT_TRUE(
        WriteKeptFile(path, "我的资金\r\n2024-03-01\t800\t无\r\n2024-03-02\t950\t加仓\r\n"));
    FundBook& b = Open();
    EXPECT_TRUE(loaded);
    EXPECT_EQ(b.path(), path);
    EXPECT_EQ(b.journal().title(), "我的资金");
    EXPECT_EQ(Dates(), (std::vector<QString>{"2024-03-01", "2024-03-02"}));
    EXPECT_EQ(Changes(), std::vector<Change>{Change::Loaded});
    b.AddRecord("2024-03-05", 1000, "无");
    ASSERT_TRUE(b.Save());
    EXPECT_EQ(Bytes(path), QByteArray("我的资金\r\n2024-03-01\t800\t无\r\n2024-03-02\t950\t加仓\r\n"
                                      "2024-03-05\t1000\t无\r\n"));
}

TEST_F(FundBookTest, AMissingFileIsTheDefaultJournalAndStaysMissingUntilAChange) {
    FundBook& b = Open();
    EXPECT_FALSE(loaded);
    EXPECT_EQ(b.journal().title(), "资金走势图");
    EXPECT_EQ(b.journal().count(), 0);
    EXPECT_EQ(unreadable->size(), 0);
    // With nothing changed Save() succeeds without creating the file; the title change below gives
    // it something to write, a single line as there are no records.
    EXPECT_TRUE(b.Save());
    EXPECT_FALSE(QFile::exists(path));
    b.SetChartTitle("我的资金");
    EXPECT_TRUE(b.Save());
    EXPECT_EQ(Bytes(path), "我的资金\r\n");
}

TEST_F(FundBookTest, EachChangeSaysWhatItDid) {
    FundBook& b = Open();
    b.AddRecord("2024-03-02", 950, "加仓");
    b.AddRecord("2024-03-01", 800, "无");
    b.AddRecord("2024-03-01", 850, "改");        // the same date: replaced
    EXPECT_FALSE(b.DeleteRecord("2024-03-09"));  // none: nothing changes, nothing told
    EXPECT_TRUE(b.DeleteRecord("2024-03-02"));
    b.SetChartTitle("我的\n资金");
    EXPECT_EQ(b.journal().title(), "我的 资金");
    EXPECT_EQ(Dates(), std::vector<QString>{"2024-03-01"});
    EXPECT_EQ(b.journal().records()[0].value, 850);
    b.Reset();
    EXPECT_EQ(b.journal().count(), 0);
    EXPECT_EQ(b.journal().title(), "我的 资金");
    // Load() and seven calls give seven changes: a replaced record is told as Added like a new
    // one, and the delete that found nothing leaves no entry.
    EXPECT_EQ(Changes(),
              (std::vector<Change>{Change::Loaded, Change::Added, Change::Added, Change::Added,
                                   Change::Deleted, Change::Retitled, Change::Reset}));
}

TEST_F(FundBookTest, EveryChangeReachesTheFileWithinAMoment) {
    FundBook& b = Open();
    b.AddRecord("2024-03-01", 800, "无");
    // No Save() here: the book's own delayed write has to do it. Waiting after each change makes
    // each prove its write, where one late write could carry several.
    ASSERT_TRUE(WaitUntil([&] { return Bytes(path) == "资金走势图\r\n2024-03-01\t800\t无\r\n"; }));
    b.SetChartTitle("我的资金");
    ASSERT_TRUE(WaitUntil([&] { return Bytes(path) == "我的资金\r\n2024-03-01\t800\t无\r\n"; }));
    b.DeleteRecord("2024-03-01");
    ASSERT_TRUE(WaitUntil([&] { return Bytes(path) == "我的资金\r\n"; }));
    b.AddRecord("2024-03-02", 900, "无");
    ASSERT_TRUE(WaitUntil([&] { return Bytes(path) == "我的资金\r\n2024-03-02\t900\t无\r\n"; }));
    b.Reset();  // the title line stays
    ASSERT_TRUE(WaitUntil([&] { return Bytes(path) == "我的资金\r\n"; }));
}

TEST_F(FundBookTest, AFileThatCannotBeReadIsToldAndNeverWrittenOver) {
    ASSERT_TRUE(QDir().mkdir(path));  // a folder in its place
    FundBook& b = Open();
    EXPECT_FALSE(loaded);
    ASSERT_EQ(unreadable->size(), 1);
    EXPECT_EQ(unreadable->at(0).at(0).toString(), path);
    EXPECT_EQ(unreadable->at(0).at(1).toString(), "这是一个文件夹");
    EXPECT_EQ(b.journal().title(), "资金走势图");
    // The journal works, but the user's file is left as it is.
    b.AddRecord("2024-03-01", 800, "无");
    b.SetChartTitle("我的资金");
    EXPECT_EQ(b.journal().count(), 1);
    // Three chances to write are tried: the delayed write, given 200 ms beyond its delay, then an
    // explicit Save(), then the book's destruction.
    RunEventsFor(kKeptFileDelayMs + 200);
    EXPECT_FALSE(b.Save());
    book.reset();
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(FundBookTest, AFailedWriteIsToldOnce) {
    // The folder the file would be in is a file: nothing can be written.
    const QString blocker = dir.filePath("blocker");
    ASSERT_TRUE(WriteKeptFile(blocker, std::string("b")));
    FundBook& b = Open(blocker + "/fin");
    QSignalSpy failed(&b, &FundBook::writeFailed);
    b.AddRecord("2024-03-01", 800, "无");
    EXPECT_FALSE(b.Save());
    b.AddRecord("2024-03-02", 900, "无");
    EXPECT_FALSE(b.Save());
    RunEventsFor(50);  // the writer's own reports arrive too
    ASSERT_EQ(failed.size(), 1);
    EXPECT_FALSE(failed[0][0].toString().isEmpty());
    EXPECT_EQ(Bytes(blocker), "b");
}

TEST_F(FundBookTest, AFileChangedByAnotherProgramIsKeptAside) {
    ASSERT_TRUE(WriteKeptFile(path, std::string("资金\r\n2024-03-01\t800\t无\r\n")));
    FundBook& b = Open();
    QSignalSpy aside(&b, &FundBook::keptAside);
    const std::string outside = "资金\r\n2024-03-01\t800\t无\r\n2024-03-02\t900\t另一台电脑\r\n";
    // Written after Open(), so the book still holds only the 2024-03-01 record and its next save
    // meets bytes it did not read.
    ASSERT_TRUE(WriteKeptFile(path, outside));
    b.AddRecord("2024-03-05", 1000, "加仓");
    EXPECT_TRUE(b.Save());
    RunEventsFor(50);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(Bytes(aside[0][0].toString()).toStdString(), outside);
    // The book's own records win and nothing is merged: the outside 2024-03-02 line is found only
    // in the file kept aside.
    EXPECT_EQ(Bytes(path), "资金\r\n2024-03-01\t800\t无\r\n2024-03-05\t1000\t加仓\r\n");
}

}  // namespace
}  // namespace tolvane::test
