/*
 * Gives the current day as eight digits from the first source that answers: the in-process
 * override, the environment variable, then the local calendar. A mutex guards the override in both
 * reader and setter.
 */
#include "platform/core/clock.h"

#include <QDate>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace tolvane {

namespace {

std::mutex g_todayMutex;
std::optional<std::string> g_todayOverride;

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
    // A value of another form is passed over: 2024-1-5 has eight characters but fails at the dash.
    if (const char* fixed = std::getenv(kTodayVariable); fixed && IsEightDigits(fixed))
        return fixed;
    const QDate today = QDate::currentDate();  // local date
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", today.year(), today.month(), today.day());
    return text;
}

void SetTodayOverride(std::optional<std::string> today) {
    std::lock_guard<std::mutex> lock(g_todayMutex);
    g_todayOverride = std::move(today);
}

}  // namespace tolvane
