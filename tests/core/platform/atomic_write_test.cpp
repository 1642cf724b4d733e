// A file written in one piece is the old one or the new one, never a cut
// one, on a disk that is full or read-only; the failure is reported.
#include "core/platform/atomic_write.h"
#include "tiny_disk.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include <string>

namespace tolvane::test {
namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no file)");
}

TEST(AtomicWriteTest, AFullOrReadOnlyDiskKeepsTheOldFileWholeAndSaysSo) {
    struct Case {
        const char* name;
        int oldBytes, newBytes;
        qint64 leftFree;  // -1: the disk turns read-only
    } cases[] = {
        // Under the save file's 16 KiB buffer: written only inside its commit.
        {"full, a small file", 42, 3000, 0},
        {"full, a pool of 10 KiB over one of 10 KiB", 10690, 11000, 0},
        {"4 KiB left, 10 KiB to write", 4000, 10240, 4096},
        {"4 KiB left, 40 KiB to write", 4000, 40960, 4096},
        {"read-only", 165, 200, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TinyDisk disk(64);
        if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
        const QString path = disk.FilePath(QStringLiteral("pool"));
        const std::string old(std::size_t(c.oldBytes), 'o');
        ASSERT_TRUE(WriteFileAtomically(path, old));
        if (c.leftFree < 0) {
            ASSERT_TRUE(disk.MakeReadOnly());
        } else {
            ASSERT_TRUE(disk.Fill(c.leftFree));
        }
        QString error;
        EXPECT_FALSE(WriteFileAtomically(path, std::string(std::size_t(c.newBytes), 'n'), &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(ReadAll(path), QByteArray::fromStdString(old));
        // No temporary is left behind.
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                  c.leftFree < 0 ? QStringList{"pool"} : QStringList({".filler", "pool"}));
    }
}

TEST(AtomicWriteTest, WithRoomTheNewFileReplacesTheOld) {
    TinyDisk disk(64);
    if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
    const QString path = disk.FilePath(QStringLiteral("fin"));
    ASSERT_TRUE(WriteFileAtomically(path, "old"));
    ASSERT_TRUE(disk.Fill(20000));
    QString error;
    EXPECT_TRUE(WriteFileAtomically(path, std::string(10000, 'n'), &error)) << error.toStdString();
    EXPECT_EQ(ReadAll(path), QByteArray(10000, 'n'));
    // A folder that is not there: refused, nothing made.
    EXPECT_FALSE(WriteFileAtomically(disk.FilePath(QStringLiteral("no/such/folder")), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace tolvane::test
