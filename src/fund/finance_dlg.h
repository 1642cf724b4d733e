#pragma once
// The fund journal chart window (template 109).
#include "dialog/popup_dialog.h"

namespace tolvane {

class CFinanceDlg : public CPopupDlg {
    Q_OBJECT
public:
    explicit CFinanceDlg(QWidget* owner);
    void SaveJournal();
};

}  // namespace tolvane
