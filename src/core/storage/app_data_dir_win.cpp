#include "core/storage/data_folder.h"

#include <QDir>

#include <shlobj.h>

namespace tolvane {

QString UserAppDataDir() {
    // The roaming application-data folder.
    wchar_t buffer[MAX_PATH] = {};
    if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, buffer)))
        return QString::fromWCharArray(buffer);
    return QDir::homePath();
}

// Windows has no separate folder for settings: they roam with the data.
QString UserConfigDir() { return UserAppDataDir(); }

}  // namespace tolvane
