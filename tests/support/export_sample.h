#pragma once
// One alert and what exporting it gives, for the export command's tests and
// the more menu's.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>

namespace tolvane::test {

inline const std::string kExportAlert =
    R"({"type":"stock","ti":"09:31:02","co":"600000","na":"浦发银行","no":"1234","ra":"2.5","tp":"快速拉升","in":"涨速","ct":"1"})"
    "\n";
inline const std::string kCsvHeader =
    "\xEF\xBB\xBF日期,时间,代码,名称,现价,涨幅,类型,说明,红色\r\n";

// kExportAlert's CSV row on that day ("YYYY-MM-DD").
inline std::string ExportRow(const std::string& date) {
    return date + ",09:31:02,600000,浦发银行,12.34,2.5%,快速拉升,涨速,是\r\n";
}

// A file's bytes, or "(missing)".
inline QByteArray ExportedBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

}  // namespace tolvane::test
