/*
 * Picks the sound folder and the day-file folder from the --dat option, the installed share folder
 * and the data folder; a folder counts as holding sounds when 1.wav exists in it.
 */
#include "app/file_layout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tolvane {

namespace {
bool HoldsSounds(const QString& folder) {
    return !folder.isEmpty() && QFileInfo::exists(QDir(folder).filePath(QStringLiteral("1.wav")));
}
}  // namespace

FileLayout ChooseFileLayout(const QString& installedShare, const QString& dataDir,
                            const QString& datOption) {
    const bool installed = HoldsSounds(installedShare);
    if (!datOption.isEmpty()) {
        // With no installed sounds the named folder is used even without a 1.wav.
        const bool ownSounds = HoldsSounds(datOption) || !installed;
        return {ownSounds ? datOption : installedShare, datOption};
    }
    if (!installed) return {QStringLiteral("dat"), QString()};
    // "/x/" and "/x" both give "/x/dat".
    QString base = dataDir;
    while (base.size() > 1 && base.endsWith(QLatin1Char('/'))) base.chop(1);
    return {installedShare, base + QStringLiteral("/dat")};
}

QString InstalledShareFolder() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../share/tolvane"));
}

}  // namespace tolvane
