#include "webview/webengine_page.h"

#include <QContextMenuEvent>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace tolvane {

namespace {

bool IsWebScheme(const QUrl& url) {
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// Links and redirects stay on the web: a page may not open files or other
// programs' schemes, nor windows of its own.
class HelpWebPage : public QWebEnginePage {
public:
    HelpWebPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        return IsWebScheme(url);
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
};

// The page's own context menu never opens: a right click does nothing.
class HelpWebView : public QWebEngineView {
public:
    using QWebEngineView::QWebEngineView;
    // The page and its profile are both the view's children, the profile
    // made first and so deleted first; a profile must outlive its pages, or
    // WebEngine warns at the end of the program and may crash.
    ~HelpWebView() override { delete page(); }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override { event->accept(); }
};

}  // namespace

WebEnginePage::WebEnginePage(QWidget* parent) : m_view(new HelpWebView(parent)) {
    // Nothing of the help page is kept on disk: no cache, no cookies.
    auto* profile = new QWebEngineProfile(m_view);
    m_view->setPage(new HelpWebPage(profile, m_view));
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    QObject::connect(m_view->page(), &QWebEnginePage::loadingChanged, m_view,
                     [this](const QWebEngineLoadingInfo& info) {
                         if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
                             m_lastError = info.errorString();
                     });
    QObject::connect(m_view, &QWebEngineView::loadFinished, m_view, [this](bool ok) {
        if (m_done) m_done(ok, ok ? QString() : m_lastError);
        m_lastError.clear();
    });
}

QWidget* WebEnginePage::widget() { return m_view; }

void WebEnginePage::Navigate(const QUrl& address) {
    if (!IsWebScheme(address)) {
        if (m_done) m_done(false, QStringLiteral("只能打开 http 或 https 地址"));
        return;
    }
    m_view->setUrl(address);
}

void WebEnginePage::SetLoadFinished(LoadFinished done) { m_done = std::move(done); }

}  // namespace tolvane
