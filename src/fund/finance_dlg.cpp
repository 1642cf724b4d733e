/*
 * A popup dialog whose template is built once, on first use, and then shared by every instance.
 */
#include "fund/finance_dlg.h"

namespace tolvane {

namespace {
const DialogTemplate& FinanceTemplate() {
    static const DialogTemplate t{109, QStringLiteral("资金走势图"), 400, 300, {}};
    return t;
}
}  // namespace

CFinanceDlg::CFinanceDlg(QWidget* owner) : CPopupDlg(FinanceTemplate(), owner) {}

void CFinanceDlg::SaveJournal() {}

}  // namespace tolvane
