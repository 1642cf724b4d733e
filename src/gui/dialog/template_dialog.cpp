/*
 * Builds a dialog from its template, each step using the result of the one before.
 */
#include "gui/dialog/template_dialog.h"

namespace tolvane {

CTemplateDlg::CTemplateDlg(const DialogTemplate& tpl, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    // Comes first because the base units are measured from this font and CreateControls copies it
    // to each control.
    setFont(DialogFont());
    m_base = BaseUnitsFor(font());
    setWindowTitle(tpl.caption);
    setFixedSize(MapDialogSize(tpl.width, tpl.height, m_base));
    setObjectName(QStringLiteral("dlg%1").arg(tpl.id));
    m_controls = CreateControls(this, tpl, m_base);
}

}  // namespace tolvane
