// Exporting the day's alerts from the command line: a day (or today) to a
// file or to standard output, every day into a folder, clear errors; the
// files' modes.
#include "core/alerts/alert_export.h"
#include "core/platform/clock.h"
#include "core/storage/day_alerts_file.h"
#include "core/wire/json_text.h"
#include "core_state.h"
#include "export_sample.h"
#include "tiny_disk.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sstream>

#include <sys/stat.h>

namespace tolvane::test {
namespace {

class ExportCommandTest : public ::testing::Test {
protected:
    void SetUp() override { ResetCoreState(); }
    void TearDown() override { ResetCoreState(); }

    QTemporaryDir home;
};

struct ExportRun {
    int code;
    std::string out, err;
};

// The process's file-creation mask for one test, the old one put back after.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_previous); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_previous;
};

// A file's permission bits in octal ("644"), or "(missing)".
std::string ModeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return "(missing)";
    return QString::number(info.st_mode & 07777, 8).toStdString();
}

ExportRun Export(const QStringList& args) {
    std::ostringstream out, err;
    const int code = RunExportCommand(QStringList{"tolvane"} + args, out, err);
    return {code, out.str(), err.str()};
}

TEST_F(ExportCommandTest, TheExportCommandWritesADayOrEveryDayAsCsv) {
    ASSERT_EQ(WriteDayAlerts("20261214", kExportAlert, home.filePath("dat")),
              DaySaveResult::Written);
    ASSERT_EQ(WriteDayAlerts("20261215", kExportAlert + kExportAlert, home.filePath("dat")),
              DaySaveResult::Written);
    const QString dat = home.filePath("dat");

    ExportRun run = Export({"--export-alerts", "20261214", "--dat", dat});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, kCsvHeader + ExportRow("2026-12-14"));
    EXPECT_TRUE(run.err.empty());

    const QString file = home.filePath("one.csv");
    run = Export({"--export-alerts=20261215", "--out", file, "--dat", dat});
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(ExportedBytes(file).toStdString(),
              kCsvHeader + ExportRow("2026-12-15") + ExportRow("2026-12-15"));

    // The working folder's "dat" when no --dat is given.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(home.path()));
    run = Export({"--export-alerts", "20261214"});
    QDir::setCurrent(previous);
    EXPECT_EQ(run.out, kCsvHeader + ExportRow("2026-12-14"));

    const QString folder = home.filePath("exports/all");
    QFile junk(QDir(dat).filePath("notes.txt"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.close();
    run = Export({"--export-alerts", "all", "--out", folder, "--dat", dat});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(QDir(folder).entryList(QDir::Files),
              QStringList({"预警20261214.csv", "预警20261215.csv"}));
    EXPECT_EQ(ExportedBytes(QDir(folder).filePath("预警20261214.csv")).toStdString(),
              kCsvHeader + ExportRow("2026-12-14"));

    // A workbook for an .xlsx name: one day, or every day in one file.
    for (const char* day : {"20261214", "all"}) {
        SCOPED_TRACE(day);
        const QString book = home.filePath(QStringLiteral("%1.xlsx").arg(day));
        run = Export({"--export-alerts", day, "--out", book, "--dat", dat});
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_TRUE(ExportedBytes(book).startsWith("PK"));  // a zip, as every .xlsx
    }
}

TEST_F(ExportCommandTest, TheExportCommandSaysWhatIsWrong) {
    const QString dat = home.filePath("dat");
    ASSERT_TRUE(QDir().mkpath(dat));
    QFile damaged(QDir(dat).filePath("20261213"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a container");
    damaged.close();
    struct Case {
        QStringList args;
        int code;
        const char* says;
    } cases[] = {
        {{"--export-alerts", "20261201", "--dat", dat}, 1, "no alert file"},
        {{"--export-alerts", "20261213", "--dat", dat}, 1, "cannot be read"},
        {{"--export-alerts", "2026121", "--dat", dat}, 2, "YYYYMMDD, today or all"},
        {{"--export-alerts", "Today", "--dat", dat}, 2, "YYYYMMDD, today or all"},
        {{"--export-alerts", "all", "--dat", dat}, 2, "needs --out"},
        {{"--export-alerts", "all", "--out", home.filePath("all"), "--dat", home.filePath("none")},
         1,
         "no day files"},
        {{"--export-alerts", "20261213", "--bogus"}, 2, "unknown argument"},
        {{"--export-alerts", "20261213", "--out", home.filePath("no/such/dir/x.csv"), "--dat", dat},
         1,
         "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ExportRun run = Export(c.args);
        EXPECT_EQ(run.code, c.code);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
    // A day that is there, to a place that cannot be written.
    ASSERT_EQ(WriteDayAlerts("20261214", kExportAlert, home.filePath("dat")),
              DaySaveResult::Written);
    const ExportRun run = Export(
        {"--export-alerts", "20261214", "--out", home.filePath("no/such/dir/x.csv"), "--dat", dat});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("cannot write"), std::string::npos);
}

// "today" is the day the rest of the program takes for today (here the
// date override): the day file the running client writes.
TEST_F(ExportCommandTest, TodayIsTheDayTheProgramTakesForToday) {
    const QString dat = home.filePath("dat");
    ASSERT_EQ(WriteDayAlerts("20261214", kExportAlert, dat), DaySaveResult::Written);
    ASSERT_EQ(WriteDayAlerts("20261215", kExportAlert + kExportAlert, dat), DaySaveResult::Written);
    const QString file = home.filePath("today.csv");
    struct Case {
        const char* today;
        QStringList args;
        int code;
        std::string out;      // on standard output
        std::string written;  // in `file` afterwards, "(missing)" when none
        std::string says;     // in the error output
    } cases[] = {
        {"20261214",
         {"--export-alerts", "today", "--dat", dat},
         0,
         kCsvHeader + ExportRow("2026-12-14"),
         "(missing)",
         ""},
        {"20261215",
         {"--export-alerts=today", "--out", file, "--dat", dat},
         0,
         "",
         kCsvHeader + ExportRow("2026-12-15") + ExportRow("2026-12-15"),
         ""},
        {"20261216",
         {"--export-alerts", "today", "--dat", dat},
         1,
         "",
         "(missing)",
         "no alert file " + QDir::toNativeSeparators(QDir(dat).filePath("20261216")).toStdString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today);
        QFile::remove(file);
        SetTodayOverride(std::string(c.today));
        const ExportRun run = Export(c.args);
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(ExportedBytes(file).toStdString(), c.written);
    }
}

// A workbook and a CSV are made as any new file is, with the mode the umask
// leaves, and a file written over keeps the mode the user gave it.
TEST_F(ExportCommandTest, BothFormatsTakeTheirModeFromTheUmaskOrTheFileTheyReplace) {
    struct Case {
        mode_t umask;
        const char* created;
    } cases[] = {{022, "644"}, {077, "600"}, {002, "664"}};
    for (const Case& c : cases) {
        for (const char* suffix : {".csv", ".xlsx"}) {
            const QString path = home.filePath(
                QStringLiteral("%1%2").arg(int(c.umask), 3, 8, QLatin1Char('0')).arg(suffix));
            SCOPED_TRACE(path.toStdString());
            const ScopedUmask mask(c.umask);
            QString error;
            ASSERT_TRUE(WriteDayExport(path, "20261215", kExportAlert, &error))
                << error.toStdString();
            EXPECT_EQ(ModeOf(path), c.created);
            ASSERT_TRUE(QFile::setPermissions(
                path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
            ASSERT_TRUE(WriteDayExport(path, "20261215", kExportAlert, &error))
                << error.toStdString();
            EXPECT_EQ(ModeOf(path), "640");
        }
    }
}

// A disk too full for the export: the command says so and ends with 1, and
// leaves no cut or empty file (nor a temporary) where the export was to go;
// a file of that name already there stays as it was.
TEST_F(ExportCommandTest, AFullDiskEndsTheExportWithAnErrorAndNoFile) {
    TinyDisk disk(64);
    if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
    std::string log;
    for (int i = 0; i < 40; ++i) log += kExportAlert;
    ASSERT_EQ(WriteDayAlerts("20261215", log, home.filePath("dat")), DaySaveResult::Written);
    const QString earlier = disk.FilePath("earlier.csv");
    QFile old(earlier);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an earlier export");
    old.close();
    ASSERT_TRUE(disk.Fill(0));
    for (const QString& name :
         {QStringLiteral("day.csv"), QStringLiteral("day.xlsx"), QStringLiteral("earlier.csv")}) {
        SCOPED_TRACE(name.toStdString());
        const ExportRun run = Export({"--export-alerts", "20261215", "--out", disk.FilePath(name),
                                      "--dat", home.filePath("dat")});
        EXPECT_EQ(run.code, 1);
        EXPECT_FALSE(run.err.empty());
    }
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({".filler", "earlier.csv"}));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "an earlier export");
}

}  // namespace
}  // namespace tolvane::test
