#include "gui/web/web_page_loader.h"

#include "core/platform/plugin_folders.h"
#include "core/platform/process_user.h"

#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace tolvane {

namespace {

// The plugin's file name on each platform.
const QStringList& PluginFileNames() {
    static const QStringList names{QStringLiteral("libtolvane_webview.so"),
                                   QStringLiteral("tolvane_webview.dll")};
    return names;
}

}  // namespace

QStringList WebPluginFolders() { return PluginFolders(); }

std::unique_ptr<WebPage> LoadWebPage(QWidget* parent, QString* why) {
    // The engine's sandbox refuses to run as root; only then is it switched
    // off, before the engine starts with the first page.
    if (RunningAsRoot() && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QString reason = QString::fromUtf8(kNoWebPlugin);
    for (const QString& folder : WebPluginFolders()) {
        for (const QString& name : PluginFileNames()) {
            const QString path = QDir(folder).filePath(name);
            if (!QFileInfo::exists(path)) continue;
            QPluginLoader loader(path);
            auto* factory = qobject_cast<WebPageFactory*>(loader.instance());
            if (factory == nullptr) {
                reason = loader.errorString();
                continue;
            }
            std::unique_ptr<WebPage> page = factory->CreatePage(parent, &reason);
            if (page) return page;
        }
    }
    if (why != nullptr) *why = reason;
    return nullptr;
}

}  // namespace tolvane
