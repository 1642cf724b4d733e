#include "core/platform/clock.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace tolvane {

namespace {

std::mutex g_todayMutex;
std::optional<std::string> g_todayOverride;
// The last local date worked out and the seconds [start, end) it covers.
std::string g_dayText;
std::time_t g_dayStart = 0;
std::time_t g_dayEnd = 0;

bool IsEightDigits(const char* text) {
    if (std::strlen(text) != 8) return false;
    for (int i = 0; i < 8; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

}  // namespace

std::string TodayText() {
    {
        std::lock_guard<std::mutex> lock(g_todayMutex);
        if (g_todayOverride) return *g_todayOverride;
    }
    if (const char* fixed = std::getenv(kTodayVariable); fixed && IsEightDigits(fixed))
        return fixed;
    // Working out the local date costs microseconds and every alert asks for
    // it: keep the day and the seconds it spans, and only work it out again
    // once the clock leaves them (midnight, or a clock set back or forth).
    const std::time_t now = std::time(nullptr);
    std::lock_guard<std::mutex> lock(g_todayMutex);
    if (now < g_dayStart || now >= g_dayEnd) {
        const QDate today = QDate::currentDate();  // local date
        char text[16];
        std::snprintf(text, sizeof text, "%04d%02d%02d", today.year(), today.month(), today.day());
        g_dayText = text;
        g_dayStart = QDateTime(today, QTime(0, 0)).toSecsSinceEpoch();
        g_dayEnd = QDateTime(today.addDays(1), QTime(0, 0)).toSecsSinceEpoch();
        // A clock read just before midnight and a date read just after it
        // must not keep the new day for the old day's seconds.
        if (now < g_dayStart || now >= g_dayEnd) g_dayEnd = g_dayStart;
    }
    return g_dayText;
}

void SetTodayOverride(std::optional<std::string> today) {
    std::lock_guard<std::mutex> lock(g_todayMutex);
    g_todayOverride = std::move(today);
}

}  // namespace tolvane
