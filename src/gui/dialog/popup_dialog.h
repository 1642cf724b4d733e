#pragma once
// Base of the program's popup windows: created once, hidden, owned by the
// main window; closing only hides them, and Enter/Esc never close them.
#include "gui/dialog/template_dialog.h"

namespace tolvane {

class CPopupDlg : public CTemplateDlg {
    Q_OBJECT
public:
    CPopupDlg(const DialogTemplate& tpl, QWidget* owner);

    // Places the window in the middle of the primary screen's work area.
    void CentreOnScreen();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;  // Esc reaches here: hide, never end the dialog
};

}  // namespace tolvane
