#include "core/wire/json_text.h"

#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <exception>
#include <memory>

namespace tolvane {

namespace {

const Json::CharReaderBuilder& ReaderBuilder() {
    static const Json::CharReaderBuilder builder = [] {
        Json::CharReaderBuilder b;
        b["collectComments"] = false;
        return b;
    }();
    return builder;
}

}  // namespace

namespace {

// The compact form JsonCpp's stream writer gives with indentation "" and
// emitUTF8 on, written directly: every alert passes through here, and the
// stream writer costs about as much as parsing the alert did.
void AppendQuoted(std::string& out, const char* s, std::size_t n) {
    static const char kHex[] = "0123456789abcdef";
    out.push_back('"');
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out.push_back(kHex[c >> 4]);
                    out.push_back(kHex[c & 0xF]);
                } else {
                    out.push_back(static_cast<char>(c));  // bytes >= 0x80 unchanged
                }
        }
    }
    out.push_back('"');
}

void AppendValue(std::string& out, const Json::Value& v) {
    switch (v.type()) {
        case Json::nullValue: out += "null"; break;
        case Json::intValue: out += Json::valueToString(v.asLargestInt()); break;
        case Json::uintValue: out += Json::valueToString(v.asLargestUInt()); break;
        case Json::realValue: out += Json::valueToString(v.asDouble()); break;
        case Json::booleanValue: out += v.asBool() ? "true" : "false"; break;
        case Json::stringValue: {
            const char* begin = nullptr;
            const char* end = nullptr;
            v.getString(&begin, &end);
            AppendQuoted(out, begin, std::size_t(end - begin));
            break;
        }
        case Json::arrayValue: {
            out.push_back('[');
            for (Json::ArrayIndex i = 0; i < v.size(); ++i) {
                if (i) out.push_back(',');
                AppendValue(out, v[i]);
            }
            out.push_back(']');
            break;
        }
        case Json::objectValue: {
            out.push_back('{');
            bool first = true;
            // Members come in the order of the object's map: the writer's order.
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (!first) out.push_back(',');
                first = false;
                const char* end = nullptr;
                const char* name = it.memberName(&end);
                AppendQuoted(out, name, std::size_t(end - name));
                out.push_back(':');
                AppendValue(out, *it);
            }
            out.push_back('}');
            break;
        }
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit of a "\uXXXX" escape at p (p[0] is the backslash), or -1.
int EscapedUnit(const char* p, const char* end) {
    if (end - p < 6 || p[1] != 'u') return -1;
    int unit = 0;
    for (int i = 2; i < 6; ++i) {
        const int digit = HexDigit(p[i]);
        if (digit < 0) return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

bool IsHighSurrogate(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// JsonCpp turns an escaped surrogate that is not half of a pair into bytes
// that are not UTF-8, and refuses the whole text when a high half is not
// followed by "\u"; either way an alert would be kept broken or lost. Such an
// escape becomes "\uFFFD" (the replacement character), of the same length.
// The text is copied into `fixed` only when something is replaced; returns
// whether it was.
bool ReplaceLoneSurrogates(const char* begin, const char* end, std::string& fixed) {
    bool copied = false;
    const char* p = begin;
    while (p < end &&
           (p = static_cast<const char*>(std::memchr(p, '\\', std::size_t(end - p)))) != nullptr) {
        const int unit = EscapedUnit(p, end);
        if (unit < 0) {
            // Any other escape ("\\" included) is passed whole: the character
            // after its backslash starts nothing.
            p += std::min<std::ptrdiff_t>(2, end - p);
            continue;
        }
        if (IsHighSurrogate(unit) && IsLowSurrogate(EscapedUnit(p + 6, end))) {
            p += 12;  // a pair: one character
            continue;
        }
        if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            if (!copied) fixed.assign(begin, end);
            copied = true;
            std::memcpy(&fixed[std::size_t(p - begin)], "\\uFFFD", 6);
        }
        p += 6;
    }
    return copied;
}

}  // namespace

std::string WriteCompactJson(const Json::Value& value) {
    std::string text;
    text.reserve(256);
    AppendValue(text, value);
    text.push_back('\n');
    return text;
}

bool ParseJson(const char* begin, const char* end, Json::Value& out) {
    // A reader per call: a thread_local one would be destroyed at the worker
    // thread's end, which the Windows runtime (mingw-w64's emulated TLS) does
    // after freeing its storage.
    const std::unique_ptr<Json::CharReader> reader(ReaderBuilder().newCharReader());
    out = Json::Value();
    std::string fixed;
    if (ReplaceLoneSurrogates(begin, end, fixed)) {
        begin = fixed.data();
        end = fixed.data() + fixed.size();
    }
    std::string errors;
    try {
        if (reader->parse(begin, end, &out, &errors)) return true;
    } catch (const std::exception&) {
        // JsonCpp throws past its nesting limit (1,000 levels) and when memory
        // runs out: such a text simply does not parse.
    }
    out = Json::Value();
    return false;
}

bool ParseJson(const std::string& text, Json::Value& out) {
    return ParseJson(text.data(), text.data() + text.size(), out);
}

std::string MemberText(const Json::Value& object, const char* key) {
    if (!object.isObject()) return {};
    const Json::Value* member = object.find(key, key + std::char_traits<char>::length(key));
    if (member == nullptr) return {};
    switch (member->type()) {
        case Json::stringValue:
        case Json::intValue:
        case Json::uintValue:
        case Json::realValue:
        case Json::booleanValue: return member->asString();
        default: return {};
    }
}

}  // namespace tolvane
