/*
 * Turns the client's identity into a login request and the server's reply into a struct of
 * strings, with stateless helpers that compare version texts and fill fixed character buffers.
 */
#include "core/connection/login.h"

#include "core/wire/json_text.h"
#include "core/wire/protocol.h"

#include <cstring>

namespace tolvane {

Json::Value BuildLoginRequest(const std::string& clientId, const std::string& osDescription) {
    Json::Value req(Json::objectValue);
    req["type"] = protocol::kTypeLogin;
    req["id"] = clientId;
    req["ver"] = protocol::kClientVersion;
    req["win"] = osDescription;
    return req;
}

// The success member stays text too: accepted() wants exactly "1" and refused() exactly "-1", so
// any other value is neither.
LoginReply ReadLoginReply(const Json::Value& m) {
    LoginReply r;
    r.success = MemberText(m, "success");
    r.url = MemberText(m, "url");
    r.notifys = MemberText(m, "notifys");
    r.market = MemberText(m, "market");
    r.notifyCnt = MemberText(m, "notifyCnt");
    r.updateNs = MemberText(m, "updateNs");
    r.latestVer = MemberText(m, "latestVer");
    r.updateMsg = MemberText(m, "updateMsg");
    r.dl = MemberText(m, "dl");
    r.trading = MemberText(m, "trading");
    r.forceUpdt = MemberText(m, "forceUpdt");
    r.errMsg = MemberText(m, "errMsg");
    return r;
}

bool IsLaterVersion(const std::string& latest, const std::string& current) {
    // std::string compares char_traits<char>, which orders as unsigned char.
    return latest.compare(current) > 0;
}

void CopyCut(char* buffer, std::size_t capacity, const std::string& text) {
    if (capacity == 0) return;
    // With capacity 4 and "abcdef", n is 3: "abc" is copied and the zero lands at index 3.
    // Capacity 0 has returned already, since 0 - 1 would wrap to the largest size_t.
    const std::size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

}  // namespace tolvane
