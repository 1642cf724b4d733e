#include "core/connection/dispatch.h"

#include "core/platform/text_codec.h"
#include "core/wire/json_text.h"
#include "core/wire/wire_mask.h"

#include <exception>
#include <string_view>

namespace tolvane {

bool ParsePayload(std::uint8_t* payload, std::size_t length, Json::Value& message) {
    if (payload == nullptr && length != 0) {
        message = Json::Value();
        return false;
    }
    WireMask(payload, length);
    std::string_view text(reinterpret_cast<const char*>(payload), length);
    // The whole text is converted, whatever its length: a long catalogue must
    // not be lost to a fixed conversion buffer. Where the conversion changes
    // nothing (well-formed UTF-8 to UTF-8: every alert on Linux) the payload
    // is parsed where it lies.
    std::string converted;
    if (!Utf8ToNativeKeepsBytes(text)) {
        converted = Utf8ToNative(text);
        text = converted;
    }
    if (ParseJson(text.data(), text.data() + text.size(), message) && message.isObject())
        return true;
    message = Json::Value();
    return false;
}

bool DispatchMessage(const HandlerTable& handlers, const Json::Value& message) {
    if (!message.isObject()) return false;
    const auto entry = handlers.find(MemberText(message, "type"));
    if (entry == handlers.end() || !entry->second) return false;
    try {
        entry->second(message);
    } catch (const std::exception&) {
        // A message a handler cannot take (a value of a kind it did not
        // expect, memory) is dropped like one that does not parse; it must
        // never end the program or the connection.
        return false;
    }
    return true;
}

bool DispatchPayload(const HandlerTable& handlers, std::uint8_t* payload, std::size_t length) {
    Json::Value message;
    return ParsePayload(payload, length, message) && DispatchMessage(handlers, message);
}

}  // namespace tolvane
