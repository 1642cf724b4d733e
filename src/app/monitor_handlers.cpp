// The main window's handling of server messages, and the day's alert file.
#include "app/monitor_dlg.h"

#include "alerts/alarm_item.h"
#include "app/popup_windows.h"
#include "connection/connection_state.h"
#include "connection/json_text.h"
#include "connection/protocol.h"
#include "connection/send_json.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/sound_player.h"
#include "platform/text_codec.h"
#include "platform/url_opener.h"
#include "storage/catalogue_cache.h"
#include "storage/day_alerts.h"

#include <QPushButton>

namespace tolvane {

namespace {
// Sounds, relative to the working directory.
const QString kSoundFirstCategory = QStringLiteral("dat/1.wav");
// Played for an alert whose category text differs from kFirstCategory, including one with no
// category, which MemberText reads as empty.
const QString kSoundOther = QStringLiteral("dat/2.wav");
}  // namespace

// Fills the table that OnServerMessage passes to DispatchPayload, so it has to run before the
// first message. The lambdas capture this, so the table must not be used once the window is gone.
void CmonitorDlg::RegisterHandlers() {
    using namespace protocol;
    m_handlers[kTypeLogin] = [this](const Json::Value& m) { OnLoginReply(m); };
    m_handlers[kTypeAlarms] = [this](const Json::Value& m) { OnAlarmsReply(m); };
    m_handlers[kTypeBye] = [this](const Json::Value& m) { OnBye(m); };
    m_handlers[kTypeStock] = [this](const Json::Value& m) { OnStock(m); };
    // The settings replies arrive with the settings dialogs.
}

void CmonitorDlg::OnServerMessage(std::uint8_t* payload, std::size_t length) {
    DispatchPayload(m_handlers, payload, length);
}

void CmonitorDlg::OnConnectionLost() {
    setConnectEnabled(true);
    setStatus(QStringLiteral("网络异常!"));
}

// The help address is taken from the reply before the accepted and refused branches part. Ending
// the process at the update offer skips the filter and catalogue steps.
void CmonitorDlg::OnLoginReply(const Json::Value& msg) {
    const LoginReply r = ReadLoginReply(msg);
    m_strHelpUrl = AnsiToQString(r.url);

    if (r.accepted()) {
        m_updateNotice = UpdateNotice{r.latestVer, r.updateMsg, r.dl};
        ConnectionState::Set(ConnectionState::kLoggedIn);
        setStatus(QStringLiteral("已连接"));
        setStatus(r.trading == "1" ? QStringLiteral("正在监控...") : QStringLiteral("非交易时间!"));

        // m_bUpdateOffered limits the offer to one per window, so logging in again after a
        // reconnect does not ask twice. A forced update hides the window and ends the process on
        // either answer; otherwise No carries on with the login.
        if (!m_bUpdateOffered && IsLaterVersion(r.latestVer, protocol::kClientVersion)) {
            m_bUpdateOffered = true;
            const bool forced = r.forceUpdt == "1";
            if (forced) hide();
            if (ShowMessageBox(this, AnsiToQString(r.updateMsg), kCaptionProgram,
                               BoxButtons::YesNo) == BoxAnswer::Yes) {
                m_services.opener->Open(AnsiToQString(r.dl));
                EndProcess(0);
                return;
            }
            if (forced) {
                EndProcess(0);
                return;
            }
        }

        CopyCut(m_szNotifys, sizeof m_szNotifys, r.notifys);
        m_pFilterDlg->ApplyFilterSettings(r.notifyCnt, r.market);
        // The selection must be in m_szNotifys by now, because both ways use it: at once when a
        // stored catalogue will do, or in OnAlarmsReply once the server has answered the request
        // below.
        if (r.updateNs != "1" && CatalogueCacheExists()) {
            m_pPercentDlg->BuildCatalogue(m_szNotifys);
        } else {
            Json::Value req(Json::objectValue);
            req["type"] = protocol::kTypeAlarms;
            SendJson(req);
        }
        return;
    }

    if (r.refused()) {
        // Set to 0 before closing: MarkLostIfActive turns only 1 or 2 into 3, so the worker's end
        // leaves 0 alone and no reconnect follows a refused login.
        ConnectionState::Set(ConnectionState::kNotConnected);
        CloseCurrentConnection();
        setConnectEnabled(true);
        setStatus(QStringLiteral("登录失败"));
        hide();
        if (ShowMessageBox(this, AnsiToQString(r.errMsg), kCaptionProgram, BoxButtons::YesNo) ==
            BoxAnswer::Yes)
            m_services.opener->Open(AnsiToQString(r.dl));
        EndProcess(0);
    }
    // Any other "success": only the help address changes.
}

void CmonitorDlg::OnBye(const Json::Value&) {
    // As for a refused login, the state goes to 0 before the connection is closed.
    ConnectionState::Set(ConnectionState::kNotConnected);
    CloseCurrentConnection();
    setConnectEnabled(true);
    setStatus(QStringLiteral("连接已断开"));
}

void CmonitorDlg::OnStock(const Json::Value& msg) {
    const std::string text = WriteCompactJson(msg);
    // WriteCompactJson ends the text with a newline, so the day log grows by one line per alert.
    m_strDayLog += text;
    if (m_bSoundOn)
        m_services.sound->Play(MemberText(msg, alarm_key::kCategory) == kFirstCategory ? kSoundFirstCategory : kSoundOther);
    m_alarmList.AddAlarm(text);
}

void CmonitorDlg::OnAlarmsReply(const Json::Value& msg) {
    // Adding 9, the length of the key, gives find its end pointer. Without a list a null value is
    // stored, and the acknowledgement still goes out.
    const Json::Value* list = msg.isObject() ? msg.find("arrAlarms", "arrAlarms" + 9) : nullptr;
    StoreCatalogue(list ? *list : Json::Value());
    Json::Value ack(Json::objectValue);
    ack["type"] = protocol::kTypeAlarmsAck;
    SendJson(ack);
    m_pPercentDlg->BuildCatalogue(m_szNotifys);
}

void CmonitorDlg::LoadDayAlerts() {
    m_strToday = TodayText();
    m_strDayLog = ReadDayLog(m_strToday, m_services.dayFolderBase);
    m_alarmList.AddAlarms(CompleteLines(m_strDayLog));
}

void CmonitorDlg::SaveDayAlerts() {
    // m_strToday keeps the date of the last load, so a run past midnight passes two different
    // dates.
    SaveDayLog(m_strToday, TodayText(), m_strDayLog, m_services.dayFolderBase);
}

}  // namespace tolvane
