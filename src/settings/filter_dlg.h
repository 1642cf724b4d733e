#pragma once
// Filter options (template 105): boards and the per-stock alert cap.
#include "dialog/popup_dialog.h"

#include <string>

namespace tolvane {

class CFilterDlg : public CPopupDlg {
    Q_OBJECT
public:
    explicit CFilterDlg(QWidget* owner);
    void ApplyFilterSettings(const std::string& notifyCnt, const std::string& market);
    const std::string& notifyCnt() const { return m_notifyCnt; }
    const std::string& market() const { return m_market; }

private:
    std::string m_notifyCnt;
    std::string m_market;
};

}  // namespace tolvane
