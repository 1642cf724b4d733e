/*
 * Lets a caller stop an action unless the connection state is logged in, and tells the user why
 * with a message box.
 */
#include "app/logged_in_guard.h"

#include "connection/connection_state.h"
#include "platform/gui/message_box.h"

namespace tolvane {

bool RequireLoggedIn(QWidget* owner) {
    if (ConnectionState::Get() == ConnectionState::kLoggedIn) return true;
    TellNotLoggedIn(owner);
    return false;
}

void TellNotLoggedIn(QWidget* owner) {
    ShowMessageBox(owner, QStringLiteral("未登录服务器"), kCaptionNotice, BoxButtons::Ok);
}

}  // namespace tolvane
