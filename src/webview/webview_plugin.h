#pragma once
// The plugin the client loads at its first web page: the only code that
// links the browser engine.
#include "gui/web/web_page.h"

#include <QObject>

namespace tolvane {

class WebViewPlugin : public QObject, public WebPageFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TOLVANE_WEB_PAGE_FACTORY_IID)
    Q_INTERFACES(tolvane::WebPageFactory)
public:
    std::unique_ptr<WebPage> CreatePage(QWidget* parent, QString* why) override;
};

}  // namespace tolvane
