/*
 * Sets up the pool window from a template without controls, built on first use and shared by later
 * windows.
 */
#include "pool/candidate_dlg.h"

namespace tolvane {

namespace {
const DialogTemplate& CandidateTemplate() {
    static const DialogTemplate t{106, QStringLiteral("股票池"), 95, 335, {}};
    return t;
}
}  // namespace

CCandidateDlg::CCandidateDlg(QWidget* owner) : CPopupDlg(CandidateTemplate(), owner) {}

void CCandidateDlg::SavePool() {}

}  // namespace tolvane
