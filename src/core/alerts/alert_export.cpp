/*
 * Turns stored day files into CSV or workbook files, for the command line and for callers that
 * already hold a day's text. RunExportCommand parses the arguments, then either exports one day or
 * walks through all day files of the folder; ReadDay supplies each text, and the path's ending
 * chooses between workbook and CSV. Wrong arguments stop the run before any file is read, while in
 * a run over all days an unreadable one is reported and skipped.
 */
#include "core/alerts/alert_export.h"

#include "core/alerts/alerts_csv.h"
#include "core/alerts/alerts_workbook.h"
#include "core/platform/atomic_write.h"
#include "core/platform/clock.h"
#include "core/platform/text_codec.h"
#include "core/storage/day_alerts_file.h"
#include "core/storage/scrambled_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <ostream>
#include <vector>

namespace tolvane {

namespace {

// Accepts names of exactly eight digits, which is how day files are told from anything else in the
// folder. It checks the shape, not the calendar: 20241399 passes.
const QRegularExpression& DayName() {
    static const QRegularExpression name(QStringLiteral("^\\d{8}$"));
    return name;
}

struct ExportArguments {
    QString day;  // YYYYMMDD or "all" ("today" is taken for its YYYYMMDD)
    QString out;
    QString dat = QStringLiteral("dat");
};

// The value of "--name VALUE" or "--name=VALUE" at i (moving i past it).
bool TakeValue(const QStringList& args, int& i, const QString& name, QString& value) {
    // Matching "--name=" with its equals sign keeps a longer option that merely begins with the
    // same name from being taken for this one.
    const QString& arg = args[i];
    if (arg.startsWith(name + QLatin1Char('='))) {
        value = arg.mid(name.size() + 1);
        return true;
    }
    if (arg != name) return false;
    // An option at the very end has no value and yields an empty text; for the day and the folder
    // ParseArguments then rejects it.
    value = i + 1 < args.size() ? args[++i] : QString();
    return true;
}

bool ParseArguments(const QStringList& args, ExportArguments& parsed, std::ostream& err) {
    // Index 0 is the program's own name. TakeValue may move i on to the value, and the loop then
    // steps past it. An option given twice keeps its last value.
    for (int i = 1; i < args.size(); ++i) {
        if (TakeValue(args, i, QStringLiteral("--export-alerts"), parsed.day) ||
            TakeValue(args, i, QStringLiteral("--out"), parsed.out) ||
            TakeValue(args, i, QStringLiteral("--dat"), parsed.dat)) {
            continue;
        }
        err << "unknown argument: " << args[i].toStdString() << '\n';
        return false;
    }
    // The day the running client writes to, the same date override and all.
    if (parsed.day == QLatin1String("today")) parsed.day = QString::fromStdString(TodayText());
    if (parsed.day != QLatin1String("all") && !DayName().match(parsed.day).hasMatch()) {
        err << "--export-alerts needs a date as YYYYMMDD, today or all\n";
        return false;
    }
    // A single day can go to the output stream, but several files cannot, so "all" insists on a
    // target.
    if (parsed.day == QLatin1String("all") && parsed.out.isEmpty()) {
        err << "--export-alerts all needs --out DIR\n";
        return false;
    }
    if (parsed.dat.isEmpty()) {
        err << "--dat needs a folder\n";
        return false;
    }
    return true;
}

// The day's log from its file; false with a message when it is missing or
// cannot be read.
bool ReadDay(const QString& path, std::string& log, std::ostream& err) {
    // Checked apart from reading so that a missing file and a damaged one get different messages.
    if (!QFileInfo(path).isFile()) {
        err << "no alert file " << QDir::toNativeSeparators(path).toStdString() << '\n';
        return false;
    }
    // A day file carried over from a Chinese Windows installation holds GBK.
    log = FileTextToNative(ReadScrambledFile(path));
    if (log.empty()) {
        // The program deletes a day's file rather than leave it empty.
        err << QDir::toNativeSeparators(path).toStdString()
            << " cannot be read: not an alert file, or damaged\n";
        return false;
    }
    return true;
}

}  // namespace

QString ExportFileName(const std::string& date, const char* suffix) {
    // Both places are filled in one pass: "20240105" and ".csv" give "预警20240105.csv".
    return QStringLiteral("预警%1%2").arg(QString::fromStdString(date), QLatin1String(suffix));
}

bool WriteDayExport(const QString& path, const std::string& day, const std::string& dayAlertsText,
                    QString* error) {
    if (IsWorkbookPath(path)) return WriteAlertsWorkbook(path, {{day, dayAlertsText}}, error);
    return WriteAlertsCsv(path, day, dayAlertsText, error);
}

bool WriteAlertsCsv(const QString& path, const std::string& day, const std::string& dayAlertsText,
                    QString* error) {
    // The lines are handed over as views, so dayAlertsText has to stay alive and unchanged until
    // the CSV is built.
    return WriteFileAtomically(path, AlertsCsv(day, CompleteLines(dayAlertsText)), error);
}

bool IsExportCommand(const QStringList& arguments) {
    // The option may stand anywhere in the list; its value is not checked until ParseArguments
    // runs.
    for (const QString& arg : arguments)
        if (arg == QLatin1String("--export-alerts") ||
            arg.startsWith(QStringLiteral("--export-alerts=")))
            return true;
    return false;
}

int RunExportCommand(const QStringList& arguments, std::ostream& out, std::ostream& err,
                     const QString& defaultDat) {
    ExportArguments args;
    // Set before parsing, so that --dat, when given, replaces it.
    args.dat = defaultDat;
    if (!ParseArguments(arguments, args, err)) return 2;
    const QDir dat(args.dat);

    if (args.day != QLatin1String("all")) {
        std::string log;
        if (!ReadDay(dat.filePath(args.day), log, err)) return 1;
        if (args.out.isEmpty()) {
            const std::string csv = AlertsCsv(args.day.toStdString(), CompleteLines(log));
            out.write(csv.data(), std::streamsize(csv.size()));
            // Flushing first lets a write error that buffering had hidden show in the stream's
            // state, and so in the exit code.
            out.flush();
            return out ? 0 : 1;
        }
        QString error;
        if (!WriteDayExport(args.out, args.day.toStdString(), log, &error)) {
            err << "cannot write " << args.out.toStdString() << ": " << error.toStdString() << '\n';
            return 1;
        }
        return 0;
    }

    // Sorting by name puts YYYYMMDD files in date order, which is also the order of the sheets.
    const QStringList days = dat.entryList(QDir::Files, QDir::Name).filter(DayName());
    if (days.isEmpty()) {
        err << "no day files in " << QDir::toNativeSeparators(args.dat).toStdString() << '\n';
        return 1;
    }
    if (IsWorkbookPath(args.out)) {
        // Every day in one workbook, a sheet each.
        std::vector<DayFile> all;
        int code = 0;
        for (const QString& day : days) {
            std::string log;
            if (!ReadDay(dat.filePath(day), log, err)) {
                // The remaining days are still exported, yet the run ends with 1 so that a script
                // notices the gap.
                code = 1;
                continue;
            }
            // Each text is moved into the list, which keeps all days in memory until the workbook
            // is written.
            all.push_back({day.toStdString(), std::move(log)});
        }
        QString error;
        if (!WriteAlertsWorkbook(args.out, all, &error)) {
            err << "cannot write " << args.out.toStdString() << ": " << error.toStdString() << '\n';
            return 1;
        }
        return code;
    }
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(args.out)) {
        err << "cannot make the folder " << args.out.toStdString() << '\n';
        return 1;
    }
    int code = 0;
    for (const QString& day : days) {
        std::string log;
        QString error;
        const QString target = QDir(args.out).filePath(ExportFileName(day.toStdString()));
        // Writing is tried only after a successful read, so a damaged day leaves an earlier export
        // of it untouched. Either failure sets the code and the loop goes on.
        if (!ReadDay(dat.filePath(day), log, err)) {
            code = 1;
        } else if (!WriteAlertsCsv(target, day.toStdString(), log, &error)) {
            err << "cannot write " << target.toStdString() << ": " << error.toStdString() << '\n';
            code = 1;
        }
    }
    return code;
}

}  // namespace tolvane
