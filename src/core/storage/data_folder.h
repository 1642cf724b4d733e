#pragma once
// The per-user folder of the program's own files ("qorv" under the user's
// data folder) and the paths of the files in it, and where the client's
// settings file is ("qorv" under the user's configuration folder).
#include <QString>

namespace tolvane {

struct DataFolderPaths {
    QString dataDir;   // ends with "/"
    QString cfgFile;   // catalogue cache
    QString poolFile;  // stock pool
    QString finFile;   // fund journal
};

inline constexpr const char* kDataFolderName = "qorv";
inline constexpr const char* kCfgFileName = "cfg";
inline constexpr const char* kPoolFileName = "pool";
inline constexpr const char* kFinFileName = "fin";
inline constexpr const char* kClientSettingsFileName = "client.conf";

// The user's application-data folder: $XDG_DATA_HOME (default ~/.local/share)
// on Linux, the roaming AppData folder on Windows.
QString UserAppDataDir();

// The user's configuration folder: $XDG_CONFIG_HOME (default ~/.config) on
// Linux, the roaming AppData folder on Windows (where the data folder is).
QString UserConfigDir();

// The client's settings file, "qorv/client.conf" in the configuration
// folder. Nothing is created: a missing file is no settings.
QString ClientSettingsFilePath(const QString& configDir = UserConfigDir());

// Builds the paths under appDataDir and creates the "qorv" folder when no file
// or folder of that name exists. Failures are silent: later writes then fail
// and reads find nothing.
DataFolderPaths SetupDataFolder(const QString& appDataDir = UserAppDataDir());

}  // namespace tolvane
