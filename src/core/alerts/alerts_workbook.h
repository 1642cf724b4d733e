#pragma once
// The day's alerts as an Excel workbook (.xlsx), the format spreadsheets
// read exactly: 日期 and 时间 are a date and a time (yyyy-mm-dd, hh:mm:ss),
// so they sort and filter as such, codes are text (000807 keeps its zeros),
// 现价 and 涨幅 are numbers (涨幅 shown as a percentage), every other cell
// is a string, never a formula; a day or time that is none stays its text.
// One sheet per day, named after it; the header row bold and frozen, each
// column as wide as its texts.
#include <QString>

#include <string>
#include <vector>

namespace tolvane {

// One day's file, as an export reads it.
struct DayFile {
    std::string day;  // "YYYYMMDD"
    std::string log;  // the day's alert lines
};

// Writes the workbook through a temporary beside it (a failed write leaves
// no half file and keeps an older one), with the mode a CSV export gets;
// false with the reason.
bool WriteAlertsWorkbook(const QString& path, const std::vector<DayFile>& days, QString* error);

// Whether an export to this path is a workbook (".xlsx", any case).
bool IsWorkbookPath(const QString& path);

}  // namespace tolvane
