#include "core/alerts/alerts_workbook.h"

#include "core/alerts/alarm_item.h"
#include "core/alerts/alerts_csv.h"
#include "core/alerts/leading_number.h"
#include "core/platform/atomic_write.h"
#include "core/storage/day_alerts_file.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTime>

#include <xlsxwriter.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <type_traits>

namespace tolvane {

namespace {

// libxlsxwriter, loaded at the first workbook rather than with the program:
// it brings OpenSSL's libcrypto along (1.5 MB resident), which a run that
// exports nothing never needs. Its functions by their own names.
struct XlsxWriter {
    decltype(&::workbook_new) workbook_new = nullptr;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
    decltype(&::workbook_add_format) workbook_add_format = nullptr;
    decltype(&::workbook_close) workbook_close = nullptr;
    decltype(&::format_set_bold) format_set_bold = nullptr;
    decltype(&::format_set_num_format) format_set_num_format = nullptr;
    decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
    decltype(&::worksheet_write_number) worksheet_write_number = nullptr;
    decltype(&::worksheet_write_datetime) worksheet_write_datetime = nullptr;
    decltype(&::worksheet_freeze_panes) worksheet_freeze_panes = nullptr;
    decltype(&::worksheet_set_column) worksheet_set_column = nullptr;
    decltype(&::lxw_strerror) lxw_strerror = nullptr;
};

// The library's functions, or null with the reason; loaded once a run (from
// whichever thread exports first).
const XlsxWriter* LoadXlsxWriter(QString* why) {
    struct Loaded {
        XlsxWriter functions;
        QString why;  // empty when every function was found
    };
    static const Loaded loaded = [] {
        Loaded l;
        QLibrary library(QStringLiteral(TOLVANE_XLSXWRITER_LIBRARY));
        if (!library.load()) {
            l.why = library.errorString();
            return l;
        }
        // QLibrary leaves the library loaded when it goes.
        XlsxWriter& x = l.functions;
        const auto resolve = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                library.resolve(name));
            if (function == nullptr && l.why.isEmpty()) l.why = library.errorString();
        };
        resolve(x.workbook_new, "workbook_new");
        resolve(x.workbook_add_worksheet, "workbook_add_worksheet");
        resolve(x.workbook_add_format, "workbook_add_format");
        resolve(x.workbook_close, "workbook_close");
        resolve(x.format_set_bold, "format_set_bold");
        resolve(x.format_set_num_format, "format_set_num_format");
        resolve(x.worksheet_write_string, "worksheet_write_string");
        resolve(x.worksheet_write_number, "worksheet_write_number");
        resolve(x.worksheet_write_datetime, "worksheet_write_datetime");
        resolve(x.worksheet_freeze_panes, "worksheet_freeze_panes");
        resolve(x.worksheet_set_column, "worksheet_set_column");
        resolve(x.lxw_strerror, "lxw_strerror");
        return l;
    }();
    if (!loaded.why.isEmpty()) {
        *why = loaded.why;
        return nullptr;
    }
    return &loaded.functions;
}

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

