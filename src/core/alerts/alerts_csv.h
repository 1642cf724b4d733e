#pragma once
// The day's alerts as CSV for spreadsheet programs: UTF-8 with a byte-order
// mark, one header row in the list's own words, one row per alert with its
// day and the values as the list shows them, quoted as RFC 4180 asks, rows
// ended by CR LF. Any cell that a spreadsheet would take for a formula gets
// a leading apostrophe, the usual guard (NotAFormula).
#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// The header and one row per alert line (JSON texts in the system code
// page) of the day `day` ("YYYYMMDD", shown as "YYYY-MM-DD").
std::string AlertsCsv(const std::string& day, const std::vector<std::string_view>& alertLines);

// "YYYYMMDD" as "YYYY-MM-DD" (any other text as it is).
QString DayAsDate(const std::string& day);

// A text as a spreadsheet must not run it: with a leading apostrophe when it
// begins with =, +, @, a TAB or a CR, or with - and is not a negative number
// ("-1.25%" and "-3.5" stay as they are, "-1+2" does not).
QString NotAFormula(const QString& text);

// One field: quoted when it holds a comma, a quote, CR or LF (quotes doubled).
std::string CsvField(const QString& text);

}  // namespace tolvane
