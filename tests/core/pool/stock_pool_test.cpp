// The stock pool with its file: what is read, what each command changes and
// tells, and what reaches the file (when, and when never).
#include "core/pool/stock_pool.h"
#include "core/storage/kept_file.h"
#include "unreadable_file.h"
#include "wait.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>

namespace tolvane::test {
namespace {

class StockPoolTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // A pool of the file at `path` (the fixture's "pool" by default), read.
    StockPool& Open(const QString& at = QString()) {
        pool.reset();  // its file is written first
        pool = std::make_unique<StockPool>(at.isEmpty() ? path : at);
        added = std::make_unique<QSignalSpy>(pool.get(), &StockPool::rowsAdded);
        removed = std::make_unique<QSignalSpy>(pool.get(), &StockPool::rowRemoved);
        cleared = std::make_unique<QSignalSpy>(pool.get(), &StockPool::cleared);
        unreadable = std::make_unique<QSignalSpy>(pool.get(), &StockPool::fileUnreadable);
        surplus = std::make_unique<QSignalSpy>(pool.get(), &StockPool::surplusFound);
        loaded = pool->Load();
        return *pool;
    }

    static QByteArray Bytes(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    static QString Code(int i) { return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')); }
    // A file with three stocks past the pool's bound: "000000\t名" to "005002\t名".
    static std::string Overfull() {
        std::string file;
        for (int i = 0; i < kMaxPoolRows + 3; ++i) file += (Code(i) + "\t名\r\n").toStdString();
        return file;
    }

    QTemporaryDir dir;
    const QString path = dir.filePath("pool");
    std::unique_ptr<StockPool> pool;
    bool loaded = false;
    std::unique_ptr<QSignalSpy> added, removed, cleared, unreadable, surplus;
};

TEST_F(StockPoolTest, AMissingFileIsAnEmptyPool) {
    StockPool& p = Open();
    EXPECT_TRUE(loaded);
    EXPECT_EQ(p.count(), 0);
    EXPECT_TRUE(p.IsEmpty());
    EXPECT_EQ(p.path(), path);
    EXPECT_EQ(added->size() + surplus->size() + unreadable->size(), 0);
}

TEST_F(StockPoolTest, AFileWithDuplicatesAndEmptyLinesLoadsAsTheListShowsIt) {
    ASSERT_TRUE(WriteKeptFile(path, "600000\tA\n\n600000\tB\n\n000001\tC\n"));
    StockPool& p = Open();
    EXPECT_TRUE(loaded);
    ASSERT_EQ(p.count(), 3);
    EXPECT_EQ(p.text(1), "");
    EXPECT_EQ(p.text(3), "");  // past the end
    EXPECT_EQ(p.rows().PoolText(), "600000\tA\n\n000001\tC\n");
    EXPECT_EQ(added->size(), 1);  // once for the whole file
    EXPECT_EQ(surplus->size(), 0);
    // What was read is not written back.
    RunEventsFor(kKeptFileDelayMs + 100);
    EXPECT_EQ(Bytes(path), "600000\tA\n\n600000\tB\n\n000001\tC\n");
}

TEST_F(StockPoolTest, AddKeepsOneRowPerCodeUpToTheBound) {
    StockPool& p = Open();
    EXPECT_EQ(p.Add("600000\t浦发银行"), PoolRows::AddResult::Added);
    EXPECT_EQ(p.Add("600000\t另一个名字"), PoolRows::AddResult::AlreadyThere);
    EXPECT_EQ(added->size(), 1);
    for (int i = 1; i < kMaxPoolRows; ++i) ASSERT_EQ(p.Add(Code(i)), PoolRows::AddResult::Added);
    EXPECT_EQ(p.count(), kMaxPoolRows);
    EXPECT_EQ(p.Add("999999\tX"), PoolRows::AddResult::Full);
    EXPECT_EQ(p.Add("600000\tX"), PoolRows::AddResult::AlreadyThere);
    EXPECT_EQ(p.count(), kMaxPoolRows);
    EXPECT_EQ(added->size(), kMaxPoolRows);  // nothing told for what was refused
    EXPECT_EQ(p.text(0), "600000\t浦发银行");
}

TEST_F(StockPoolTest, RemoveTakesOutOneRowAndTellsWhich) {
    StockPool& p = Open();
    for (const char* r : {"600000\tA", "000001\tB", "300750\tC"}) p.Add(r);
    EXPECT_FALSE(p.Remove(3));
    EXPECT_FALSE(p.Remove(-1));
    EXPECT_EQ(removed->size(), 0);
    EXPECT_TRUE(p.Remove(1));
    ASSERT_EQ(removed->size(), 1);
    EXPECT_EQ(removed->at(0).at(0).toInt(), 1);
    EXPECT_EQ(p.rows().PoolText(), "600000\tA\n300750\tC\n");
    // Its code may come again.
    EXPECT_EQ(p.Add("000001\tB"), PoolRows::AddResult::Added);
}

TEST_F(StockPoolTest, ThePoolSurvivesARestartAndAnEmptyPoolRemovesTheFile) {
    StockPool& p = Open();
    p.Add("600000\t浦发银行");
    p.Add("600000\t另一个名字");
    p.Add("300750\t宁德时代");
    EXPECT_TRUE(p.Save());
    EXPECT_EQ(Bytes(path), QByteArray("600000\t浦发银行\r\n300750\t宁德时代\r\n"));

    StockPool& again = Open();
    ASSERT_EQ(again.count(), 2);
    EXPECT_EQ(again.text(1), "300750\t宁德时代");
    again.Clear();
    EXPECT_EQ(cleared->size(), 1);
    EXPECT_EQ(again.count(), 0);
    EXPECT_TRUE(again.Save());
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(StockPoolTest, EveryChangeReachesTheFileWithinAMoment) {
    StockPool& p = Open();
    p.Add("600000\t浦发银行");
    ASSERT_TRUE(WaitUntil([&] { return Bytes(path) == "600000\t浦发银行\r\n"; }));
    p.Add("000001\t平安银行");
    ASSERT_TRUE(
        WaitUntil([&] { return Bytes(path) == "600000\t浦发银行\r\n000001\t平安银行\r\n"; }));
    p.Remove(0);
    ASSERT_TRUE(WaitUntil([&] { return Bytes(path) == "000001\t平安银行\r\n"; }));
    p.Clear();
    ASSERT_TRUE(WaitUntil([&] { return !QFile::exists(path); }));
}

TEST_F(StockPoolTest, AFileThatCannotBeReadIsToldAndNeverTouched) {
    int n = 0;
    for (const UnreadableFile& c : UnreadableFiles()) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QStringLiteral("pool%1").arg(n++));
        ASSERT_TRUE(c.make(file));
        StockPool& p = Open(file);
        EXPECT_FALSE(loaded);
        ASSERT_EQ(unreadable->size(), 1);
        EXPECT_EQ(unreadable->at(0).at(0).toString(), file);
        EXPECT_FALSE(unreadable->at(0).at(1).toString().isEmpty());  // the reason
        EXPECT_EQ(p.count(), 0);
        // The rest works, but nothing is written over the user's file.
        EXPECT_EQ(p.Add("600000\t浦发银行"), PoolRows::AddResult::Added);
        RunEventsFor(kKeptFileDelayMs + 200);
        EXPECT_FALSE(p.Save());
        p.Clear();
        EXPECT_FALSE(p.Save());
        pool.reset();
        const QFileInfo info(file);
        EXPECT_TRUE(info.isDir() || info.isSymLink());
    }
}

TEST_F(StockPoolTest, RowsPastThePoolsCapacityAreToldAndWrittenBack) {
    const std::string file = Overfull();
    ASSERT_TRUE(WriteKeptFile(path, file));
    StockPool& p = Open();
    ASSERT_EQ(surplus->size(), 1);
    EXPECT_EQ(surplus->at(0).at(0).toInt(), 3);
    EXPECT_EQ(p.surplusCount(), 3);
    EXPECT_EQ(p.count(), kMaxPoolRows);
    // Saved unchanged, then after a row made room for a new stock: the
    // three rows never shown are still there, after the pool's rows.
    EXPECT_TRUE(p.Save());
    EXPECT_EQ(Bytes(path).toStdString(), file);
    p.Remove(0);
    EXPECT_EQ(p.Add("999999\t新"), PoolRows::AddResult::Added);
    EXPECT_TRUE(p.Save());
    const QByteArray saved = Bytes(path);
    EXPECT_TRUE(saved.startsWith("000001\t名\r\n"));
    EXPECT_TRUE(
        saved.endsWith("004999\t名\r\n999999\t新\r\n005000\t名\r\n005001\t名\r\n"
                       "005002\t名\r\n"));
    // Emptying the pool empties the file.
    p.Clear();
    EXPECT_TRUE(p.Save());
    EXPECT_FALSE(QFile::exists(path));
}

// Every shown row removed, the rows past the bound are still the user's
// pool: clearing clears them too, so they do not come back at the next start.
TEST_F(StockPoolTest, ClearingWithOnlyTheRowsPastTheBoundLeftEmptiesTheFile) {
    ASSERT_TRUE(WriteKeptFile(path, Overfull()));
    StockPool& p = Open();
    while (p.count() > 0) p.Remove(p.count() - 1);
    EXPECT_TRUE(p.Save());
    EXPECT_EQ(Bytes(path), "005000\t名\r\n005001\t名\r\n005002\t名\r\n");
    EXPECT_FALSE(p.IsEmpty());
    p.Clear();
    EXPECT_TRUE(p.IsEmpty());
    EXPECT_TRUE(p.Save());
    EXPECT_FALSE(QFile::exists(path));
    StockPool& again = Open();
    EXPECT_EQ(again.count(), 0);
    EXPECT_EQ(again.surplusCount(), 0);
}

TEST_F(StockPoolTest, AFailedWriteIsToldOnceAndTheNextChangeIsTriedAgain) {
    // The folder the file would be in is a file: nothing can be written.
    const QString blocker = dir.filePath("blocker");
    ASSERT_TRUE(WriteKeptFile(blocker, std::string("b")));
    StockPool& p = Open(blocker + "/pool");
    EXPECT_TRUE(loaded);  // nothing there: an empty pool
    QSignalSpy failed(&p, &StockPool::writeFailed);
    p.Add("600000\t浦发银行");
    EXPECT_FALSE(p.Save());
    p.Add("000001\t平安银行");
    EXPECT_FALSE(p.Save());
    RunEventsFor(50);  // the writer's own reports arrive too
    ASSERT_EQ(failed.size(), 1);
    EXPECT_FALSE(failed[0][0].toString().isEmpty());
    EXPECT_EQ(Bytes(blocker), "b");
}

TEST_F(StockPoolTest, AFileChangedByAnotherProgramIsKeptAside) {
    ASSERT_TRUE(WriteKeptFile(path, std::string("600000\tA\r\n")));
    StockPool& p = Open();
    QSignalSpy aside(&p, &StockPool::keptAside);
    ASSERT_TRUE(WriteKeptFile(path, std::string("600000\tA\r\n000001\t另一台电脑\r\n")));
    p.Add("300750\tC");
    EXPECT_TRUE(p.Save());
    RunEventsFor(50);
    ASSERT_EQ(aside.size(), 1);
    const QString asidePath = aside[0][0].toString();
    EXPECT_EQ(Bytes(asidePath), "600000\tA\r\n000001\t另一台电脑\r\n");
    EXPECT_EQ(Bytes(path), "600000\tA\r\n300750\tC\r\n");
}

}  // namespace
}  // namespace tolvane::test
