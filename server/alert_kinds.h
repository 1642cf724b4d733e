#pragma once
// The kinds of alerts the server detects and the catalogue the client builds
// its "自定义预警" panel from.
#include <json/value.h>

#include <string>
#include <vector>

namespace tolvane::server {

// Numbers of the alert kinds: the "idx" of the catalogue and the numbers in
// "<%d>" selection tokens. They must stay 0..999 and must never be reused for
// another meaning, since clients store selections made of them.
enum AlertKindId : int {
    kRapidRise = 1,
    kRapidFall = 2,
    kFiveMinuteSurge = 3,
    kFiveMinutePlunge = 4,
    kBigBuyOrder = 11,
    kBigSellOrder = 12,
    kVolumeSurgeUp = 13,
    kVolumeSurgeDown = 14,
    kLimitUpHit = 21,
    kLimitUpOpened = 22,
    kLimitDownHit = 23,
    kLimitDownOpened = 24,
    kNearLimitUp = 25,
    kNearLimitDown = 26,
    kDayHigh = 31,
    kDayLow = 32,
    kUpFivePercent = 33,
    kDownFivePercent = 34,
    kAboveAverage = 41,
    kBelowAverage = 42,
    kTurnsUp = 43,
    kTurnsDown = 44,
};

// "ct" of an alert: 1 for rising/bullish kinds, 2 for falling ones.
enum class Trend { kRising = 1, kFalling = 2 };

struct AlertKind {
    int idx;
    const char* name;     // display name, sent as the alert's "tp"
    const char* describ;  // catalogue description
    bool vip;             // drawn highlighted in the client's panel
    Trend trend;
};

struct CatalogueHeading {
    const char* name;
    std::vector<AlertKind> kinds;
};

// Headings with their kinds, in display order.
const std::vector<CatalogueHeading>& CatalogueHeadings();

// The kind with this number, or nullptr.
const AlertKind* FindAlertKind(int idx);

// Every kind number in catalogue order.
std::vector<int> AllAlertKindIds();

// The "arrAlarms" array: one heading entry ("tp" "title") followed by its
// item entries ("tp" "item"), every member a JSON string.
Json::Value BuildCatalogueJson();

}  // namespace tolvane::server
