#include "app/file_layout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tolvane {

FileLayout ChooseFileLayout(const QString& workingDir, const QString& installedShare,
                            const QString& dataDir) {
    const bool datHere = QFileInfo(QDir(workingDir).filePath(QStringLiteral("dat"))).isDir();
    const bool installed =
        !installedShare.isEmpty() &&
        QFileInfo::exists(QDir(installedShare).filePath(QStringLiteral("1.wav")));
    if (datHere || !installed) return {QStringLiteral("dat"), QString()};
    QString base = dataDir;
    while (base.size() > 1 && base.endsWith(QLatin1Char('/'))) base.chop(1);
    return {installedShare, base};
}

QString InstalledShareFolder() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../share/tolvane"));
}

}  // namespace tolvane
