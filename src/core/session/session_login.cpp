// The session's handlers of the login reply and the server's goodbye.
#include "core/session/client_session.h"

#include "core/platform/text_codec.h"
#include "core/storage/catalogue_cache.h"
#include "core/wire/protocol.h"

namespace tolvane {

void ClientSession::OnLoginReply(const Json::Value& msg) {
    const LoginReply r = ReadLoginReply(msg);
    m_strHelpUrl = NativeToQString(r.url);
    if (r.accepted())
        OnAccepted(r);
    else if (r.refused())
        OnRefused(r);
    // Any other "success": only the help address changes.
}

void ClientSession::OnAccepted(const LoginReply& r) {
    m_updateNotice = UpdateNotice{r.latestVer, r.updateMsg, r.dl};
    m_connection.state().Set(ConnectionState::LoggedIn);
    m_connection.SetStatus(QStringLiteral("已连接"));
    m_connection.SetStatus(r.trading == "1" ? QStringLiteral("正在监控...")
                                            : QStringLiteral("非交易时间!"));

    if (!m_bUpdateOffered && IsLaterVersion(r.latestVer, protocol::kClientVersion)) {
        m_bUpdateOffered = true;
        // Whoever asks the user ends the session when the program is to end
        // (the update taken, or a forced one refused).
        emit updateOffered(r.forceUpdt == "1");
        if (m_ended) return;
    }

    CopyCut(m_szNotifys, sizeof m_szNotifys, r.notifys);
    m_filter = FilterChoice{r.notifyCnt, r.market};
    emit filterChanged();
    if (r.updateNs != "1" && CatalogueCacheExists(m_catalogueFile)) {
        ReadCatalogue();
    } else {
        Json::Value req(Json::objectValue);
        req["type"] = protocol::kTypeAlarms;
        m_connection.Send(req);
    }
}

void ClientSession::OnRefused(const LoginReply& r) {
    m_connection.EndSession(QStringLiteral("登录失败"));
    emit loginRefused(NativeToQString(r.errMsg), NativeToQString(r.dl));
}

void ClientSession::OnBye(const Json::Value&) {
    m_connection.EndSession(QStringLiteral("连接已断开"));
}

}  // namespace tolvane
