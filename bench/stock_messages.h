#pragma once
// Realistic alerts for the benchmarks, as the server pushes them.
#include <json/value.h>

#include <string>

namespace tolvane::bench {

// The date the benchmarks run on, whatever the clock says.
inline const std::string kBenchToday = "20261215";

// Alert number i as the server pushes it: every member the list reads, names
// and types in Chinese, texts in UTF-8.
Json::Value StockMessage(int i);

}  // namespace tolvane::bench
