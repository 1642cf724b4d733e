// The state file: survives a restart, and bad content never crashes the
// server, never stops it from storing again, and is kept aside.
#include "settings_store.h"
#include "client_settings.h"
#include "notify_selection.h"
#include "tiny_disk.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tolvane::test {
namespace {

using namespace tolvane::server;

// Opening with WriteOnly empties an existing file. The file is flushed and closed when it goes out
// of scope, so a caller can read the path straight away.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An unreadable file and an empty one give the same result, so where that matters the caller has
// to check for content itself.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SettingsStoreTest, SettingsSurviveARestart) {
    QTemporaryDir dir;
    const QString path = dir.filePath("state.json");
    {
        // The inner scope ends this store's life before the next one is made, so the settings can
        // only come back through the file.
        SettingsStore store(path);
        EXPECT_EQ(store.Load(), SettingsStore::LoadResult::kMissing);
        ASSERT_TRUE(store.Put("1A2B3C4D", {"<1><21>", 9, 5}));
        ASSERT_TRUE(store.Put("0000000F", {"<44>", 2, 1}));
        ASSERT_TRUE(store.Put("1A2B3C4D", {"<2>", 9, 6}));  // replaces the first
    }
    SettingsStore store(path);
    ASSERT_EQ(store.Load(), SettingsStore::LoadResult::kLoaded);
    EXPECT_EQ(store.size(), 2u);
    EXPECT_EQ(store.Get("1A2B3C4D"), (ClientSettings{"<2>", 9, 6}));
    EXPECT_EQ(store.Get("0000000F"), (ClientSettings{"<44>", 2, 1}));
    EXPECT_EQ(store.Get("FFFFFFFF"), DefaultClientSettings());
}

TEST(SettingsStoreTest, DefaultsAreEveryKindEveryBoardAndTen) {
    const ClientSettings defaults = DefaultClientSettings();
    EXPECT_EQ(defaults.notifys, AllKindsSelection());
    EXPECT_EQ(defaults.market, 15);
    EXPECT_EQ(defaults.notifyCnt, 10);
}

TEST(SettingsStoreTest, CorruptFilesGiveDefaultsAndAreKeptAside) {
    // Valid JSON of the wrong shape counts as corrupt too: an array at the top, clients as an
    // array, or no clients at all. So does an empty file, unlike a missing one. The byte row
    // states its length because it begins with a zero byte, where a plain C string would end.
    const QByteArray contents[] = {
        "{\"clients\":{\"1A2B3C4D\":{\"market\":\"9\"",  // cut short
        "not json at all",
        "[1,2,3]",
        "{\"clients\":[]}",
        "{\"version\":1}",
        QByteArray("\x00\xff\xfe{", 4),
        "",
    };
    for (const QByteArray& content : contents) {
        // A new folder for each row, so the .corrupt file found below can't be left over from the
        // row before.
        QTemporaryDir dir;
        const QString path = dir.filePath("state.json");
        ASSERT_TRUE(WriteFile(path, content));
        SettingsStore store(path);
        EXPECT_EQ(store.Load(), SettingsStore::LoadResult::kCorrupt) << content.toStdString();
        EXPECT_EQ(store.Get("1A2B3C4D"), DefaultClientSettings());
        EXPECT_EQ(ReadFile(path + ".corrupt"), content);
        // Storing still works, and replaces the unreadable file.
        ASSERT_TRUE(store.Put("1A2B3C4D", {"<1>", 1, 1}));
        // Reading through a second store proves that the file itself is whole again, not just the
        // first store's memory.
        SettingsStore reopened(path);
        ASSERT_EQ(reopened.Load(), SettingsStore::LoadResult::kLoaded);
        EXPECT_EQ(reopened.Get("1A2B3C4D"), (ClientSettings{"<1>", 1, 1}));
    }
}

