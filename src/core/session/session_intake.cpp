// The session's handlers of alert intake: each pushed alert joins the day's
// alerts; the server's catalogue of alert kinds is stored and acknowledged.
#include "core/session/client_session.h"

#include "core/alerts/alarm_item.h"
#include "core/settings/alert_catalogue.h"
#include "core/storage/catalogue_cache.h"
#include "core/wire/json_text.h"
#include "core/wire/protocol.h"

#include <QtGlobal>

#include <string_view>

namespace tolvane {

void ClientSession::OnStock(const Json::Value& msg) {
    m_dayAlerts.Append(WriteCompactJson(msg));
    emit alertAdded(MemberText(msg, alarm_key::kCategory) == kFirstCategory);
}

void ClientSession::OnAlarmsReply(const Json::Value& msg) {
    constexpr std::string_view kList = "arrAlarms";
    const Json::Value* list =
        msg.isObject() ? msg.find(kList.data(), kList.data() + kList.size()) : nullptr;
    // Only what the panel can show is kept: a catalogue without bounds would
    // fill "cfg" and be read again at every start.
    int leftOut = 0;
    StoreCatalogue(m_catalogueFile, list ? CatalogueWithinBound(*list, &leftOut) : Json::Value());
    if (leftOut > 0) {
        qWarning(
            "alert catalogue too long: %d entries past the first %d headings and %d items "
            "not kept",
            leftOut, kMaxCatalogueHeadings, kMaxCatalogueItems);
    }
    Json::Value ack(Json::objectValue);
    ack["type"] = protocol::kTypeAlarmsAck;
    m_connection.Send(ack);
    ReadCatalogue();
}

void ClientSession::ReadCatalogue() {
    // The panel is built from what "cfg" holds, as a start without a
    // connection would find it.
    std::string text = ReadCatalogueCache(m_catalogueFile);
    if (!m_catalogue || text != m_catalogueText) {
        m_catalogue = ParseAlertCatalogue(text);
        m_catalogueText = std::move(text);
        // Said once for each catalogue, not at every login.
        if (m_catalogue) WarnOfLeftOutKinds(*m_catalogue);
    }
    emit catalogueChanged();
}

}  // namespace tolvane
