#pragma once
// The day's alerts written out as an Excel workbook or as CSV: the
// command-line export of day files (no window, no connection) and the file
// the "导出今日预警…" command writes.
#include <QString>
#include <QStringList>

#include <iosfwd>
#include <string>

namespace tolvane {

// "预警YYYYMMDD.csv" (or ".xlsx"), the name a day's export gets.
QString ExportFileName(const std::string& date, const char* suffix = ".csv");

// Writes a day's export to `path`: a workbook for a ".xlsx" path, CSV for
// any other; false with the reason.
bool WriteDayExport(const QString& path, const std::string& day, const std::string& dayAlertsText,
                    QString* error);

// Writes the CSV of a day's log ("YYYYMMDD") through a temporary file (a failed write
// leaves no half file); false with the reason.
bool WriteAlertsCsv(const QString& path, const std::string& day, const std::string& dayAlertsText,
                    QString* error);

// Whether the arguments ask for an export (--export-alerts).
bool IsExportCommand(const QStringList& arguments);

// tolvane --export-alerts YYYYMMDD|today [--out FILE] [--dat DIR]
// tolvane --export-alerts all --out DIR|FILE.xlsx [--dat DIR]
// Reads dat/YYYYMMDD of the working folder (or DIR/YYYYMMDD) and writes its
// CSV (a workbook for FILE.xlsx) to FILE or to `out`; "today" is the day
// TodayText() gives. "all" writes one CSV per day file into DIR, or every
// day into one workbook.
// Messages go to `err`. Returns the exit code: 0 done, 1 a file missing or
// unreadable, 2 wrong arguments.
// `defaultDat` is the day-file folder when no --dat is given.
int RunExportCommand(const QStringList& arguments, std::ostream& out, std::ostream& err,
                     const QString& defaultDat = QStringLiteral("dat"));

}  // namespace tolvane
