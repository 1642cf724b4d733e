#include "web/tip_dlg.h"

#include "platform/gui/url_opener.h"

namespace tolvane {

namespace {
const DialogTemplate& TipTemplate() {
    static const DialogTemplate t{132, QStringLiteral("Tolvane"), 295, 369, {}};
    return t;
}
}  // namespace

CTipDlg::CTipDlg(QWidget* owner) : CPopupDlg(TipTemplate(), owner) {}

void CTipDlg::Navigate(const QString& address) {
    // The embedded page view comes with the web page window itself; until
    // then the help page opens in the user's browser, and only as a web address.
    if (IsOpenableAddress(address)) DesktopUrlOpener().Open(address);
}

}  // namespace tolvane
