#pragma once
// Daily alert files: "<YYYYMMDD>" in the day folder ("dat" of the working
// directory unless the program chose another), in the scrambled container. Content: the day's alert
// texts, one compact JSON line each, ended by "\n", in order of arrival.
#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

inline constexpr const char* kDayFolder = "dat";

// The day's file in dayDir ("dat" of the working directory when empty).
QString DayFilePath(const std::string& date, const QString& dayDir = {});

// The stored day log, or "" when there is none or it can't be read.
std::string ReadDayAlerts(const std::string& date, const QString& dayDir = {});

// Each line of the log that is ended by "\n", without its line break, in
// order. Text after the last "\n" is not a line.
std::vector<std::string_view> CompleteLines(std::string_view log);

// The number of "\n" in the log.
std::size_t CountLines(std::string_view log);

// Drops the oldest lines so that at most maxLines line breaks remain (text
// after the last one stays); returns how many remain.
std::size_t KeepNewestLines(std::string& log, std::size_t maxLines);

enum class DaySaveResult { Written, Deleted, Failed };

// Makes the day's file hold the log: an empty log deletes the file, any other
// replaces it whole (in one piece, so a failed write keeps the old file).
// A missing day folder is created. Failed comes with the reason in `error`.
DaySaveResult WriteDayAlerts(const std::string& date, const std::string& dayAlertsText,
                             const QString& dayDir = {}, QString* error = nullptr);

}  // namespace tolvane
