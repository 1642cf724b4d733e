/*
 * Keeps one scrambled file per day, named by its date, and offers helpers that treat the log as
 * lines ended by '\n'. An empty log is represented by having no file, so writing empty text
 * removes it.
 */
#include "core/storage/day_alerts_file.h"

#include "core/platform/text_codec.h"
#include "core/storage/scrambled_file.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace tolvane {

namespace {
QString DayFolder(const QString& dayDir) {
    return dayDir.isEmpty() ? QLatin1String(kDayFolder) : dayDir;
}
}  // namespace

QString DayFilePath(const std::string& date, const QString& dayDir) {
    return DayFolder(dayDir) + QLatin1Char('/') + QString::fromStdString(date);
}

std::string ReadDayAlerts(const std::string& date, const QString& dayDir) {
    // A day file carried over from a Chinese Windows installation holds GBK.
    return FileTextToNative(ReadScrambledFile(DayFilePath(date, dayDir)));
}

std::size_t CountLines(std::string_view log) {
    // Counts line ends, so an unfinished last line is not included.
    return std::size_t(std::count(log.begin(), log.end(), '\n'));
}

std::size_t KeepNewestLines(std::string& log, std::size_t maxLines) {
    const std::size_t lines = CountLines(log);
    if (lines <= maxLines) return lines;
    std::size_t cut = 0;
    // Each pass moves the cut just past one more line end. With "a\nb\nc\n" and a maximum of 2,
    // one pass sets it to 2 and "b\nc\n" remains.
    for (std::size_t dropped = 0; dropped < lines - maxLines; ++dropped)
        cut = log.find('\n', cut) + 1;
    log.erase(0, cut);
    return maxLines;
}

// The views point into the caller's text, which must outlive them unchanged. Text after the last
// '\n' is not returned, while an empty line gives an empty view.
std::vector<std::string_view> CompleteLines(std::string_view log) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = log.find('\n', start);
        if (end == std::string_view::npos) break;
        lines.push_back(log.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

DaySaveResult WriteDayAlerts(const std::string& date, const std::string& dayAlertsText,
                             const QString& dayDir, QString* error) {
    const QString path = DayFilePath(date, dayDir);
    if (dayAlertsText.empty()) {
        QFile file(path);
        // A file that is already absent counts as deleted, so saving an empty day repeatedly
        // succeeds.
        if (!file.exists() || file.remove()) return DaySaveResult::Deleted;
        if (error != nullptr) *error = file.errorString();
        return DaySaveResult::Failed;
    }
    // A user who started the program outside its folder still keeps the day.
    QDir().mkpath(DayFolder(dayDir));
    return WriteScrambledFile(path, dayAlertsText, error) ? DaySaveResult::Written
                                                          : DaySaveResult::Failed;
}

}  // namespace tolvane
