#pragma once
// Filter options (template 105, "过滤选项"): the boards alerts may come from
// and after how many alerts one stock is no longer alerted. The values come
// with every accepted login and go to the server with "确定".
#include "core/settings/filter_settings.h"
#include "gui/dialog/popup_dialog.h"

#include <functional>
#include <string>

namespace tolvane {

enum FilterControl : int {
    IDC_BOARD_SH = 1002,  // 沪A; the next three follow in bit order
    IDC_FILTER_OK = 1007,
    IDC_FILTER_CANCEL = 1008,
    IDC_ALERT_CAP = 1026,
};

class CFilterDlg : public CPopupDlg {
    Q_OBJECT
public:
    // Sends the checked values ("market", "notifyCnt") to the server.
    using SendFilter = std::function<void(const std::string& market, const std::string& notifyCnt)>;

    explicit CFilterDlg(QWidget* owner, SendFilter send = {});

    // The values the server holds: the cap as it came, the boards from its bits.
    void ApplyFilterSettings(const FilterChoice& filter);

    void OnOK();      // checks, then sends; the reply closes the dialog
    void OnCancel();  // hides; the controls keep what the user entered

    // What the controls hold now.
    std::string notifyCnt() const;
    std::string market() const;
    BoardTicks ticks() const;

private:
    SendFilter m_send;
};

}  // namespace tolvane
