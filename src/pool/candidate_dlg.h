#pragma once
// The stock pool window (template 106), docked beside the main window.
#include "dialog/popup_dialog.h"

namespace tolvane {

class CCandidateDlg : public CPopupDlg {
    Q_OBJECT
public:
    explicit CCandidateDlg(QWidget* owner);
    void SavePool();
};

}  // namespace tolvane
