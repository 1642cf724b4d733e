/*
 * Builds a fixed-size window from a dialog template and turns the close button and Esc into
 * hiding, so the same object and its controls can be shown again.
 */
#include "app/popup_dialog.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace tolvane {

CPopupDlg::CPopupDlg(const DialogTemplate& tpl, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setFont(DialogFont());
    // Measured after setFont, since the window size and the controls are both mapped through these
    // units.
    m_base = BaseUnitsFor(font());
    setWindowTitle(tpl.caption);
    setFixedSize(MapDialogSize(tpl.width, tpl.height, m_base));
    setObjectName(QStringLiteral("dlg%1").arg(tpl.id));
    m_controls = CreateControls(this, tpl, m_base);
}

void CPopupDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CPopupDlg::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

void CPopupDlg::reject() { hide(); }

}  // namespace tolvane
