#include "core/storage/data_folder.h"

#include <QDir>

namespace tolvane {

namespace {

// An XDG base folder: the variable's value, or `fallback` under the home
// folder. A relative value is invalid and must be ignored.
QString XdgFolder(const char* variable, const char* fallback) {
    const QByteArray xdg = qgetenv(variable);
    if (!xdg.isEmpty() && QDir::isAbsolutePath(QString::fromLocal8Bit(xdg)))
        return QString::fromLocal8Bit(xdg);
    return QDir::homePath() + QLatin1Char('/') + QLatin1String(fallback);
}

}  // namespace

QString UserAppDataDir() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

QString UserConfigDir() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

}  // namespace tolvane
