#include "core/alerts/alerts_workbook.h"

#include "core/alerts/alarm_item.h"
#include "core/alerts/alerts_csv.h"
#include "core/alerts/leading_number.h"
#include "core/storage/day_alerts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace tolvane {

namespace {

// Excel's limit of a cell's text, and of a column's width.
constexpr int kMaxCellText = 32767;
constexpr double kMaxColumnWidth = 60;

const char* const kHeaders[] = {"日期", "时间", "代码", "名称", "现价",
                                "涨幅", "类型", "说明", "红色"};
constexpr int kColumns = sizeof kHeaders / sizeof kHeaders[0];
enum Column { kDate, kTime, kCode, kName, kPrice, kChange, kType, kInfo, kRed };

// A text as a cell can hold it: characters XML cannot carry become spaces,
// and it is cut to Excel's limit.
std::string CellText(const QString& text) {
    QString clean = text.left(kMaxCellText);
    for (QChar& c : clean) {
        const char16_t u = c.unicode();
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') c = QLatin1Char(' ');
        if (u == 0xFFFE || u == 0xFFFF) c = QChar(0xFFFD);
    }
    return clean.toStdString();
}

// Display width in character cells: CJK and other wide characters take two.
double TextWidth(const QString& text) {
    double width = 0;
    for (QChar c : text) width += c.unicode() >= 0x1100 ? 2 : 1;
    return width;
}

bool WriteSheet(lxw_workbook* book, const DayAlerts& day, lxw_format* bold, lxw_format* price,
                lxw_format* percent) {
    const QString date = DayAsDate(day.day);
    lxw_worksheet* sheet = workbook_add_worksheet(book, date.toStdString().c_str());
    if (sheet == nullptr) return false;
    double widths[kColumns];
    for (int c = 0; c < kColumns; ++c) {
        worksheet_write_string(sheet, 0, lxw_col_t(c), kHeaders[c], bold);
        widths[c] = TextWidth(QString::fromUtf8(kHeaders[c]));
    }
    worksheet_freeze_panes(sheet, 1, 0);
    lxw_row_t row = 1;
    for (std::string_view line : CompleteLines(day.log)) {
        if (row >= LXW_ROW_MAX) break;
        const AlarmItem item(line);
        const AlarmFields f = item.Fields();
        const QString texts[kColumns] = {
            date,   f.time,   f.code,
            f.name, f.figure, f.change,
            f.type, f.info,   f.firstCategory ? QStringLiteral("是") : QStringLiteral("否")};
        for (int c = 0; c < kColumns; ++c) {
            widths[c] = std::max(widths[c], TextWidth(texts[c]));
            if (c == kPrice) {
                const std::string no = item.Text(alarm_key::kFigure);
                if (!no.empty())
                    worksheet_write_number(sheet, row, c, LeadingDecimal(no) / 100.0, price);
            } else if (c == kChange) {
                const std::string ra = item.Text(alarm_key::kChange);
                if (!ra.empty())
                    worksheet_write_number(sheet, row, c, LeadingDecimal(ra) / 100.0, percent);
            } else if (!texts[c].isEmpty()) {
                worksheet_write_string(sheet, row, lxw_col_t(c), CellText(texts[c]).c_str(),
                                       nullptr);
            }
        }
        ++row;
    }
    for (int c = 0; c < kColumns; ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c),
                             std::min(widths[c] + 2, kMaxColumnWidth), nullptr);
    return true;
}

}  // namespace

bool IsWorkbookPath(const QString& path) {
    return path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
}

bool WriteAlertsWorkbook(const QString& path, const std::vector<DayAlerts>& days, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error != nullptr) *error = why;
        return false;
    };
    // A temporary in the same folder, renamed over the target when whole.
    QTemporaryFile temporary(
        QFileInfo(path).absoluteDir().filePath(QStringLiteral(".export-XXXXXX.xlsx")));
    if (!temporary.open()) return fail(temporary.errorString());
    temporary.close();
    const std::string temporaryName = QFile::encodeName(temporary.fileName()).toStdString();

    lxw_workbook* book = workbook_new(temporaryName.c_str());
    if (book == nullptr) return fail(QStringLiteral("cannot make the workbook"));
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* price = workbook_add_format(book);
    format_set_num_format(price, "0.00");
    lxw_format* percent = workbook_add_format(book);
    format_set_num_format(percent, "0.00%");
    bool sheets = true;
    for (const DayAlerts& day : days)
        sheets = sheets && WriteSheet(book, day, bold, price, percent);
    const lxw_error closed = workbook_close(book);
    if (!sheets) return fail(QStringLiteral("cannot add a sheet"));
    if (closed != LXW_NO_ERROR) return fail(QString::fromUtf8(lxw_strerror(closed)));
    // Replaces an older file in one step.
    if (std::rename(temporaryName.c_str(), QFile::encodeName(path).constData()) != 0)
        return fail(QStringLiteral("cannot replace %1").arg(path));
    temporary.setAutoRemove(false);
    return true;
}

}  // namespace tolvane
