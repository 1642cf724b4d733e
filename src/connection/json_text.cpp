/*
 * Turns JSON values into single-line text and back, and reads single members as text. The writer
 * and reader settings are each built once, on first use, and shared by later calls.
 */
#include "connection/json_text.h"

#include <json/reader.h>
#include <json/writer.h>

#include <memory>

namespace tolvane {

namespace {

const Json::StreamWriterBuilder& CompactBuilder() {
    static const Json::StreamWriterBuilder builder = [] {
        Json::StreamWriterBuilder b;
        b["indentation"] = "";
        b["emitUTF8"] = true;
        return b;
    }();
    return builder;
}

const Json::CharReaderBuilder& ReaderBuilder() {
    static const Json::CharReaderBuilder builder = [] {
        Json::CharReaderBuilder b;
        b["collectComments"] = false;
        return b;
    }();
    return builder;
}

}  // namespace

std::string WriteCompactJson(const Json::Value& value) {
    std::string text = Json::writeString(CompactBuilder(), value);
    // The newline marks the end of a record: {"a":1} becomes those seven characters plus one, both
    // in the day log and in outgoing frames.
    text.push_back('\n');
    return text;
}

bool ParseJson(const char* begin, const char* end, Json::Value& out) {
    // One reader per thread: the worker thread and the UI thread both parse.
    thread_local std::unique_ptr<Json::CharReader> reader(ReaderBuilder().newCharReader());
    // Cleared first and again on failure, so the caller gets a null value, not a half-filled one.
    out = Json::Value();
    std::string errors;
    if (!reader->parse(begin, end, &out, &errors)) {
        out = Json::Value();
        return false;
    }
    return true;
}

bool ParseJson(const std::string& text, Json::Value& out) {
    return ParseJson(text.data(), text.data() + text.size(), out);
}

// Lets callers compare numbers and strings alike: 0 and "0" both give "0", and true gives "true".
// A missing member, null, array or object gives an empty string. The isObject check comes first
// because find may not be called on other types such as arrays.
std::string MemberText(const Json::Value& object, const char* key) {
    if (!object.isObject()) return {};
    const Json::Value* member = object.find(key, key + std::char_traits<char>::length(key));
    if (member == nullptr) return {};
    switch (member->type()) {
        case Json::stringValue:
        case Json::intValue:
        case Json::uintValue:
        case Json::realValue:
        case Json::booleanValue:
            return member->asString();
        default:
            return {};
    }
}

}  // namespace tolvane
