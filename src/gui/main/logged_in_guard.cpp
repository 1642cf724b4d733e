/*
 * Checks the session's login state and, when there is no login, shows the notice box before the
 * caller gets false.
 */
#include "gui/main/logged_in_guard.h"

#include "core/session/client_session.h"
#include "gui/platform/message_box.h"

namespace tolvane {

bool RequireLoggedIn(const ClientSession& session, QWidget* owner) {
    if (session.loggedIn()) return true;
    TellNotLoggedIn(owner);
    return false;
}

void TellNotLoggedIn(QWidget* owner) {
    ShowMessageBox(owner, QStringLiteral("未登录服务器"), kCaptionNotice, BoxButtons::Ok);
}

}  // namespace tolvane
