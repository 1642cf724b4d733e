#pragma once
// Where the client finds its sounds and keeps its day files. Started from
// a folder that holds "dat" (the build folder, the demo, a copied program),
// both live there as they always have. Installed and started from anywhere
// else, the sounds come from the installed share folder and the day files go
// to "dat" inside the data folder, so a menu launch never leaves files in the
// folder it happened to start in.
#include <QString>

namespace tolvane {

struct FileLayout {
    QString soundFolder;    // holds 1.wav and 2.wav
    QString dayFolderBase;  // day files go to <base>/dat; "" = the working folder
};

// `installedShare` is the installed program's share folder (its sounds);
// `dataDir` the user's data folder.
FileLayout ChooseFileLayout(const QString& workingDir, const QString& installedShare,
                            const QString& dataDir);

// The installed share folder beside this executable: <exe>/../share/tolvane.
QString InstalledShareFolder();

}  // namespace tolvane
