#pragma once
// Turning a received payload into a call of the handler for its "type".
#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace tolvane {

// A handler gets the parsed message, always a JSON object whose texts are in
// the system code page.
using MessageHandler = std::function<void(const Json::Value& message)>;

// Message type -> handler. Keys compare as byte strings, case-sensitively.
using HandlerTable = std::map<std::string, MessageHandler>;

// Unmasks the payload in place, converts it from UTF-8 to the system code page,
// parses it and calls the handler named by its "type". Payloads that do not
// parse, are not JSON objects, or name no handler (no "type" included) are
// dropped. Returns whether a handler ran.
bool DispatchPayload(const HandlerTable& handlers, std::uint8_t* payload, std::size_t length);

}  // namespace tolvane
