/*
 * Builds the list once, on the first call; both makers need a free path and return false when
 * something is already there.
 */
#include "unreadable_file.h"

#include <QDir>
#include <QFile>

namespace tolvane::test {

const std::vector<UnreadableFile>& UnreadableFiles() {
    static const std::vector<UnreadableFile> files = {
        {"a folder in its place", [](const QString& p) { return QDir().mkdir(p); }},
        {"a link to itself", [](const QString& p) { return QFile::link(p, p); }},
    };
    return files;
}

}  // namespace tolvane::test