// The day "YYYYMMDD" as a date cell holds it, or none when it is not a day
// of Excel's calendar (which begins with 1900).
std::optional<lxw_datetime> CellDate(const std::string& day) {
    if (day.size() != 8 ||
        !std::all_of(day.begin(), day.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const int year = std::stoi(day.substr(0, 4));
    const int month = std::stoi(day.substr(4, 2));
    const int dayOfMonth = std::stoi(day.substr(6, 2));
    if (year < 1900 || !QDate::isValid(year, month, dayOfMonth)) return std::nullopt;
    return lxw_datetime{year, month, dayOfMonth, 0, 0, 0.0};
}

// An alert's time, "HH:MM:SS" (the hour may have one digit), as the fraction
// of a day a time cell holds; none for any other text.
std::optional<double> CellTime(const QString& time) {
    static const QRegularExpression kTime(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{1,2}):([0-9]{2}):([0-9]{2})")));
    const QRegularExpressionMatch match = kTime.match(time);
    if (!match.hasMatch()) return std::nullopt;
    const int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    const int second = match.captured(3).toInt();
    if (!QTime::isValid(hour, minute, second)) return std::nullopt;
    return (hour * 3600 + minute * 60 + second) / 86400.0;
}

// Display width in character cells: CJK and other wide characters take two.
double TextWidth(const QString& text) {
    double width = 0;
    for (QChar c : text) width += c.unicode() >= 0x1100 ? 2 : 1;
    return width;
}

struct Formats {
    lxw_format* bold;
    lxw_format* price;
    lxw_format* percent;
    lxw_format* date;
    lxw_format* time;
};

bool WriteSheet(const XlsxWriter& x, lxw_workbook* book, const DayFile& day,
                const Formats& formats) {
    const QString date = DayAsDate(day.day);
    const std::optional<lxw_datetime> cellDate = CellDate(day.day);
    lxw_worksheet* sheet = x.workbook_add_worksheet(book, date.toStdString().c_str());
    if (sheet == nullptr) return false;
    double widths[kColumns];
    for (int c = 0; c < kColumns; ++c) {
        x.worksheet_write_string(sheet, 0, lxw_col_t(c), kHeaders[c], formats.bold);
        widths[c] = TextWidth(QString::fromUtf8(kHeaders[c]));
    }
    x.worksheet_freeze_panes(sheet, 1, 0);
    lxw_row_t row = 1;
    for (std::string_view line : CompleteLines(day.log)) {
        if (row >= LXW_ROW_MAX) break;
        const AlarmItem item(line);
        const AlarmFields f = item.Fields();
        const std::optional<double> cellTime = CellTime(f.time);
        const QString texts[kColumns] = {
            date,   f.time,   f.code,
            f.name, f.figure, f.change,
            f.type, f.info,   f.firstCategory ? QStringLiteral("是") : QStringLiteral("否")};
        for (int c = 0; c < kColumns; ++c) {
            widths[c] = std::max(widths[c], TextWidth(texts[c]));
            // A date or time that is none stays the text it is (below).
            if (c == kDate && cellDate) {
                lxw_datetime when = *cellDate;
                x.worksheet_write_datetime(sheet, row, lxw_col_t(c), &when, formats.date);
            } else if (c == kTime && cellTime) {
                x.worksheet_write_number(sheet, row, lxw_col_t(c), *cellTime, formats.time);
            } else if (c == kPrice) {
                const std::string no = item.Text(alarm_key::kFigure);
                if (!no.empty())
                    x.worksheet_write_number(sheet, row, c, LeadingDecimal(no) / 100.0,
                                             formats.price);
            } else if (c == kChange) {
                const std::string ra = item.Text(alarm_key::kChange);
                if (!ra.empty())
                    x.worksheet_write_number(sheet, row, c, LeadingDecimal(ra) / 100.0,
                                             formats.percent);
            } else if (!texts[c].isEmpty()) {
                x.worksheet_write_string(sheet, row, lxw_col_t(c), CellText(texts[c]).c_str(),
                                         nullptr);
            }
        }
        ++row;
    }
    for (int c = 0; c < kColumns; ++c)
        x.worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c),
                               std::min(widths[c] + 2, kMaxColumnWidth), nullptr);
    return true;
}

}  // namespace

bool IsWorkbookPath(const QString& path) {
    return path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
}

bool WriteAlertsWorkbook(const QString& path, const std::vector<DayFile>& days, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error != nullptr) *error = why;
        return false;
    };
    // libxlsxwriter writes to a file of its own: a temporary beside the
    // target, made readable by its owner alone as temporaries are.
    QTemporaryFile temporary(
        QFileInfo(path).absoluteDir().filePath(QStringLiteral(".export-XXXXXX.xlsx")));
    if (!temporary.open()) return fail(temporary.errorString());
    temporary.close();
    const std::string temporaryName = QFile::encodeName(temporary.fileName()).toStdString();

    QString why;
    const XlsxWriter* library = LoadXlsxWriter(&why);
    if (library == nullptr) return fail(why);
    const XlsxWriter& x = *library;
    lxw_workbook* book = x.workbook_new(temporaryName.c_str());
    if (book == nullptr) return fail(QStringLiteral("cannot make the workbook"));
    const auto numberFormat = [&x, book](const char* shown) {
        lxw_format* format = x.workbook_add_format(book);
        x.format_set_num_format(format, shown);
        return format;
    };
    Formats formats{x.workbook_add_format(book), numberFormat("0.00"), numberFormat("0.00%"),
                    numberFormat("yyyy-mm-dd"), numberFormat("hh:mm:ss")};
    x.format_set_bold(formats.bold);
    bool sheets = true;
    for (const DayFile& day : days) sheets = sheets && WriteSheet(x, book, day, formats);
    const lxw_error closed = x.workbook_close(book);
    if (!sheets) return fail(QStringLiteral("cannot add a sheet"));
    if (closed != LXW_NO_ERROR) return fail(QString::fromUtf8(x.lxw_strerror(closed)));
    // The target itself is written as the CSV is, in one piece: made
    // with the mode the umask leaves, or keeping the mode of the file it
    // replaces, and put in place in one step. Renaming the temporary would
    // bring its owner-only mode along.
    QFile written(temporary.fileName());
    if (!written.open(QIODevice::ReadOnly)) return fail(written.errorString());
    const QByteArray bytes = written.readAll();
    if (written.error() != QFileDevice::NoError) return fail(written.errorString());
    if (!WriteFileAtomically(path, std::string_view(bytes.constData(), std::size_t(bytes.size())),
                             &why))
        return fail(why);
    return true;
}

}  // namespace tolvane
