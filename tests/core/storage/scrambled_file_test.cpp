/*
 * Checks the file format that holds compressed, scrambled content: what is written reads back the
 * same, and a missing, damaged or overly inflating file reads as an empty string. The tests go
 * through the write and read calls, and use raw access to the bytes where they need to damage a
 * file or look at its header. Since scrambling is its own inverse, ScrambleBytes also serves to
 * uncover the zlib stream inside.
 */
#include "core/storage/scrambled_file.h"
#include "core/wire/scramble.h"

#include <gtest/gtest.h>
#include <zlib.h>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <random>
#include <string>
#include <vector>

namespace tolvane::test {
namespace {

class ScrambledFileTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the name "f" can be used again without
    // meeting another test's file.
    QTemporaryDir dir;
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // EXPECT and not ASSERT, which returns without a value and so compiles only in void functions.
    static QByteArray ReadRaw(const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    static void WriteRaw(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
};

// The same length and seed give the same text, so a failure can be repeated. In each run of seven,
// three places hold letters and four hold random bytes: places 7, 8 and 9 are "cde", 10 to 13 are
// random.
std::string RandomText(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    // Mixed text: compressible runs and random bytes, all 256 values present.
    for (std::size_t i = 0; i < n; ++i) s[i] = (i % 7 < 3) ? char('a' + i % 5) : char(rng() & 0xFF);
    return s;
}

TEST_F(ScrambledFileTest, RoundTripsContentOfManySizes) {
    for (std::size_t n : {std::size_t(1), std::size_t(5), std::size_t(300), std::size_t(400000)}) {
        SCOPED_TRACE(n);
        const std::string content = RandomText(n, unsigned(n));
        ASSERT_TRUE(WriteScrambledFile(Path("f"), content));
        EXPECT_EQ(ReadScrambledFile(Path("f")), content);
    }
}

TEST_F(ScrambledFileTest, SecondWriteReplacesTheFirstCompletely) {
    ASSERT_TRUE(WriteScrambledFile(Path("f"), RandomText(50000, 1)));
    ASSERT_TRUE(WriteScrambledFile(Path("f"), std::string("short")));
    EXPECT_EQ(ReadScrambledFile(Path("f")), "short");
}

TEST_F(ScrambledFileTest, MissingPathReadsAsNothingAndCreatesNoFile) {
    EXPECT_EQ(ReadScrambledFile(Path("absent")), "");
    EXPECT_FALSE(QFileInfo::exists(Path("absent")));
}

TEST_F(ScrambledFileTest, DamagedFilesReadAsNothing) {
    const std::string content = "{\"type\":\"stock\",\"co\":\"600000\"}\n";
    ASSERT_TRUE(WriteScrambledFile(Path("f"), content));
    const QByteArray good = ReadRaw(Path("f"));

    // A zlib stream ends in a four-byte checksum, so even the loss of the last byte must be
    // noticed.
    QByteArray truncated = good.left(good.size() - 1);
    QByteArray firstByteChanged = good;
    firstByteChanged[0] = char(firstByteChanged[0] ^ 0x01);
    QByteArray plainZlib = good;  // an unscrambled zlib stream is not a container
    ScrambleBytes(plainZlib.data(), std::size_t(plainZlib.size()));

    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"truncated by one byte", truncated},       {"first byte changed", firstByteChanged},
        {"plain zlib stream", plainZlib},           {"empty file", QByteArray()},
        {"text file", QByteArray("hello world\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteRaw(Path("bad"), c.bytes);
        EXPECT_EQ(ReadScrambledFile(Path("bad")), "");
    }
}

TEST_F(ScrambledFileTest, ContentBeyondHundredTimesTheFileReadsAsNothing) {
    // Zeros compress about 1000:1, so this file inflates far beyond 100x.
    const std::string bomb(2000000, '\0');
    ASSERT_TRUE(WriteScrambledFile(Path("bomb"), bomb));
    const qint64 fileSize = QFileInfo(Path("bomb")).size();
    // Makes sure the file really is past the bound, or the empty result below would prove nothing:
    // 2,000,000 bytes need a file under 20,000.
    ASSERT_GT(qint64(bomb.size()), fileSize * 100);
    EXPECT_TRUE(ReadScrambledFile(Path("bomb")).empty());

    // Highly compressible content that stays inside the bound still reads.
    std::string fits = RandomText(20000, 4);
    // The content is now 50,000 bytes, so the file must be larger than 500. The random places of
    // the first part, about 11,400 bytes, hardly compress and keep it well above that.
    fits.append(std::size_t(30000), 'x');
    ASSERT_TRUE(WriteScrambledFile(Path("fits"), fits));
    ASSERT_LT(qint64(fits.size()), QFileInfo(Path("fits")).size() * 100);
    EXPECT_TRUE(ReadScrambledFile(Path("fits")) == fits);
}

TEST_F(ScrambledFileTest, UnscrambledFileStartsWithAZlibHeader) {
    ASSERT_TRUE(WriteScrambledFile(Path("f"), RandomText(1000, 3)));
    QByteArray raw = ReadRaw(Path("f"));
    ASSERT_GE(raw.size(), 2);
    // The raw file is not a zlib stream as it stands...
    const unsigned rawCmf = std::uint8_t(raw[0]), rawFlg = std::uint8_t(raw[1]);
    // A zlib header has 8 in the low four bits of its first byte, and its two bytes read as one
    // big-endian number divide by 31: 0x78 0x9C is 30876, or 31 times 996. The casts to unsigned
    // matter, as a plain char may be negative from 0x80 up.
    EXPECT_FALSE((rawCmf & 0x0F) == 8 && (rawCmf * 256 + rawFlg) % 31 == 0);
    // ...but its first two bytes unscrambled are a valid zlib header.
    ScrambleBytes(raw.data(), 2);
    const unsigned cmf = std::uint8_t(raw[0]), flg = std::uint8_t(raw[1]);
    EXPECT_EQ(cmf & 0x0F, 8u);  // deflate
    EXPECT_EQ((cmf * 256 + flg) % 31, 0u);
}

TEST(ScrambleBytesTest, TwiceRestoresAndKeyRestartsPerBuffer) {
    std::string original = RandomText(101, 9);
    std::string once = original;
    ScrambleBytes(once.data(), once.size());
    EXPECT_NE(once, original);
    std::string twice = once;
    ScrambleBytes(twice.data(), twice.size());
    EXPECT_EQ(twice, original);

    // Two halves scrambled separately match the whole only when the first
    // half's length is a multiple of 3.
    for (std::size_t split : {std::size_t(30), std::size_t(31)}) {
        // The key has a period of three bytes and starts afresh in each call. Split at 30, the
        // second half begins where the whole would also be at the key's start; split at 31, the
        // whole is one step into the key while the second half is back at its start. Code that
        // scrambles in pieces must therefore cut at multiples of 3.
        std::string halves = original;
        ScrambleBytes(halves.data(), split);
        ScrambleBytes(halves.data() + split, halves.size() - split);
        EXPECT_EQ(halves == once, split % 3 == 0) << split;
    }
}

}  // namespace
}  // namespace tolvane::test
