/*
 * Holds two filter settings as text, replaced together by one call and read back through getters,
 * on a popup with a fixed template.
 */
#include "settings/filter_dlg.h"

namespace tolvane {

namespace {
const DialogTemplate& FilterTemplate() {
    static const DialogTemplate t{105, QStringLiteral("过滤选项"), 199, 135, {}};
    return t;
}
}  // namespace

CFilterDlg::CFilterDlg(QWidget* owner) : CPopupDlg(FilterTemplate(), owner) {}

void CFilterDlg::ApplyFilterSettings(const std::string& notifyCnt, const std::string& market) {
    m_notifyCnt = notifyCnt;
    m_market = market;
}

}  // namespace tolvane
