#pragma once
// One alert as the list keeps it: the JSON object text of a "stock" message,
// in the system code page, parsed anew whenever a field is needed.
#include <json/value.h>

#include <QString>

#include <string>
#include <string_view>

namespace tolvane {

// The members of an alert that the list reads; other members are ignored.
namespace alarm_key {
inline constexpr const char* kCode = "co";    // stock code, text
inline constexpr const char* kName = "na";    // stock name, text
inline constexpr const char* kTime = "ti";    // time of the alert, text
inline constexpr const char* kType = "tp";    // alert type, text
inline constexpr const char* kChange = "ra";  // price change in percent, text
inline constexpr const char* kInfo = "in";    // short text beneath the change
inline constexpr const char* kFigure = "no";  // number, shown divided by 100
inline constexpr const char* kOpen = "op";    // numbers in percent against the
inline constexpr const char* kClose = "cl";   // previous close: the candle glyph
inline constexpr const char* kHigh = "hi";
inline constexpr const char* kLow = "lo";
inline constexpr const char* kAverage = "av";
inline constexpr const char* kCategory = "ct";  // "1" or anything else
}  // namespace alarm_key

// The category text that marks the first kind of alert (red rows, sound 1).
inline constexpr std::string_view kFirstCategory = "1";

// What one row shows, read once per paint.
struct AlarmFields {
    QString time;    // "ti"
    QString code;    // "co"
    QString name;    // "na"
    QString figure;  // "no" / 100 as "%.2f"
    QString change;  // "ra" followed by "%"
    QString info;    // "in"
    QString type;    // "tp"
    float open = 0.0f;
    float close = 0.0f;
    float high = 0.0f;
    float low = 0.0f;
    float average = 0.0f;
    bool firstCategory = false;
};

class AlarmItem {
public:
    // A text that is not JSON reads as an object without members: empty
    // texts and zero numbers. Leading and trailing line feeds are whitespace.
    explicit AlarmItem(std::string_view text);

    // Text of a member in the system code page: strings as they are, numbers
    // in their JSON form, true/false; missing, null, arrays and objects "".
    std::string Text(const char* key) const;
    // Leading decimal number of Text(key), 0 when there is none.
    float Number(const char* key) const;
    // "ct" is exactly "1" (the JSON string "1" or the JSON integer 1).
    bool IsFirstCategory() const;

    AlarmFields Fields() const;

private:
    Json::Value m_value;
};

// "no" as shown: divided by 100 in double precision, kept as float, "%.2f".
QString FormatAlarmFigure(float no);

}  // namespace tolvane
