#pragma once
// Fixed instants for tests, written as China wall-clock times.
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <cstdint>

namespace tolvane::test {

inline std::int64_t ChinaSeconds(int year, int month, int day, int hour, int minute,
                                 int second = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone(8 * 3600))
        .toSecsSinceEpoch();
}

// Monday 2024-06-03 10:00 China time: inside the morning session.
inline std::int64_t TradingMorning() { return ChinaSeconds(2024, 6, 3, 10, 0); }
// Saturday 2024-06-08 10:00 China time.
inline std::int64_t SaturdayMorning() { return ChinaSeconds(2024, 6, 8, 10, 0); }

}  // namespace tolvane::test
