#include "core/platform/atomic_write.h"

#include <QSaveFile>

namespace tolvane {

bool WriteFileAtomically(const QString& path, std::string_view bytes, QString* error) {
    QSaveFile file(path);
    auto fail = [&](const QString& why) {
        if (error != nullptr) *error = why;
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
    if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        return fail(file.errorString());
    // QSaveFile keeps small writes in its buffer and flushes them inside
    // commit() without reporting a failure there: a cut temporary would be
    // renamed over the good file. Flushed and synced here, every error shows.
    if (!file.flush()) return fail(file.errorString());
    if (!SyncFileToDisk(file.handle()))
        return fail(QStringLiteral("the data could not be written to the disk"));
    if (!file.commit()) {
        if (error != nullptr) *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace tolvane
