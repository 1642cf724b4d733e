#pragma once
// Login: the request naming the client, and the reading of the server's reply.
#include <json/value.h>

#include <cstddef>
#include <string>

namespace tolvane {

// {"type":"login","id":clientId,"ver":CLIENT_VERSION,"win":osDescription}
Json::Value BuildLoginRequest(const std::string& clientId, const std::string& osDescription);

// The update data of the last accepted login.
struct UpdateNotice {
    std::string latestVer;
    std::string updateMsg;
    std::string dl;
};

// Every member of a "login" reply, read as text.
struct LoginReply {
    std::string success, url, notifys, market, notifyCnt, updateNs, latestVer, updateMsg, dl,
        trading, forceUpdt, errMsg;
    bool accepted() const { return success == "1"; }
    bool refused() const { return success == "-1"; }
};
LoginReply ReadLoginReply(const Json::Value& message);

// Byte-wise comparison as unsigned bytes, a prefix sorting first: true when
// latest sorts after current ("3" and "218" after "217"; "1000" not).
bool IsLaterVersion(const std::string& latest, const std::string& current);

// Copies text into a zero-terminated buffer, cut so the zero always fits.
void CopyCut(char* buffer, std::size_t capacity, const std::string& text);

}  // namespace tolvane
