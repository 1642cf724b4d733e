// A-share trading hours and China-time texts, from fixed instants only.
#include "china_clock.h"
#include "test_clock.h"

#include <gtest/gtest.h>

namespace tolvane::test {
namespace {

using namespace tolvane::server;

// `utc` is in seconds since the epoch, as ChinaSeconds returns it.
struct HoursCase {
    const char* what;
    std::int64_t utc;
    bool trading;
};

// Each session includes its first second and excludes its end: 09:30:00 trades and 11:30:00 does
// not, 13:00:00 does and 15:00:00 does not. Weekday and time of day decide alone, so Monday 1
// January counts like any other Monday.
TEST(TradingHoursTest, SessionsWeekdaysAndBoundaries) {
    const HoursCase cases[] = {
        {"Mon 09:29:59 before the open", ChinaSeconds(2024, 6, 3, 9, 29, 59), false},
        {"Mon 09:30:00 open", ChinaSeconds(2024, 6, 3, 9, 30, 0), true},
        {"Mon 10:45 morning", ChinaSeconds(2024, 6, 3, 10, 45), true},
        {"Mon 11:29:59 last second of the morning", ChinaSeconds(2024, 6, 3, 11, 29, 59), true},
        {"Mon 11:30:00 lunch break", ChinaSeconds(2024, 6, 3, 11, 30, 0), false},
        {"Mon 12:59:59 lunch break", ChinaSeconds(2024, 6, 3, 12, 59, 59), false},
        {"Mon 13:00:00 afternoon open", ChinaSeconds(2024, 6, 3, 13, 0, 0), true},
        {"Mon 14:59:59 last second", ChinaSeconds(2024, 6, 3, 14, 59, 59), true},
        {"Mon 15:00:00 closed", ChinaSeconds(2024, 6, 3, 15, 0, 0), false},
        {"Mon 00:00 night", ChinaSeconds(2024, 6, 3, 0, 0), false},
        {"Wed 14:00", ChinaSeconds(2024, 6, 5, 14, 0), true},
        {"Fri 09:30 (Thursday 01:30 UTC is not it)", ChinaSeconds(2024, 6, 7, 9, 30), true},
        {"Fri 14:59:59", ChinaSeconds(2024, 6, 7, 14, 59, 59), true},
        {"Sat 10:00", ChinaSeconds(2024, 6, 8, 10, 0), false},
        {"Sun 13:30", ChinaSeconds(2024, 6, 9, 13, 30), false},
        {"Sat 07:00 China = Fri 23:00 UTC", ChinaSeconds(2024, 6, 8, 7, 0), false},
        {"Mon 09:30 after a year boundary", ChinaSeconds(2024, 1, 1, 9, 30), true},
        {"Mon 2024-01-01 09:29", ChinaSeconds(2024, 1, 1, 9, 29), false},
    };
    for (const HoursCase& c : cases) {
        // The label names the failing row, and EXPECT lets the remaining rows run.
        EXPECT_EQ(IsTradingTime(c.utc), c.trading) << c.what;
    }
}

TEST(TradingHoursTest, ChinaDayChangesAtChinaMidnight) {
    // Two instants one second apart, whose day numbers must still differ by one.
    const std::int64_t beforeMidnight = ChinaSeconds(2024, 6, 3, 23, 59, 59);
    const std::int64_t midnight = ChinaSeconds(2024, 6, 4, 0, 0, 0);
    EXPECT_EQ(ChinaDayNumber(midnight), ChinaDayNumber(beforeMidnight) + 1);
    // 16:00 UTC is China midnight: the UTC date has not changed yet.
    EXPECT_EQ(ChinaDayNumber(midnight - 1), ChinaDayNumber(ChinaSeconds(2024, 6, 3, 0, 0, 0)));
    // The epoch itself was 08:00 in China, day 0.
    EXPECT_EQ(ChinaDayNumber(0), 0);
    // Day 0 began in China at -28800, eight hours before the epoch. One second earlier is day -1,
    // so the division has to round down: -1 / 86400 in C++ is 0 and would put that second into day
    // 0.
    EXPECT_EQ(ChinaDayNumber(-8 * 3600 - 1), -1);
}

// The count stands still outside the sessions instead of falling back: 7200 throughout lunch, 7260
// at 13:01, and 14400 from the close until midnight. At 10:00 it is 1800, the figure from which
// the quote tapes work out the volume traded so far.
TEST(TradingHoursTest, TradingSecondsCountOnlyTheSessions) {
    // Local, because here the expected value is a count of seconds and not a yes or no.
    struct Case {
        const char* what;
        std::int64_t utc;
        std::int64_t seconds;
    };
    const Case cases[] = {
        {"00:00 night", ChinaSeconds(2024, 6, 3, 0, 0), 0},
        {"09:29:59 before the open", ChinaSeconds(2024, 6, 3, 9, 29, 59), 0},
        {"09:30:00 open", ChinaSeconds(2024, 6, 3, 9, 30, 0), 0},
        {"09:30:03", ChinaSeconds(2024, 6, 3, 9, 30, 3), 3},
        {"10:00", ChinaSeconds(2024, 6, 3, 10, 0), 1800},
        {"11:30 lunch", ChinaSeconds(2024, 6, 3, 11, 30), 7200},
        {"12:30 lunch", ChinaSeconds(2024, 6, 3, 12, 30), 7200},
        {"13:01", ChinaSeconds(2024, 6, 3, 13, 1), 7260},
        {"15:00 close", ChinaSeconds(2024, 6, 3, 15, 0), 14400},
        {"23:59:59", ChinaSeconds(2024, 6, 3, 23, 59, 59), 14400},
        {"Sat 07:00 China = Fri 23:00 UTC", ChinaSeconds(2024, 6, 8, 7, 0), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(TradingSecondsSinceOpen(c.utc), c.seconds) << c.what;
}

// Hours run from 00 to 23 and every part has two digits, as 09:30:05 shows. Second 0 reads
// 08:00:00, so the text follows China time and not UTC.
TEST(TradingHoursTest, TimeTextIsChinaWallClock) {
    EXPECT_EQ(ChinaTimeText(ChinaSeconds(2024, 6, 3, 9, 30, 5)), "09:30:05");
    EXPECT_EQ(ChinaTimeText(ChinaSeconds(2024, 6, 3, 23, 59, 59)), "23:59:59");
    EXPECT_EQ(ChinaTimeText(ChinaSeconds(2024, 6, 4, 0, 0, 0)), "00:00:00");
    EXPECT_EQ(ChinaTimeText(0), "08:00:00");
}

}  // namespace
}  // namespace tolvane::test
