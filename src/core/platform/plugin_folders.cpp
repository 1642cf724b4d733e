/*
 * Rebuilds the list on each call, so a changed environment variable counts at once; folders are
 * listed without checking that they exist.
 */
#include "core/platform/plugin_folders.h"

#include <QCoreApplication>

namespace tolvane {

QStringList PluginFolders() {
    QStringList folders;
    const QString fromEnvironment = qEnvironmentVariable("TOLVANE_PLUGIN_DIR");
    if (!fromEnvironment.isEmpty()) folders << fromEnvironment;
    // Qt knows this path only once the application object exists.
    const QString here = QCoreApplication::applicationDirPath();
    folders << here + QStringLiteral("/plugins") << here + QStringLiteral("/../lib/tolvane");
    return folders;
}

}  // namespace tolvane
