/*
 * Shifts UTC seconds by eight hours, then splits them into a China day number and a second of that
 * day. The weekday, trading-hours and clock-text answers are all built on those two values, with
 * no state kept between calls.
 */
#include "china_clock.h"

#include <algorithm>
#include <cstdio>

namespace tolvane::server {

namespace {

constexpr std::int64_t kChinaOffsetSeconds = 8 * 3600;
constexpr std::int64_t kSecondsPerDay = 86400;

// Rounds down where plain division rounds toward zero, so times before 1970 land in the right day:
// -1 / 86400 gives 0, corrected to -1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

std::int64_t ChinaSecondOfDay(std::int64_t utcSeconds) {
    const std::int64_t local = utcSeconds + kChinaOffsetSeconds;
    return local - FloorDiv(local, kSecondsPerDay) * kSecondsPerDay;
}

}  // namespace

std::int64_t ChinaDayNumber(std::int64_t utcSeconds) {
    return FloorDiv(utcSeconds + kChinaOffsetSeconds, kSecondsPerDay);
}

// Each session's elapsed time is clamped to its own length, so 14:00 gives 7200 + 3600 = 10800.
std::int64_t TradingSecondsSinceOpen(std::int64_t utcSeconds) {
    const std::int64_t second = ChinaSecondOfDay(utcSeconds);
    const auto within = [second](std::int64_t from, std::int64_t to) {
        return std::clamp<std::int64_t>(second - from, 0, to - from);
    };
    return within((9 * 60 + 30) * 60, (11 * 60 + 30) * 60) + within(13 * 3600, 15 * 3600);
}

namespace {

// The second % 7 keeps days before 1970 in 0..6: day -4 gives -1, then 6, a Sunday.
bool IsWeekday(std::int64_t utcSeconds) {
    // 1970-01-01 was a Thursday: weekday 0 = Monday.
    const std::int64_t weekday = ((ChinaDayNumber(utcSeconds) + 3) % 7 + 7) % 7;
    return weekday < 5;
}

}  // namespace

bool IsTradingTime(std::int64_t utcSeconds) {
    if (!IsWeekday(utcSeconds)) return false;
    // Dropping the seconds keeps the ends exclusive: 11:29:59 is minute 689 and counts, 11:30:00
    // is 690 and does not.
    const std::int64_t minute = ChinaSecondOfDay(utcSeconds) / 60;
    return (minute >= 9 * 60 + 30 && minute < 11 * 60 + 30) ||
           (minute >= 13 * 60 && minute < 15 * 60);
}

bool IsQuoteTime(std::int64_t utcSeconds) {
    if (!IsWeekday(utcSeconds)) return false;
    const std::int64_t minute = ChinaSecondOfDay(utcSeconds) / 60;
    return (minute >= 9 * 60 + 15 && minute < 11 * 60 + 35) ||
           (minute >= 12 * 60 + 55 && minute < 15 * 60 + 5);
}

std::string ChinaTimeText(std::int64_t utcSeconds) {
    const std::int64_t second = ChinaSecondOfDay(utcSeconds);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(second / 3600),
                  static_cast<int>(second / 60 % 60), static_cast<int>(second % 60));
    return text;
}

}  // namespace tolvane::server
