/*
 * Checks that a day's log of alert lines comes back as it was stored, in one file per day, and
 * that the catalogue is cached as compact JSON text. The file tests work in temporary folders and
 * mostly read back what the matching write call stored; one puts GBK bytes under the day file's
 * path to see them converted on reading. The line helpers work on text alone and count a line only
 * once its line feed is there.
 */
#include "core/storage/catalogue_cache.h"
#include "core/storage/data_folder.h"
#include "core/storage/day_alerts_file.h"
#include "core/storage/scrambled_file.h"
#include "core/wire/json_text.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tolvane::test {
namespace {

const std::string kThree =
    "{\"co\":\"600000\",\"type\":\"stock\"}\n"
    "{\"co\":\"000001\",\"type\":\"stock\"}\n"
    "{\"co\":\"300750\",\"type\":\"stock\"}\n";

TEST(DayAlertsTest, LogSurvivesARestartOnTheSameDay) {
    QTemporaryDir dir;
    ASSERT_EQ(WriteDayAlerts("20261215", kThree, dir.path()), DaySaveResult::Written);
    const std::string back = ReadDayAlerts("20261215", dir.path());
    EXPECT_EQ(back, kThree);
    const auto lines = CompleteLines(back);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "{\"co\":\"600000\",\"type\":\"stock\"}");
    EXPECT_EQ(lines[2], "{\"co\":\"300750\",\"type\":\"stock\"}");
}

TEST(DayAlertsTest, EmptyLogDeletesTheDaysFileOnly) {
    QTemporaryDir dir;
    ASSERT_EQ(WriteDayAlerts("20261214", kThree, dir.path()), DaySaveResult::Written);
    ASSERT_EQ(WriteDayAlerts("20261215", kThree, dir.path()), DaySaveResult::Written);
    // An empty log is a request to remove the file, so the result is Deleted and not Written.
    EXPECT_EQ(WriteDayAlerts("20261215", "", dir.path()), DaySaveResult::Deleted);
    EXPECT_FALSE(QFile::exists(DayFilePath("20261215", dir.path())));
    EXPECT_EQ(ReadDayAlerts("20261214", dir.path()), kThree);  // earlier days untouched
}

TEST(DayAlertsTest, EachDayHasItsOwnFile) {
    QTemporaryDir dir;
    ASSERT_EQ(WriteDayAlerts("20261215", "old\n", dir.path()), DaySaveResult::Written);
    ASSERT_EQ(WriteDayAlerts("20261216", kThree, dir.path()), DaySaveResult::Written);
    EXPECT_EQ(ReadDayAlerts("20261215", dir.path()), "old\n");
    EXPECT_EQ(ReadDayAlerts("20261216", dir.path()), kThree);
}

TEST(DayAlertsTest, MissingDatFolderIsCreated) {
    QTemporaryDir dir;
    const QString dat = dir.filePath("dat");
    ASSERT_FALSE(QDir(dat).exists());
    EXPECT_EQ(WriteDayAlerts("20261215", kThree, dat), DaySaveResult::Written);
    EXPECT_EQ(ReadDayAlerts("20261215", dat), kThree);
    EXPECT_TRUE(QFile::exists(dat + "/20261215"));
}

// Text after the last line feed is an unfinished line and is left out: "a\nb\npartial" gives a and
// b. Empty lines do count, so "\n\na\n" gives three.
TEST(DayAlertsTest, CompleteLinesTable) {
    struct Case {
        std::string log;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"no line feed", {}},
        {"a\nb\n", {"a", "b"}},
        {"a\nb\npartial", {"a", "b"}},
        {"\n\na\n", {"", "", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        const auto got = CompleteLines(c.log);
        ASSERT_EQ(got.size(), c.lines.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], c.lines[i]);
    }
}

TEST(DayAlertsTest, KeepNewestLinesDropsTheOldestWholeLines) {
    struct Case {
        std::string log;
        std::size_t max;
        std::string kept;
        std::size_t remaining;
    } cases[] = {
        {"a\nb\nc\n", 5, "a\nb\nc\n", 3},
        {"a\nb\nc\n", 3, "a\nb\nc\n", 3},
        {"a\nb\nc\n", 2, "b\nc\n", 2},
        {"a\nb\nc\npart", 1, "c\npart", 1},
        {"a\nb\n", 0, "", 0},
        {"", 3, "", 0},
    };
    // Not const, because KeepNewestLines cuts the log in place and returns how many complete lines
    // stay. With "a\nb\nc\npart" and a limit of 1, the two oldest lines go and "c\npart" is left:
    // the unfinished tail is kept but not counted. The trace is built before the cut, so a failure
    // shows the input.
    for (Case& c : cases) {
        SCOPED_TRACE(c.log + " max " + std::to_string(c.max));
        EXPECT_EQ(KeepNewestLines(c.log, c.max), c.remaining);
        EXPECT_EQ(c.log, c.kept);
    }
}

TEST(CatalogueCacheTest, StoresCompactTextAndReadsItBack) {
    QTemporaryDir base;
    const QString cfg = SetupDataFolder(base.path()).cfgFile;
    EXPECT_FALSE(CatalogueCacheExists(cfg));
    ASSERT_TRUE(StoreCatalogue(cfg, Json::Value(Json::arrayValue)));
    EXPECT_TRUE(CatalogueCacheExists(cfg));
    EXPECT_EQ(ReadCatalogueCache(cfg), "[]\n");

    Json::Value entry;
    entry["tp"] = "1";
    entry["name"] = "涨速";
    entry["idx"] = 7;
    Json::Value arr(Json::arrayValue);
    arr.append(entry);
    ASSERT_TRUE(StoreCatalogue(cfg, arr));
    // JsonCpp keeps an object's members sorted by key, so tp, name and idx come out as idx, name,
    // tp whatever order they were set in. The Chinese name stays as UTF-8 text, not as escapes.
    EXPECT_EQ(ReadCatalogueCache(cfg), "[{\"idx\":7,\"name\":\"涨速\",\"tp\":\"1\"}]\n");
    ASSERT_TRUE(StoreCatalogue(cfg, Json::Value()));  // a catalogue message without "arrAlarms"
    EXPECT_EQ(ReadCatalogueCache(cfg), "null\n");
    // Without a place, nothing is kept and nothing is found.
    EXPECT_FALSE(StoreCatalogue(QString(), arr));
    EXPECT_FALSE(CatalogueCacheExists(QString()));
    EXPECT_EQ(ReadCatalogueCache(QString()), "");
}

}  // namespace
}  // namespace tolvane::test

namespace tolvane::test {
namespace {

TEST(DayAlertsTest, ADayFileFromAChineseWindowsInstallationReadsAsUtf8) {
    QTemporaryDir dir;
    // {"na":"浦发银行"} in GBK, as a Windows copy kept it.
    const std::string gbk = "{\"na\":\"\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0\"}\n";
    // Written past WriteDayAlerts so that exactly these bytes are stored. The pair C6 D6 cannot
    // occur in UTF-8, so the text can be told from a UTF-8 log; its four characters grow from 8
    // bytes to 12 on reading.
    ASSERT_TRUE(WriteScrambledFile(DayFilePath("20261215", dir.path()), gbk));
    EXPECT_EQ(ReadDayAlerts("20261215", dir.path()), "{\"na\":\"浦发银行\"}\n");
}

}  // namespace
}  // namespace tolvane::test
