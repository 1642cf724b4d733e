#include "core/alerts/alerts_csv.h"

#include "core/alerts/alarm_item.h"

#include <QRegularExpression>
#include <QStringList>

namespace tolvane {

namespace {

const char kByteOrderMark[] = "\xEF\xBB\xBF";
const char kRowEnd[] = "\r\n";

// Every cell is guarded, whatever its column: the server's texts reach the
// time, code and change as well as the name, and the day comes from a file
// name.
void AppendRow(std::string& csv, const QStringList& fields) {
    for (int i = 0; i < fields.size(); ++i) {
        if (i > 0) csv += ',';
        csv += CsvField(NotAFormula(fields[i]));
    }
    csv += kRowEnd;
}

}  // namespace

std::string CsvField(const QString& text) {
    const std::string utf8 = text.toStdString();
    if (utf8.find_first_of(",\"\r\n") == std::string::npos) return utf8;
    std::string quoted = "\"";
    for (char c : utf8) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

QString DayAsDate(const std::string& day) {
    if (day.size() != 8) return QString::fromStdString(day);
    return QString::fromStdString(day.substr(0, 4) + '-' + day.substr(4, 2) + '-' +
                                  day.substr(6, 2));
}

QString NotAFormula(const QString& text) {
    static const QString kFormulaStarts = QStringLiteral("=+-@\t\r");
    // A negative price or change, as the list shows it: ASCII digits with
    // an optional point, then an optional %. A spreadsheet reads it as the
    // number it is; anything more after the sign ("-1+2") could compute.
    static const QRegularExpression kNegativeNumber(
        QRegularExpression::anchoredPattern(QStringLiteral("-([0-9]+\\.?[0-9]*|\\.[0-9]+)%?")));
    if (text.isEmpty() || !kFormulaStarts.contains(text.front())) return text;
    if (text.front() == QLatin1Char('-') && kNegativeNumber.match(text).hasMatch()) return text;
    return QLatin1Char('\'') + text;
}

std::string AlertsCsv(const std::string& day, const std::vector<std::string_view>& alertLines) {
    std::string csv = kByteOrderMark;
    AppendRow(csv, {QStringLiteral("日期"), QStringLiteral("时间"), QStringLiteral("代码"),
                    QStringLiteral("名称"), QStringLiteral("现价"), QStringLiteral("涨幅"),
                    QStringLiteral("类型"), QStringLiteral("说明"), QStringLiteral("红色")});
    const QString date = DayAsDate(day);
    for (std::string_view line : alertLines) {
        const AlarmFields f = AlarmItem(line).Fields();
        AppendRow(csv, {date, f.time, f.code, f.name, f.figure, f.change, f.type, f.info,
                        f.firstCategory ? QStringLiteral("是") : QStringLiteral("否")});
    }
    return csv;
}

}  // namespace tolvane
