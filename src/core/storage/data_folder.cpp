#include "core/storage/data_folder.h"

#include <QDir>
#include <QFileInfo>

namespace tolvane {

DataFolderPaths SetupDataFolder(const QString& appDataDir) {
    DataFolderPaths p;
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

QString ClientSettingsFilePath(const QString& configDir) {
    return configDir + QLatin1Char('/') + QLatin1String(kDataFolderName) + QLatin1Char('/') +
           QLatin1String(kClientSettingsFileName);
}

}  // namespace tolvane
