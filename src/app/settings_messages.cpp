/*
 * Sends the two settings requests and handles their replies. Both senders stop at the login check
 * before building anything, and both replies meet in OnReply, each with its own popup. Sending
 * leaves the popup open; it is the server's acceptance that hides it.
 */
#include "app/settings_messages.h"

#include "app/logged_in_guard.h"
#include "app/monitor_dlg.h"
#include "connection/handler_registry.h"
#include "connection/send_json.h"
#include "platform/core/text_codec.h"
#include "platform/gui/message_box.h"
#include "settings/filter_dlg.h"
#include "settings/percent_dlg.h"
#include "wire/json_text.h"
#include "wire/protocol.h"

namespace tolvane {

SettingsMessages::SettingsMessages(CmonitorDlg& dlg) : m_dlg(dlg) {}

// The handlers capture this, so the object must outlive their use by the registry.
void SettingsMessages::RegisterWith(HandlerRegistry& registry) {
    registry.AddHandler(protocol::kTypeSetNotify,
                        [this](const Json::Value& m) { OnSetNotifyReply(m); });
    registry.AddHandler(protocol::kTypeSetFilter,
                        [this](const Json::Value& m) { OnSetFilterReply(m); });
}

bool SettingsMessages::SendSetNotify(const std::string& selection) {
    if (!RequireLoggedIn(&m_dlg)) return false;
    Json::Value req(Json::objectValue);
    req["type"] = protocol::kTypeSetNotify;
    req["notifys"] = selection;
    SendJson(req);
    return true;
}

bool SettingsMessages::SendSetFilter(const std::string& market, const std::string& notifyCnt) {
    if (!RequireLoggedIn(&m_dlg)) return false;
    Json::Value req(Json::objectValue);
    req["type"] = protocol::kTypeSetFilter;
    req["market"] = market;
    req["notifyCnt"] = notifyCnt;
    SendJson(req);
    return true;
}

void SettingsMessages::OnSetNotifyReply(const Json::Value& msg) {
    OnReply(msg, m_dlg.m_pPercentDlg);
}

void SettingsMessages::OnSetFilterReply(const Json::Value& msg) {
    OnReply(msg, m_dlg.m_pFilterDlg);
}

void SettingsMessages::OnReply(const Json::Value& msg, QWidget* dialog) {
    // Exactly "0" (a JSON number 0 reads as that text too); anything else,
    // or no "ret" at all, is a refusal.
    if (MemberText(msg, "ret") == "0") {
        // The main window's popup pointers start out null, so a reply without a popup is simply
        // taken as done.
        if (dialog) dialog->hide();
        return;
    }
    // After a refusal the dialog is not hidden, so the entries stay in view. A missing "errMsg"
    // gives an empty message.
    ShowMessageBox(dialog, AnsiToQString(MemberText(msg, "errMsg")), kCaptionProgram,
                   BoxButtons::Ok);
}

}  // namespace tolvane
