/*
 * Answers one client's requests as a small state machine: until a login is accepted, every other
 * request is ignored and only logged. Handle picks the handler by the request's type, and each
 * handler returns an Outcome with the replies, a log line and whether to close, leaving the
 * sending to the caller. The accepted id is kept in m_clientId, and the settings handlers use it
 * to read and update the shared ClientDirectory, so a client can't name another id in a settings
 * request.
 */
#include "conversation.h"

#include "alert_kinds.h"
#include "china_clock.h"
#include "core/wire/json_text.h"
#include "server_log.h"

#include <cctype>

namespace tolvane::server {

namespace {

constexpr std::size_t kClientIdLength = 8;
constexpr const char* kBadIdText = "客户端标识无效，请重新安装客户端";
constexpr const char* kBadVersionText = "客户端版本无效，请下载最新版本";
constexpr const char* kSaveFailedText = "服务器保存设置失败，请稍后再试";

// An empty errMsg is what marks success, so a handler must set a text on every failure path, or
// the client is told "0".
Json::Value SettingsReply(const char* type, const std::string& errMsg) {
    Json::Value reply(Json::objectValue);
    reply["type"] = type;
    if (errMsg.empty()) {
        reply["ret"] = "0";
    } else {
        reply["ret"] = "1";
        reply["errMsg"] = errMsg;
    }
    return reply;
}

}  // namespace

// Directory and options are held by reference and must outlive the conversation; a changed option
// shows in the next reply that uses it.
Conversation::Conversation(ClientDirectory& clients, const ServerOptions& options, Clock clock)
    : m_clients(clients), m_options(options), m_clock(std::move(clock)) {}

// Folding the case makes "1a2b3c4d" and "1A2B3C4D" the same client, with one set of settings and
// one filter.
std::string Conversation::CanonicalClientId(const std::string& text) {
    if (text.size() != kClientIdLength) return {};
    std::string id;
    for (char c : text) {
        // The cast matters: the <cctype> functions are undefined for negative values, which a
        // plain char above 0x7F can have.
        if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
        id.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return id;
}

bool Conversation::TradingNow() const {
    switch (m_options.trading) {
        case TradingMode::kOn: return true;
        case TradingMode::kOff: return false;
        // Only this mode asks the clock; the other two are fixed whatever the time is.
        case TradingMode::kAuto: break;
    }
    return IsTradingTime(m_clock());
}

Json::Value Conversation::AcceptedLoginReply(const std::string& clientId) const {
    // Reads the stored settings only; a login reply doesn't create the client's filter.
    const ClientSettings settings = m_clients.Settings(clientId);
    Json::Value reply(Json::objectValue);
    reply["type"] = protocol::kTypeLogin;
    reply["success"] = "1";
    reply["notifys"] = settings.notifys;
    reply["market"] = std::to_string(settings.market);
    reply["notifyCnt"] = std::to_string(settings.notifyCnt);
    reply["trading"] = TradingNow() ? "1" : "0";
    reply["url"] = m_options.url;
    reply["latestVer"] = m_options.latestVer;
    reply["updateMsg"] = m_options.updateMsg;
    reply["dl"] = m_options.dl;
    reply["forceUpdt"] = m_options.forceUpdate ? "1" : "0";
    reply["updateNs"] = m_options.catalogueUpdated ? "1" : "0";
    return reply;
}

Conversation::Outcome Conversation::Handle(const Json::Value& request) {
    const std::string type = MemberText(request, "type");
    // Tested before the login state, so a client can log in again on the same connection, even
    // under another id.
    if (type == protocol::kTypeLogin) return HandleLogin(request);
    Outcome outcome;
    if (!m_loggedIn) {
        outcome.log = "ignored \"" + LoggableText(type) + "\" before login";
        outcome.ignored = true;
        return outcome;
    }
    if (type == protocol::kTypeAlarms) {
        Json::Value reply(Json::objectValue);
        reply["type"] = protocol::kTypeAlarms;
        reply["arrAlarms"] = BuildCatalogueJson();
        outcome.replies.push_back(reply);
        outcome.log = "catalogue sent";
    } else if (type == protocol::kTypeAlarmsAck) {
        outcome.log = "catalogue acknowledged";
    } else if (type == protocol::kTypeSetNotify) {
        return HandleSetNotify(request);
    } else if (type == protocol::kTypeSetFilter) {
        return HandleSetFilter(request);
    } else {
        outcome.log = "ignored unknown type \"" + LoggableText(type) + "\"";
        outcome.ignored = true;
    }
    return outcome;
}

Conversation::Outcome Conversation::HandleLogin(const Json::Value& request) {
    Outcome outcome;
    const std::string id = CanonicalClientId(MemberText(request, "id"));
    const std::string version = MemberText(request, "ver");
    // A bad id is reported ahead of a missing version. The version only has to be present; it
    // isn't compared with latestVer here, the client just gets both that and forceUpdt in the
    // reply.
    const char* refusal = id.empty() ? kBadIdText : version.empty() ? kBadVersionText : nullptr;
    if (refusal != nullptr) {
        Json::Value reply(Json::objectValue);
        reply["type"] = protocol::kTypeLogin;
        reply["success"] = "-1";
        reply["errMsg"] = refusal;
        reply["dl"] = m_options.dl;
        reply["url"] = m_options.url;
        outcome.replies.push_back(reply);
        outcome.close = true;
        outcome.log = "login refused (" + std::string(id.empty() ? "bad id" : "no version") + ")";
        // A refused second login also ends an earlier accepted one. m_clientId keeps its old
        // value, so it means something only while m_loggedIn is true.
        m_loggedIn = false;
        return outcome;
    }
    m_loggedIn = true;
    m_clientId = id;
    outcome.replies.push_back(AcceptedLoginReply(id));
    // The id needs no LoggableText, being eight hexadecimal digits by now; the version is still
    // the client's own text.
    outcome.log = "login accepted id=" + id + " ver=" + LoggableText(version);
    return outcome;
}

Conversation::Outcome Conversation::HandleSetNotify(const Json::Value& request) {
    Outcome outcome;
    std::string errMsg;
    std::string why;  // for the log: why the state file could not be written
    std::string notifys;
    if (CheckNotifys(MemberText(request, "notifys"), notifys, errMsg)) {
        // Update replaces the whole record, so start from the stored one: market and notifyCnt
        // must survive a change of notifys.
        ClientSettings settings = m_clients.Settings(m_clientId);
        settings.notifys = notifys;
        if (!m_clients.Update(m_clientId, settings, &why)) {
            errMsg = kSaveFailedText;
            why = " (state file: " + why + ")";
        }
    }
    outcome.replies.push_back(SettingsReply(protocol::kTypeSetNotify, errMsg));
    // When the check itself refused, why is still empty and the line ends with errMsg; only a
    // failed save adds the state file's reason.
    outcome.log = errMsg.empty() ? "setNotify " + notifys : "setNotify refused: " + errMsg + why;
    return outcome;
}

Conversation::Outcome Conversation::HandleSetFilter(const Json::Value& request) {
    Outcome outcome;
    std::string errMsg;
    std::string why;  // for the log: why the state file could not be written
    int market = 0;
    int notifyCnt = 0;
    // Both values must pass before either is stored. The first failure stops the chain, so errMsg
    // names the market when both are wrong.
    if (CheckMarket(MemberText(request, "market"), market, errMsg) &&
        CheckNotifyCnt(MemberText(request, "notifyCnt"), notifyCnt, errMsg)) {
        ClientSettings settings = m_clients.Settings(m_clientId);
        settings.market = market;
        settings.notifyCnt = notifyCnt;
        if (!m_clients.Update(m_clientId, settings, &why)) {
            errMsg = kSaveFailedText;
            why = " (state file: " + why + ")";
        }
    }
    outcome.replies.push_back(SettingsReply(protocol::kTypeSetFilter, errMsg));
    outcome.log = errMsg.empty() ? "setFilter market=" + std::to_string(market) +
                                       " notifyCnt=" + std::to_string(notifyCnt)
                                 : "setFilter refused: " + errMsg + why;
    return outcome;
}

}  // namespace tolvane::server
