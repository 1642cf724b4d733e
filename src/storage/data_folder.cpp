#include "storage/data_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef _WIN32
#include <shlobj.h>
#endif

namespace tolvane {

namespace {
DataFolderPaths& Paths() {
    static DataFolderPaths paths;
    return paths;
}
}  // namespace

QString UserAppDataDir() {
#ifdef _WIN32
    wchar_t buffer[MAX_PATH] = {};
    if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, buffer)))
        return QString::fromWCharArray(buffer);
    return QDir::homePath();
#else
    const QByteArray xdg = qgetenv("XDG_DATA_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(QString::fromLocal8Bit(xdg)))
        return QString::fromLocal8Bit(xdg);
    return QDir::homePath() + QStringLiteral("/.local/share");
#endif
}

const DataFolderPaths& SetupDataFolder(const QString& appDataDir) {
    DataFolderPaths& p = Paths();
    p.dataDir = appDataDir + QLatin1Char('/') + QLatin1String(kDataFolderName) + QLatin1Char('/');
    if (!QFileInfo::exists(p.dataDir)) {
        // On a fresh account the user's data folder itself may be missing:
        // create it too, or nothing the user keeps would ever be stored.
        QDir().mkpath(p.dataDir);
    }
    p.cfgFile = p.dataDir + QLatin1String(kCfgFileName);
    p.poolFile = p.dataDir + QLatin1String(kPoolFileName);
    p.finFile = p.dataDir + QLatin1String(kFinFileName);
    return p;
}

const DataFolderPaths& DataFolder() { return Paths(); }

}  // namespace tolvane
