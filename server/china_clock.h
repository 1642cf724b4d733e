#pragma once
// A-share trading hours and China-time texts, computed from UTC seconds so
// that nothing depends on the machine's own time zone.
#include <cstdint>
#include <string>

namespace tolvane::server {

// Continuous trading, China time (UTC+8, no daylight saving), Monday to
// Friday: [09:30, 11:30) and [13:00, 15:00). Public holidays are not known.
bool IsTradingTime(std::int64_t utcSeconds);

// When quotes are worth polling: the opening auction and continuous trading
// with a few minutes either side, Monday to Friday, China time: [09:15, 11:35)
// and [12:55, 15:05).
bool IsQuoteTime(std::int64_t utcSeconds);
// Seconds of continuous trading from 09:30 China time up to this instant of
// its China day, the lunch break left out: 0 before the open, 7200 over the
// lunch break, 14400 from 15:00 on. The weekday is not looked at.
std::int64_t TradingSecondsSinceOpen(std::int64_t utcSeconds);

// Days since 1970-01-01 in China time: changes at China midnight.
std::int64_t ChinaDayNumber(std::int64_t utcSeconds);

// "HH:MM:SS" in China time.
std::string ChinaTimeText(std::int64_t utcSeconds);

}  // namespace tolvane::server
