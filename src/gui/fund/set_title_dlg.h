#pragma once
// The chart title (template 110, "设置标题"): filled with the current title
// before it shows, checked and handed to the chart with "确定".
#include "gui/dialog/popup_dialog.h"

#include <functional>

namespace tolvane {

enum SetTitleControl : int {
    IDC_TITLE_EDIT = 1006,
    IDC_TITLE_OK = 1004,
};

class CSetTitleDlg : public CPopupDlg {
    Q_OBJECT
public:
    using SetTitle = std::function<void(const QString& title)>;

    CSetTitleDlg(QWidget* owner, SetTitle set);

    void setTitleText(const QString& title);
    void OnOK();  // checks, hides, then sets the title

private:
    SetTitle m_set;
};

}  // namespace tolvane
