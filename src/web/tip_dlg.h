#pragma once
// The web page window (template 132): shows the help page.
#include "dialog/popup_dialog.h"

namespace tolvane {

class CTipDlg : public CPopupDlg {
    Q_OBJECT
public:
    explicit CTipDlg(QWidget* owner);
    void Navigate(const QString& address);
};

}  // namespace tolvane
