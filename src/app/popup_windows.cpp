#include "app/popup_windows.h"

#include "app/templates.h"
#include "platform/url_opener.h"

namespace tolvane {

CTipDlg::CTipDlg(QWidget* owner) : CPopupDlg(TipTemplate(), owner) {}

void CTipDlg::Navigate(const QString& address) {
    // The embedded page view comes with the web page window itself; until
    // then the help page opens in the user's browser, and only as a web address.
    if (IsOpenableAddress(address)) DesktopUrlOpener().Open(address);
}

CPercentDlg::CPercentDlg(QWidget* owner) : CPopupDlg(PercentTemplate(), owner) {}

void CPercentDlg::BuildCatalogue(const char* /*selection*/) { ++m_buildRequests; }

CFilterDlg::CFilterDlg(QWidget* owner) : CPopupDlg(FilterTemplate(), owner) {}

void CFilterDlg::ApplyFilterSettings(const std::string& notifyCnt, const std::string& market) {
    m_notifyCnt = notifyCnt;
    m_market = market;
}

CCandidateDlg::CCandidateDlg(QWidget* owner) : CPopupDlg(CandidateTemplate(), owner) {}

void CCandidateDlg::SavePool() {}

CFinanceDlg::CFinanceDlg(QWidget* owner) : CPopupDlg(FinanceTemplate(), owner) {}

void CFinanceDlg::SaveJournal() {}

}  // namespace tolvane
