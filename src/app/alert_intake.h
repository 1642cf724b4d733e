#pragma once
// The handlers of alert intake: each pushed alert becomes a line of the
// day's log, a sound and a row of the list; the server's catalogue of alert
// kinds is stored, acknowledged and handed to the custom alert settings.
#include <json/value.h>

namespace tolvane {

class CmonitorDlg;
class HandlerRegistry;

class AlertIntake {
public:
    explicit AlertIntake(CmonitorDlg& dlg);
    void RegisterWith(HandlerRegistry& registry);

    void OnStock(const Json::Value& msg);
    void OnAlarmsReply(const Json::Value& msg);

private:
    CmonitorDlg& m_dlg;
};

}  // namespace tolvane
