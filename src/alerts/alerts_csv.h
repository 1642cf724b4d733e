#pragma once
// The day's alerts as CSV for spreadsheet programs: UTF-8 with a byte-order
// mark, one header row in the list's own words, one row per alert with the
// values as the list shows them, quoted as RFC 4180 asks, rows ended by CR LF.
#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// The header and one row per alert line (JSON texts in the system code page).
std::string AlertsCsv(const std::vector<std::string_view>& alertLines);

// One field: quoted when it holds a comma, a quote, CR or LF (quotes doubled).
std::string CsvField(const QString& text);

}  // namespace tolvane
