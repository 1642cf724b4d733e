#pragma once
// Where the client finds its sounds and keeps its day files. A program run
// from its build tree (or a copy of it) keeps both in "dat" of its working
// folder, as it always has. An installed program takes its sounds from the
// installed share folder and keeps its day files in "dat" inside the data
// folder, wherever it is started: a folder that happens to hold a "dat"
// (the home folder, say) is not taken for its own. "--dat DIR" names the
// day folder outright (its sounds too, when it holds them).
#include <QString>

namespace tolvane {

struct FileLayout {
    QString soundFolder;  // holds 1.wav and 2.wav
    QString dayFolder;    // holds the day files; "" = "dat" of the working folder
};

// `installedShare` is the installed program's share folder (its sounds);
// `dataDir` the user's data folder; `datOption` the folder of "--dat", or "".
FileLayout ChooseFileLayout(const QString& installedShare, const QString& dataDir,
                            const QString& datOption = {});

// The installed share folder beside this executable: <exe>/../share/tolvane.
QString InstalledShareFolder();

}  // namespace tolvane
