/*
 * Mounts a size-limited tmpfs over the temporary folder and takes up its room with one filler
 * file, which Empty removes. When the folder or the mount fails, the reason is kept and the
 * destructor has nothing to unmount.
 */
#include "tiny_disk.h"

#include <QByteArray>
#include <QFile>

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <cerrno>
#include <cstring>

namespace tolvane::test {

namespace {
const char kFillerName[] = ".filler";
}

TinyDisk::TinyDisk(int kib) {
    if (!m_dir.isValid()) {
        m_why = QStringLiteral("no temporary folder");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(kib) + "k";
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                options.constData()) != 0) {
        m_why = QStringLiteral("cannot mount a tmpfs (%1): the test needs root")
                    .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

TinyDisk::~TinyDisk() {
    // Runs before m_dir is destroyed, so the folder is no longer a mount point when it is removed.
    // MNT_DETACH lets this work even while a file on the disk is still open.
    if (m_mounted) ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

qint64 TinyDisk::FreeBytes() const {
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(m_dir.path()).constData(), &fs) != 0) return -1;
    return qint64(fs.f_bavail) * qint64(fs.f_frsize);
}

bool TinyDisk::Fill(qint64 leftBytes) {
    QFile filler(FilePath(QLatin1String(kFillerName)));
    // Append lets a second Fill add to the first; Unbuffered makes each write reach the disk
    // before FreeBytes looks again.
    if (!filler.open(QIODevice::Append | QIODevice::Unbuffered)) return false;
    // tmpfs gives room in pages: fill in pages, then in bytes to the end.
    const QByteArray page(4096, 'f');
    while (FreeBytes() - leftBytes >= page.size() && filler.write(page) == page.size()) {}
    return FreeBytes() <= leftBytes + page.size();
}

void TinyDisk::Empty() { QFile::remove(FilePath(QLatin1String(kFillerName))); }

bool TinyDisk::MakeReadOnly() {
    // A remount changes the existing mount, so the files stay. It fails while a file there is open
    // for writing.
    return ::mount(nullptr, QFile::encodeName(m_dir.path()).constData(), nullptr,
                   MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

}  // namespace tolvane::test