// Damage is contained member by member. AAAAAAAA loses only market 99, which is out of range, and
// keeps <1> and 4; BBBBBBBB keeps only market 2. CCCCCCCC is a number where an object belongs, so
// all its settings are defaults, yet the file as a whole still counts as loaded.
TEST(SettingsStoreTest, ABadMemberFallsBackAloneToItsDefault) {
    QTemporaryDir dir;
    const QString path = dir.filePath("state.json");
    ASSERT_TRUE(
        WriteFile(path,
                  "{\"clients\":{"
                  "\"AAAAAAAA\":{\"notifys\":\"<1>\",\"market\":\"99\",\"notifyCnt\":\"4\"},"
                  "\"BBBBBBBB\":{\"notifys\":\"junk\",\"market\":\"2\",\"notifyCnt\":\"0\"},"
                  "\"CCCCCCCC\":7}}"));
    SettingsStore store(path);
    ASSERT_EQ(store.Load(), SettingsStore::LoadResult::kLoaded);
    const ClientSettings defaults = DefaultClientSettings();
    EXPECT_EQ(store.Get("AAAAAAAA"), (ClientSettings{"<1>", defaults.market, 4}));
    EXPECT_EQ(store.Get("BBBBBBBB"), (ClientSettings{defaults.notifys, 2, defaults.notifyCnt}));
    EXPECT_EQ(store.Get("CCCCCCCC"), defaults);
}

TEST(SettingsStoreTest, AFailedWriteKeepsMemoryAndFileAsTheyWere) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    const QString path = dir.filePath("sub/state.json");
    SettingsStore store(path);
    ASSERT_TRUE(store.Put("1A2B3C4D", {"<1>", 1, 1}));
    const QByteArray before = ReadFile(path);
    // With its folder gone the file can't be written.
    ASSERT_TRUE(QDir(dir.path()).rename("sub", "away"));
    // One known client and one new client: the first must keep its old settings, and the second
    // must not be remembered at all.
    EXPECT_FALSE(store.Put("1A2B3C4D", {"<2>", 2, 2}));
    EXPECT_FALSE(store.Put("0000000F", {"<2>", 2, 2}));
    EXPECT_EQ(store.Get("1A2B3C4D"), (ClientSettings{"<1>", 1, 1}));
    EXPECT_EQ(store.Get("0000000F"), DefaultClientSettings());
    // The folder goes back before the comparison, as ReadFile would return nothing for a path that
    // doesn't exist.
    ASSERT_TRUE(QDir(dir.path()).rename("away", "sub"));
    EXPECT_EQ(ReadFile(path), before);
}

// A full disk: the state file stays whole (it was cut to nothing while the
// server answered that the setting was kept), and the reason is given.
TEST(SettingsStoreTest, AFullDiskKeepsTheFileWholeAndSaysWhy) {
    TinyDisk disk(64);
    // Skipped, not failed, where the small disk can't be mounted.
    if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
    const QString path = disk.FilePath("state.json");
    SettingsStore store(path);
    ASSERT_TRUE(store.Put("1A2B3C4D", {"<1><2>", 7, 3}));
    const QByteArray before = ReadFile(path);
    // Two failed reads would both be empty and compare equal below, so the first must have found
    // something.
    ASSERT_FALSE(before.isEmpty());
    ASSERT_TRUE(disk.Fill(0));
    std::string why;
    EXPECT_FALSE(store.Put("1A2B3C4D", {"<2>", 2, 2}, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(store.Get("1A2B3C4D"), (ClientSettings{"<1><2>", 7, 3}));
    EXPECT_EQ(ReadFile(path), before);
    // A new store reads what a restart would find; the Get above shows only the memory of the old
    // one.
    SettingsStore restarted(path);
    EXPECT_EQ(restarted.Load(), SettingsStore::LoadResult::kLoaded);
    EXPECT_EQ(restarted.Get("1A2B3C4D"), (ClientSettings{"<1><2>", 7, 3}));
}

TEST(SettingsStoreTest, OnlyAChangeIsWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath("state.json");
    SettingsStore store(path);
    ASSERT_TRUE(store.Put("1A2B3C4D", {"<1>", 1, 1}));
    // Gone from the disk: only a write brings the file back.
    ASSERT_TRUE(QFile::remove(path));
    // Putting the same settings again succeeds without a write, which the file's absence proves.
    EXPECT_TRUE(store.Put("1A2B3C4D", {"<1>", 1, 1}));
    EXPECT_FALSE(QFile::exists(path));
    // A difference in the count alone is enough to cause a write.
    EXPECT_TRUE(store.Put("1A2B3C4D", {"<1>", 1, 2}));
    EXPECT_TRUE(QFile::exists(path));
    // A new client is stored even with the defaults: it is not in the file yet.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_TRUE(store.Put("0000000F", DefaultClientSettings()));
    SettingsStore reopened(path);
    ASSERT_EQ(reopened.Load(), SettingsStore::LoadResult::kLoaded);
    // Both clients are there although the file was deleted in between, so a write puts out every
    // client held in memory, not just the one being changed.
    EXPECT_EQ(reopened.size(), 2u);
}

}  // namespace
}  // namespace tolvane::test
