/*
 * Handles two message types. A pushed alert is written as compact JSON once, and that same text
 * goes to the day's log and to the list, with a sound in between when sound is on. A catalogue
 * reply is cut to its bounds, stored, acknowledged and then used to rebuild the custom alert
 * dialog.
 */
#include "app/alert_intake.h"

#include "alerts/alarm_item.h"
#include "app/monitor_dlg.h"
#include "connection/handler_registry.h"
#include "connection/send_json.h"
#include "platform/gui/sound_player.h"
#include "settings/alert_catalogue.h"
#include "settings/percent_dlg.h"
#include "storage/catalogue_cache.h"
#include "wire/json_text.h"
#include "wire/protocol.h"

#include <QtGlobal>

#include <string_view>

namespace tolvane {

AlertIntake::AlertIntake(CmonitorDlg& dlg) : m_dlg(dlg) {}

void AlertIntake::RegisterWith(HandlerRegistry& registry) {
    // Both handlers capture this, so the intake must stay alive as long as the registry can call
    // them.
    registry.AddHandler(protocol::kTypeStock, [this](const Json::Value& m) { OnStock(m); });
    registry.AddHandler(protocol::kTypeAlarms, [this](const Json::Value& m) { OnAlarmsReply(m); });
}

void AlertIntake::OnStock(const Json::Value& msg) {
    const std::string text = WriteCompactJson(msg);
    m_dlg.dayLog().Append(text);
    if (m_dlg.m_bSoundOn) {
        const bool first = MemberText(msg, alarm_key::kCategory) == kFirstCategory;
        const QString& folder = m_dlg.services().soundFolder;
        m_dlg.services().sound->Play(folder +
                                     (first ? QStringLiteral("/1.wav") : QStringLiteral("/2.wav")));
    }
    m_dlg.m_alarmList.AddAlarm(text);
}

void AlertIntake::OnAlarmsReply(const Json::Value& msg) {
    // JsonCpp's find takes the key as begin and end pointers and does not accept arrays or plain
    // values, hence the isObject test.
    constexpr std::string_view kList = "arrAlarms";
    const Json::Value* list =
        msg.isObject() ? msg.find(kList.data(), kList.data() + kList.size()) : nullptr;
    // Only what the panel can show is kept: a catalogue without bounds would
    // fill "cfg" and be read again at every start.
    int leftOut = 0;
    // A reply without the list stores a null value and is acknowledged below all the same.
    StoreCatalogue(list ? CatalogueWithinBound(*list, &leftOut) : Json::Value());
    if (leftOut > 0) {
        qWarning(
            "alert catalogue too long: %d entries past the first %d headings and %d items "
            "not kept",
            leftOut, kMaxCatalogueHeadings, kMaxCatalogueItems);
    }
    Json::Value ack(Json::objectValue);
    ack["type"] = protocol::kTypeAlarmsAck;
    SendJson(ack);
    m_dlg.m_pPercentDlg->BuildCatalogue(m_dlg.m_szNotifys);
}

}  // namespace tolvane
