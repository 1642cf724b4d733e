#include "core/storage/data_folder.h"

#include <QDir>

namespace tolvane {

QString UserAppDataDir() {
    // XDG: a relative $XDG_DATA_HOME is invalid and must be ignored.
    const QByteArray xdg = qgetenv("XDG_DATA_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(QString::fromLocal8Bit(xdg)))
        return QString::fromLocal8Bit(xdg);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

}  // namespace tolvane
