#pragma once
// The handlers of the session messages: the login reply and the server's
// goodbye.
#include <json/value.h>

namespace tolvane {

class CmonitorDlg;
class ConnectionControl;
class HandlerRegistry;
struct LoginReply;

class LoginHandlers {
public:
    LoginHandlers(CmonitorDlg& dlg, ConnectionControl& connection);
    void RegisterWith(HandlerRegistry& registry);

    void OnLoginReply(const Json::Value& msg);
    void OnBye(const Json::Value& msg);

private:
    void OnAccepted(const LoginReply& r);
    void OnRefused(const LoginReply& r);

    CmonitorDlg& m_dlg;
    ConnectionControl& m_connection;
    bool m_bUpdateOffered = false;  // the update is offered once per run
};

}  // namespace tolvane
