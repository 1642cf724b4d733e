/*
 * Acts on the server's login reply and goodbye, which RegisterWith ties to their message types. An
 * accepted reply sets the logged-in state, may offer an update, then applies the filter settings
 * and gets the catalogue going. A refused one ends the session, shows the reason and ends the
 * program whatever the user answers. Both work on the main window's members, so its dialogs must
 * exist before a reply arrives.
 */
#include "app/login_handlers.h"

#include "app/monitor_dlg.h"
#include "app/update_offer.h"
#include "connection/connection_control.h"
#include "connection/connection_state.h"
#include "connection/login.h"
#include "connection/send_json.h"
#include "platform/core/text_codec.h"
#include "platform/gui/message_box.h"
#include "platform/gui/url_opener.h"
#include "settings/filter_dlg.h"
#include "settings/percent_dlg.h"
#include "storage/catalogue_cache.h"
#include "wire/protocol.h"

namespace tolvane {

LoginHandlers::LoginHandlers(CmonitorDlg& dlg, ConnectionControl& connection)
    : m_dlg(dlg), m_connection(connection) {}

void LoginHandlers::RegisterWith(HandlerRegistry& registry) {
    // The handlers capture this, so the object must live as long as the registry may call them.
    registry.AddHandler(protocol::kTypeLogin, [this](const Json::Value& m) { OnLoginReply(m); });
    registry.AddHandler(protocol::kTypeBye, [this](const Json::Value& m) { OnBye(m); });
}

void LoginHandlers::OnLoginReply(const Json::Value& msg) {
    const LoginReply r = ReadLoginReply(msg);
    m_dlg.m_strHelpUrl = AnsiToQString(r.url);
    if (r.accepted())
        OnAccepted(r);
    else if (r.refused())
        OnRefused(r);
    // Any other "success": only the help address changes.
}

void LoginHandlers::OnAccepted(const LoginReply& r) {
    m_dlg.m_updateNotice = UpdateNotice{r.latestVer, r.updateMsg, r.dl};
    ConnectionState::Set(ConnectionState::kLoggedIn);
    m_connection.SetStatus(QStringLiteral("已连接"));
    m_connection.SetStatus(r.trading == "1" ? QStringLiteral("正在监控...")
                                            : QStringLiteral("非交易时间!"));

    if (!m_bUpdateOffered && IsLaterVersion(r.latestVer, protocol::kClientVersion)) {
        // Set before the offer, so that a login after a reconnect does not ask again.
        m_bUpdateOffered = true;
        const bool forced = r.forceUpdt == "1";
        if (forced) m_dlg.hide();
        if (OfferUpdate(&m_dlg, m_dlg.m_updateNotice, *m_dlg.services().opener,
                        [this] { m_dlg.EndProcess(0); }))
            return;
        // A forced update that was not taken up ends the program; an optional one lets the login
        // go on.
        if (forced) {
            m_dlg.EndProcess(0);
            return;
        }
    }

    CopyCut(m_dlg.m_szNotifys, sizeof m_dlg.m_szNotifys, r.notifys);
    m_dlg.m_pFilterDlg->ApplyFilterSettings(r.notifyCnt, r.market);
    // The cache serves only when the server does not ask for a refresh ("1") and a cache exists;
    // otherwise the alarms are requested.
    if (r.updateNs != "1" && CatalogueCacheExists()) {
        m_dlg.m_pPercentDlg->BuildCatalogue(m_dlg.m_szNotifys);
    } else {
        Json::Value req(Json::objectValue);
        req["type"] = protocol::kTypeAlarms;
        SendJson(req);
    }
}

void LoginHandlers::OnRefused(const LoginReply& r) {
    m_connection.EndSession(QStringLiteral("登录失败"));
    m_dlg.hide();
    if (ShowMessageBox(&m_dlg, AnsiToQString(r.errMsg), kCaptionProgram, BoxButtons::YesNo) ==
        BoxAnswer::Yes)
        m_dlg.services().opener->Open(AnsiToQString(r.dl));
    m_dlg.EndProcess(0);
}

void LoginHandlers::OnBye(const Json::Value&) {
    m_connection.EndSession(QStringLiteral("连接已断开"));
}

}  // namespace tolvane
