// The user's kept files: missing, read, or there but unreadable (and then
// never written over); written a moment after a change, on a thread of its own.
#include "core/storage/kept_file.h"
#include "tiny_disk.h"
#include "wait.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <string>

namespace tolvane::test {
namespace {

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

TEST(KeptFileTest, ReadTellsMissingFromUnreadable) {
    QTemporaryDir dir;
    using State = KeptFileRead::State;
    struct Case {
        const char* name;
        std::function<bool(const QString&)> make;
        State state;
        std::string bytes;
    } cases[] = {
        {"nothing there", [](const QString&) { return true; }, State::Missing, ""},
        {"a file", [](const QString& p) { return WriteKeptFile(p, std::string("a\r\n")); },
         State::Read, "a\r\n"},
        {"an empty file", [](const QString& p) { return WriteKeptFile(p, std::string()); },
         State::Read, ""},
        {"a folder", [](const QString& p) { return QDir().mkdir(p); }, State::Unreadable, ""},
        {"a link to itself", [](const QString& p) { return QFile::link(p, p); }, State::Unreadable,
         ""},
        {"a link to nothing",
         [&dir](const QString& p) { return QFile::link(dir.filePath("gone"), p); },
         State::Unreadable, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("f%1").arg(n++));
        ASSERT_TRUE(c.make(path));
        const KeptFileRead read = ReadKeptFile(path);
        EXPECT_EQ(read.state, c.state);
        EXPECT_EQ(read.bytes, c.bytes);
        EXPECT_EQ(read.reason.isEmpty(), c.state != State::Unreadable);
    }
}

TEST(KeptFileTest, AFileWithoutReadPermissionIsUnreadable) {
    QTemporaryDir dir;
    const QString path = dir.filePath("pool");
    ASSERT_TRUE(WriteKeptFile(path, std::string("x")));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    if (QFile probe(path); probe.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "this user reads every file (root)";
    EXPECT_EQ(ReadKeptFile(path).state, KeptFileRead::State::Unreadable);
}

TEST(KeptFileTest, ChangesAreWrittenWithinTheDelayAndAnEmptyContentRemovesTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("pool");
    std::optional<std::string> content = std::string("one\r\n");
    KeptFile file(path, 50);
    file.setContent([&] { return content; });
    file.Changed();
    ASSERT_TRUE(WaitUntil([&] { return Bytes(path) == "one\r\n"; }));
    // Changes made before the write starts go out together, the newest winning.
    content = "two\r\n";
    file.Changed();
    content = "three\r\n";
    file.Changed();
    ASSERT_TRUE(WaitUntil([&] { return Bytes(path) == "three\r\n"; }));
    content.reset();
    file.Changed();
    ASSERT_TRUE(WaitUntil([&] { return !QFileInfo::exists(path); }));
}

TEST(KeptFileTest, FlushWritesAPendingChangeAtOnce) {
    QTemporaryDir dir;
    const QString path = dir.filePath("fin");
    KeptFile file(path, 60000);
    file.setContent([] { return std::optional<std::string>("title\r\n"); });
    EXPECT_TRUE(file.Flush());  // nothing changed: nothing written
    EXPECT_FALSE(QFileInfo::exists(path));
    file.Changed();
    EXPECT_TRUE(file.Flush());
    EXPECT_EQ(Bytes(path), "title\r\n");
}

TEST(KeptFileTest, AFileThatCouldNotBeReadIsNeverWrittenOrRemoved) {
    QTemporaryDir dir;
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "an empty pool would remove it" : "a change would write it");
        const QString path = dir.filePath(empty ? "a" : "b");
        ASSERT_TRUE(QDir().mkdir(path));
        ASSERT_TRUE(QFile::link(dir.filePath("kept"), path + "/x"));
        KeptFile file(path, 10);
        file.setContent(
            [empty] { return empty ? std::nullopt : std::optional<std::string>("new"); });
        EXPECT_EQ(file.Read().state, KeptFileRead::State::Unreadable);
        EXPECT_TRUE(file.leftAlone());
        file.Changed();
        RunEventsFor(100);
        file.Flush();
        EXPECT_TRUE(QFileInfo(path).isDir());
        EXPECT_TRUE(QFileInfo(path + "/x").isSymLink());
    }
}

TEST(KeptFileTest, AWriteThatFailsKeepsTheOldFileAndSaysSo) {
    QTemporaryDir dir;
    // The folder the file would be in is a file: nothing can be written.
    const QString blocker = dir.filePath("blocker");
    ASSERT_TRUE(WriteKeptFile(blocker, std::string("b")));
    KeptFile file(blocker + "/pool", 10);
    file.setContent([] { return std::optional<std::string>("x"); });
    file.Changed();
    EXPECT_FALSE(file.Flush());
    EXPECT_EQ(Bytes(blocker), "b");
}

// On a full or read-only disk the user's file stays as it was, whole, and
// the failure is told once a run however often it happens.
TEST(KeptFileTest, AFullOrReadOnlyDiskKeepsThePoolWholeAndTellsOnce) {
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "full");
        TinyDisk disk(64);
        if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
        const QString path = disk.FilePath("pool");
        const std::string pool = "600000\t浦发银行\r\n300750\t宁德时代\r\n";
        ASSERT_TRUE(WriteKeptFile(path, pool));
        std::string content = pool;
        KeptFile file(path, 10);
        file.setContent([&] { return std::optional<std::string>(content); });
        ASSERT_EQ(file.Read().state, KeptFileRead::State::Read);
        QSignalSpy failed(&file, &KeptFile::writeFailed);
        ASSERT_TRUE(readOnly ? disk.MakeReadOnly() : disk.Fill(0));
        for (const char* added : {"000001\t平安银行\r\n", "600519\t贵州茅台\r\n"}) {
            content += added;
            file.Changed();
            EXPECT_FALSE(file.Flush());
            RunEventsFor(50);  // the writer's own report arrives too
        }
        EXPECT_EQ(Bytes(path), QByteArray::fromStdString(pool));
        ASSERT_EQ(failed.size(), 1);
        EXPECT_FALSE(failed[0][0].toString().isEmpty());
        // With room again the next change is written.
        if (!readOnly) {
            disk.Empty();
            content += "688981\t中芯国际\r\n";
            file.Changed();
            EXPECT_TRUE(file.Flush());
            EXPECT_EQ(Bytes(path), QByteArray::fromStdString(content));
        }
    }
}

