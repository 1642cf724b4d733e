#pragma once
// Today's date as the program names its day files.
#include <optional>
#include <string>

namespace tolvane {

// Name of the variable that fixes the date of a whole process (end-to-end
// tests); honoured only when it holds exactly eight digits.
inline constexpr const char kTodayVariable[] = "TOLVANE_TODAY";

// The local date as "%Y%m%d", e.g. "20240131". An override set below wins,
// then the environment variable, then the real date.
std::string TodayText();

// Tests set a date (for instance to cross midnight) and clear it with nullopt.
void SetTodayOverride(std::optional<std::string> today);

}  // namespace tolvane
