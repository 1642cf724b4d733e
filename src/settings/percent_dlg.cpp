/*
 * Opens a popup from a fixed template and counts catalogue requests; the selection passed with a
 * request is not read.
 */
#include "settings/percent_dlg.h"

namespace tolvane {

namespace {
const DialogTemplate& PercentTemplate() {
    static const DialogTemplate t{104, QStringLiteral("自定义预警"), 255, 254, {}};
    return t;
}
}  // namespace

CPercentDlg::CPercentDlg(QWidget* owner) : CPopupDlg(PercentTemplate(), owner) {}

void CPercentDlg::BuildCatalogue(const char* /*selection*/) { ++m_buildRequests; }

}  // namespace tolvane
