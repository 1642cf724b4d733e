/*
 * Parses the JSON text of one alert once, in the constructor, and answers every later question
 * from the parsed value. Number, IsFirstCategory and Fields all go through Text, so a missing
 * member ends up as an empty text or a zero in each of them.
 */
#include "core/alerts/alarm_item.h"

#include "core/alerts/leading_number.h"
#include "core/platform/text_codec.h"
#include "core/wire/json_text.h"

namespace tolvane {

AlarmItem::AlarmItem(std::string_view text) {
    // ParseJson leaves a null value on failure, which has no members.
    ParseJson(text.data(), text.data() + text.size(), m_value);
}

std::string AlarmItem::Text(const char* key) const { return MemberText(m_value, key); }

float AlarmItem::Number(const char* key) const { return LeadingDecimalFloat(Text(key)); }

bool AlarmItem::IsFirstCategory() const { return Text(alarm_key::kCategory) == kFirstCategory; }

AlarmFields AlarmItem::Fields() const {
    AlarmFields f;
    f.time = NativeToQString(Text(alarm_key::kTime));
    f.code = NativeToQString(Text(alarm_key::kCode));
    f.name = NativeToQString(Text(alarm_key::kName));
    // A missing figure reads as 0 and is therefore shown as "0.00".
    f.figure = FormatAlarmFigure(Number(alarm_key::kFigure));
    // The sign is added unconditionally, so an alert without a change shows a lone "%".
    f.change = NativeToQString(Text(alarm_key::kChange)) + QLatin1Char('%');
    f.info = NativeToQString(Text(alarm_key::kInfo));
    f.type = NativeToQString(Text(alarm_key::kType));
    f.open = Number(alarm_key::kOpen);
    f.close = Number(alarm_key::kClose);
    f.high = Number(alarm_key::kHigh);
    f.low = Number(alarm_key::kLow);
    f.average = Number(alarm_key::kAverage);
    f.firstCategory = IsFirstCategory();
    return f;
}

QString FormatAlarmFigure(float no) {
    // 1234 is divided to 12.34, rounded to the nearest float and printed as "12.34".
    const float shown = static_cast<float>(static_cast<double>(no) / 100.0);
    // QString::number always uses '.', whatever the C locale says.
    return QString::number(static_cast<double>(shown), 'f', 2);
}

}  // namespace tolvane
