#pragma once
// What the server says to one client over its connection (the conversation:
// request in, replies out). No sockets here; ClientConnection carries the bytes.
#include "client_directory.h"
#include "server_options.h"

#include <json/value.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tolvane::server {

class Conversation {
public:
    using Clock = std::function<std::int64_t()>;  // UTC seconds

    Conversation(ClientDirectory& clients, const ServerOptions& options, Clock clock);

    struct Outcome {
        std::vector<Json::Value> replies;  // in sending order
        std::string log;                   // one line for the server log; empty: nothing to say
        bool close = false;                // end the connection once the replies are sent
        bool ignored = false;              // not acted on: before login, or of an unknown type
    };

    // Handles one request (a parsed JSON value; anything else is ignored).
    Outcome Handle(const Json::Value& request);

    bool loggedIn() const { return m_loggedIn; }
    const std::string& clientId() const { return m_clientId; }

    // The login reply fields for an accepted client (all values JSON strings).
    Json::Value AcceptedLoginReply(const std::string& clientId) const;

    // 8 hexadecimal digits -> upper-case id; anything else -> "".
    static std::string CanonicalClientId(const std::string& text);

private:
    Outcome HandleLogin(const Json::Value& request);
    Outcome HandleSetNotify(const Json::Value& request);
    Outcome HandleSetFilter(const Json::Value& request);
    bool TradingNow() const;

    ClientDirectory& m_clients;
    const ServerOptions& m_options;
    Clock m_clock;
    bool m_loggedIn = false;
    std::string m_clientId;
};

}  // namespace tolvane::server
