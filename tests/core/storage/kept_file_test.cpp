// The user's kept files: missing, read, or there but unreadable (and then
// never written over); written a moment after a change, on a thread of its own.
#include "core/storage/kept_file.h"
#include "wait.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

}  // namespace
}  // namespace tolvane::test
