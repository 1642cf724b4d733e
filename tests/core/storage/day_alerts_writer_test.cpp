// Day files written on the writer's own thread: in the order asked, the
// latest request for a day winning, everything on disk after Flush.
#include "core/storage/day_alerts_writer.h"
#include "core/storage/day_alerts_file.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace tolvane::test {
namespace {

TEST(DayAlertsWriterTest, FlushLeavesEveryRequestOnDisk) {
    QTemporaryDir dir;
    DayAlertsWriter writer(dir.path());
    std::string log;
    for (int i = 0; i < 200; ++i) {
        log += "{\"n\":\"" + std::to_string(i) + "\"}\n";
        writer.Save("20261215", log);
    }
    writer.Save("20261216", "next\n");
    EXPECT_TRUE(writer.Flush());
    EXPECT_EQ(ReadDayAlerts("20261215", dir.path()), log);  // the latest of the 200
    EXPECT_EQ(ReadDayAlerts("20261216", dir.path()), "next\n");
}

TEST(DayAlertsWriterTest, AnEmptyLogRemovesTheDaysFile) {
    QTemporaryDir dir;
    DayAlertsWriter writer(dir.path());
    writer.Save("20261215", "a\n");
    ASSERT_TRUE(writer.Flush());
    ASSERT_TRUE(QFile::exists(DayFilePath("20261215", dir.path())));
    writer.Save("20261215", "");
    EXPECT_TRUE(writer.Flush());
    EXPECT_FALSE(QFile::exists(DayFilePath("20261215", dir.path())));
}

TEST(DayAlertsWriterTest, AFailedWriteIsReportedOnce) {
    QTemporaryDir dir;
    // "dat" is a plain file: no day file can be made under it, even by root.
    QFile blocker(dir.filePath("dat"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DayAlertsWriter writer(dir.filePath("dat"));
    writer.Save("20261215", "a\n");
    EXPECT_FALSE(writer.Flush());
    EXPECT_TRUE(writer.Flush());  // nothing new was asked since
}

TEST(DayAlertsWriterTest, EndingWritesWhatWasAsked) {
    QTemporaryDir dir;
    std::string day;  // a few megabytes of alert-like lines
    for (int i = 0; i < 100000; ++i) day += "{\"co\":\"" + std::to_string(i * 7919) + "\"}\n";
    {
        DayAlertsWriter writer(dir.path());
        writer.Save("20261215", day);
    }
    EXPECT_EQ(ReadDayAlerts("20261215", dir.path()), day);
}

}  // namespace
}  // namespace tolvane::test
