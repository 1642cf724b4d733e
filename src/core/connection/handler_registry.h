#pragma once
// What a group of message handlers sees of the dispatcher: a place to say
// which message types it handles.
#include "core/connection/dispatch.h"

#include <string>

namespace tolvane {

class HandlerRegistry {
public:
    // Makes `handler` the one handler of messages whose "type" is `type`.
    virtual void AddHandler(const std::string& type, MessageHandler handler) = 0;

protected:
    ~HandlerRegistry() = default;
};

}  // namespace tolvane
