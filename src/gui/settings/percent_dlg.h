#pragma once
// Custom alert settings (template 104, "自定义预警"): the kinds of alerts the
// server sends, chosen on a panel built once per run from the catalogue the
// session read from "cfg", and sent with "确定".
#include "core/settings/alert_catalogue.h"
#include "gui/dialog/popup_dialog.h"

#include <functional>
#include <optional>
#include <string>

namespace tolvane {

class CAlarms;

enum PercentControl : int {
    IDC_PERCENT_OK = 1008,
    IDC_PERCENT_CANCEL = 1009,
};

class CPercentDlg : public CPopupDlg {
    Q_OBJECT
public:
    // Sends the chosen kinds' tokens ("notifys") to the server.
    using SendNotify = std::function<void(const std::string& selection)>;

    explicit CPercentDlg(QWidget* owner, SendNotify send = {});

    // Fills the panel from the catalogue and ticks the kinds the selection
    // names. Once built, later calls do nothing; without a catalogue (no
    // "cfg", or one that does not parse) the panel stays unbuilt and the
    // next call tries again.
    void BuildCatalogue(const std::optional<AlertCatalogue>& catalogue,
                        const std::string& selection);

    void OnOK();      // sends the ticked kinds; none ticked is refused
    void OnCancel();  // hides; the ticks stay as they are

    bool isBuilt() const { return m_built; }
    CAlarms* panel() const { return m_panel; }

private:
    SendNotify m_send;
    CAlarms* m_panel;
    bool m_built = false;
};

}  // namespace tolvane
