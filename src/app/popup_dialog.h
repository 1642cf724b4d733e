#pragma once
// Base of the program's popup windows: created once, hidden, owned by the
// main window; closing only hides them, and Enter/Esc never close them.
#include "app/dialog_template.h"

#include <QDialog>
#include <QMap>

namespace tolvane {

class CPopupDlg : public QDialog {
    Q_OBJECT
public:
    CPopupDlg(const DialogTemplate& tpl, QWidget* owner);

    QWidget* control(int id) const { return m_controls.value(id); }
    const DialogBaseUnits& baseUnits() const { return m_base; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;  // Esc reaches here: hide, never end the dialog

    QMap<int, QWidget*> m_controls;
    DialogBaseUnits m_base;
};

}  // namespace tolvane
