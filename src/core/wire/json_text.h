#pragma once
// The JSON text rules shared by every reader and writer of messages and files.
#include <json/value.h>

#include <string>

namespace tolvane {

// Compact one-line text of a value followed by "\n". Bytes of 0x80 and above
// are copied unchanged (texts may be in a legacy code page, not UTF-8); only
// quotes, backslashes and control characters are escaped.
std::string WriteCompactJson(const Json::Value& value);

// Parses text as JSON. Returns false (and leaves out null) when it does not parse.
// An escaped surrogate that is not half of a pair ("\uDC00", or "\uD800" not
// followed by an escaped low half) reads as U+FFFD, so every parsed text made
// of valid UTF-8 stays valid UTF-8.
bool ParseJson(const char* begin, const char* end, Json::Value& out);
bool ParseJson(const std::string& text, Json::Value& out);

// A member read as text: a string gives its characters, a number its JSON
// text, true/false "true"/"false"; missing, null, arrays and objects give "".
// A non-object value has no members and reads as "".
std::string MemberText(const Json::Value& object, const char* key);

}  // namespace tolvane
