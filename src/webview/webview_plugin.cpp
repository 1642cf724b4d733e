#include "webview/webview_plugin.h"

#include "webview/webengine_page.h"

namespace tolvane {

std::unique_ptr<WebPage> WebViewPlugin::CreatePage(QWidget* parent, QString* /*why*/) {
    return std::make_unique<WebEnginePage>(parent);
}

}  // namespace tolvane
