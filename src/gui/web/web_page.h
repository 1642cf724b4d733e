#pragma once
// The seam between the web page window and the browser engine. The engine
// lives in a plugin loaded at the first page, so a client that never shows
// one never loads it: the plugin implements WebPageFactory, and the window
// sees only these two plain interfaces.
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtPlugin>

#include <functional>
#include <memory>

class QWidget;

namespace tolvane {

// One embedded page view.
class WebPage {
public:
    // ok, and a short reason when the page could not be loaded.
    using LoadFinished = std::function<void(bool ok, const QString& error)>;

    virtual ~WebPage() = default;
    // The view to place in the window (owned by the parent it was made with).
    virtual QWidget* widget() = 0;
    // Loads an http or https address; other schemes are refused by the page.
    virtual void Navigate(const QUrl& address) = 0;
    // Called on the user-interface thread each time a navigation ends.
    virtual void SetLoadFinished(LoadFinished done) = 0;
};

class WebPageFactory {
public:
    virtual ~WebPageFactory() = default;
    // A page view as a child of parent, or nothing (with the reason) when
    // the engine cannot start.
    virtual std::unique_ptr<WebPage> CreatePage(QWidget* parent, QString* why) = 0;
};

}  // namespace tolvane

#define TOLVANE_WEB_PAGE_FACTORY_IID "org.tolvane.WebPageFactory/1"
Q_DECLARE_INTERFACE(tolvane::WebPageFactory, TOLVANE_WEB_PAGE_FACTORY_IID)
