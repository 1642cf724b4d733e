#pragma once
// The web page window (template 132, "Tolvane"): shows the help page in an
// embedded browser, showing itself each time a page has finished loading;
// closing only hides it. The browser engine is loaded at the first page;
// where it cannot be, the page opens in the user's browser instead, and the
// engine is looked for again at the next page (it may have been installed).
#include "gui/dialog/popup_dialog.h"
#include "gui/web/web_page_loader.h"

#include <memory>

class QLabel;

namespace tolvane {

class UrlOpener;

class CTipDlg : public CPopupDlg {
    Q_OBJECT
public:
    CTipDlg(QWidget* owner, UrlOpener& fallback, WebPageLoader loader = LoadWebPage);
    ~CTipDlg() override;

    // Loads an http or https address; the window shows when it has loaded.
    void Navigate(const QString& address);

    bool hasPage() const { return m_page != nullptr; }
    // The plain text shown instead of a page that could not be loaded.
    QString messageText() const;
    bool messageShown() const;

private:
    void OnLoadFinished(bool ok, const QString& error);
    void ShowMessage(const QString& text);
    void OpenInBrowser(const QString& address, const QString& whyNoPage);

    UrlOpener& m_fallback;
    WebPageLoader m_loader;
    std::unique_ptr<WebPage> m_page;
    QLabel* m_message;
    bool m_fallbackTold = false;
};

}  // namespace tolvane
