#pragma once
// The alert-settings messages: the requests the two settings dialogs send
// ("setNotify" with the chosen alert kinds, "setFilter" with the boards and
// the per-stock cap) and the handlers of the server's replies, which close
// the dialog or show the server's error over it.
#include <json/value.h>

#include <string>

class QWidget;

namespace tolvane {

class CmonitorDlg;
class HandlerRegistry;

class SettingsMessages {
public:
    explicit SettingsMessages(CmonitorDlg& dlg);
    void RegisterWith(HandlerRegistry& registry);

    // True when the request was sent; when not logged in the user is told
    // "未登录服务器" and nothing is sent.
    bool SendSetNotify(const std::string& selection);
    bool SendSetFilter(const std::string& market, const std::string& notifyCnt);

    void OnSetNotifyReply(const Json::Value& msg);
    void OnSetFilterReply(const Json::Value& msg);

private:
    void OnReply(const Json::Value& msg, QWidget* dialog);

    CmonitorDlg& m_dlg;
};

}  // namespace tolvane
