#include "core/platform/single_instance.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace tolvane {

SingleInstance::SingleInstance() = default;

SingleInstance::SingleInstance(const QString& lockFolder) : m_lockFolder(lockFolder) {}

SingleInstance::~SingleInstance() { Release(); }

void SingleInstance::Release() {
    if (m_native != kNoNative) ::close(static_cast<int>(m_native));
    m_native = kNoNative;
    m_held = false;
}

bool SingleInstance::TryAcquire(const QString& name) {
    if (m_held) return true;
    const QString folder = m_lockFolder.isEmpty() ? QDir::tempPath() : m_lockFolder;
    // The temporary folder is shared by every user; the user id in the name
    // keeps one user's copy from blocking another's, as a per-session mutex would.
    const QString path =
        QDir(folder).filePath(QStringLiteral("%1-%2.lock").arg(name).arg(::getuid()));
    const QByteArray native = QFile::encodeName(path);

    int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno == EACCES)
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return true;  // no place for a lock: run rather than refuse

    // A lock file planted by someone else must not decide whether we run.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid()) {
        ::close(fd);
        return true;
    }

    // flock() belongs to this open file: closing it, or the process ending
    // in any way, releases it. No stale lock can be left behind.
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const bool busy = (errno == EWOULDBLOCK);
        ::close(fd);
        return !busy;
    }
    m_native = fd;
    m_held = true;
    return true;
}

}  // namespace tolvane
