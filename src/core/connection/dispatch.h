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

// Unmasks the payload in place, converts it from UTF-8 to the system code page
// and parses it into `message`. False (and `message` null) when it does not
// parse or is not a JSON object: such a payload is dropped. Needs nothing of
// the handlers, so the connection's worker thread does it.
bool ParsePayload(std::uint8_t* payload, std::size_t length, Json::Value& message);

// Calls the handler named by the message's "type". A message that names no
// handler (no "type" included) is dropped, and so is one its handler throws
// on. Returns whether a handler ran to its end.
bool DispatchMessage(const HandlerTable& handlers, const Json::Value& message);

// Both steps at once. Returns whether a handler ran.
bool DispatchPayload(const HandlerTable& handlers, std::uint8_t* payload, std::size_t length);

}  // namespace tolvane
