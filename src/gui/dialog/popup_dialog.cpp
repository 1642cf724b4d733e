/*
 * Keeps a popup alive between showings by turning closing and Esc into hiding and swallowing
 * Enter.
 */
#include "gui/dialog/popup_dialog.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace tolvane {

CPopupDlg::CPopupDlg(const DialogTemplate& tpl, QWidget* owner) : CTemplateDlg(tpl, owner) {}

void CPopupDlg::CentreOnScreen() {
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void CPopupDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CPopupDlg::closeEvent(QCloseEvent* event) {
    // Ignoring the event stops Qt from closing the window itself, so hiding is all that happens.
    event->ignore();
    hide();
}

void CPopupDlg::reject() { hide(); }

}  // namespace tolvane
