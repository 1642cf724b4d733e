#pragma once
// The one check behind every command that needs an accepted login.
class QWidget;

namespace tolvane {

class ClientSession;

// True when the session is logged in; otherwise tells the user "未登录服务器"
// in a box owned by `owner` and returns false.
bool RequireLoggedIn(const ClientSession& session, QWidget* owner);

// The notice itself, for checks that decide by other means.
void TellNotLoggedIn(QWidget* owner);

}  // namespace tolvane
