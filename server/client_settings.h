#pragma once
// A client's alert choices as the server keeps them, and the checks a
// setNotify or setFilter request must pass.
#include <string>

namespace tolvane::server {

struct ClientSettings {
    std::string notifys;  // canonical "<%d>" tokens, catalogue order
    int market = 0;       // board mask 1..15
    int notifyCnt = 0;    // alerts per stock per day, >= 1

    bool operator==(const ClientSettings& other) const {
        return notifys == other.notifys && market == other.market && notifyCnt == other.notifyCnt;
    }
};

// What a client the server has not seen gets: every kind, every board, 3.
ClientSettings DefaultClientSettings();

// Each check returns true with the value in canonical form, or false with
// the reason (Chinese, shown to the user by the client) in errMsg.
bool CheckNotifys(const std::string& text, std::string& canonical, std::string& errMsg);
bool CheckMarket(const std::string& text, int& market, std::string& errMsg);
bool CheckNotifyCnt(const std::string& text, int& notifyCnt, std::string& errMsg);

}  // namespace tolvane::server