// Another program replaces the file while the program runs (a sync tool, an
// editor): with nothing changed here, it stays as that program left it; with
// changes on both sides, neither is lost.
TEST(KeptFileTest, AFileChangedByAnotherProgramIsNeverJustWrittenOver) {
    struct Case {
        const char* name;
        bool changedHere;
        bool sameAsOutside;  // the change here makes the file what the other program wrote
    } cases[] = {
        {"only outside", false, false},
        {"both", true, false},
        {"both, to the same", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("fin");
        ASSERT_TRUE(WriteKeptFile(path, std::string("资金\r\n2024-03-01\t800\t无\r\n")));
        std::string content = "资金\r\n2024-03-01\t800\t无\r\n";
        KeptFile file(path, 10);
        file.setContent([&] { return std::optional<std::string>(content); });
        ASSERT_EQ(file.Read().state, KeptFileRead::State::Read);
        QSignalSpy aside(&file, &KeptFile::keptAside);
        const std::string outside =
            "资金\r\n2024-03-01\t800\t无\r\n2024-03-02\t900\t另一台电脑\r\n";
        ASSERT_TRUE(WriteKeptFile(path, outside));
        if (c.changedHere) {
            content = c.sameAsOutside ? outside : content + "2024-03-05\t1000\t加仓\r\n";
            file.Changed();
        }
        EXPECT_TRUE(file.Flush());  // what the program does when it ends
        RunEventsFor(50);
        const QStringList beside = QDir(dir.path()).entryList({"fin.*"}, QDir::Files, QDir::Name);
        if (!c.changedHere || c.sameAsOutside) {
            EXPECT_EQ(Bytes(path), QByteArray::fromStdString(outside));
            EXPECT_TRUE(beside.isEmpty()) << beside.join(' ').toStdString();
            EXPECT_EQ(aside.size(), 0);
            continue;
        }
        EXPECT_EQ(Bytes(path), QByteArray::fromStdString(content));
        ASSERT_EQ(beside.size(), 1);
        EXPECT_TRUE(QRegularExpression("^fin\\.\\d{8}-\\d{6}$").match(beside[0]).hasMatch())
            << beside[0].toStdString();
        EXPECT_EQ(Bytes(dir.filePath(beside[0])), QByteArray::fromStdString(outside));
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(aside[0][0].toString(), dir.filePath(beside[0]));
        // Written by this program since: a later change is an ordinary write.
        content += "2024-03-06\t1100\t无\r\n";
        file.Changed();
        EXPECT_TRUE(file.Flush());
        EXPECT_EQ(QDir(dir.path()).entryList({"fin.*"}, QDir::Files).size(), 1);
        EXPECT_EQ(aside.size(), 1);
    }
}

}  // namespace
}  // namespace tolvane::test
