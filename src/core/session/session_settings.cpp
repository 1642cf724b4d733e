// The session's handlers of the replies to the two settings requests.
#include "core/session/client_session.h"

#include "core/platform/text_codec.h"
#include "core/wire/json_text.h"

namespace tolvane {

void ClientSession::OnSetNotifyReply(const Json::Value& msg) {
    OnSettingsReply(SettingsRequest::Notify, msg);
}

void ClientSession::OnSetFilterReply(const Json::Value& msg) {
    OnSettingsReply(SettingsRequest::Filter, msg);
}

void ClientSession::OnSettingsReply(SettingsRequest request, const Json::Value& msg) {
    // Exactly "0" (a JSON number 0 reads as that text too); anything else,
    // or no "ret" at all, is a refusal.
    const bool accepted = MemberText(msg, "ret") == "0";
    if (accepted && request == SettingsRequest::Filter) {
        m_filter = m_filterSent;
        emit filterChanged();
    }
    emit settingsReplied(request, accepted,
                         accepted ? QString() : NativeToQString(MemberText(msg, "errMsg")));
}

}  // namespace tolvane
