#pragma once
// A disk of a few KiB for one test: a tmpfs mounted on a temporary folder,
// which fills up or turns read-only when the test says. Mounting needs root
// (as the test command runs here); elsewhere mounted() is false and the test
// skips.
#include <QString>
#include <QTemporaryDir>

namespace tolvane::test {

class TinyDisk {
public:
    explicit TinyDisk(int kib = 64);
    ~TinyDisk();
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;

    bool mounted() const { return m_mounted; }
    QString why() const { return m_why; }  // why it is not mounted
    QString path() const { return m_dir.path(); }
    QString FilePath(const QString& name) const { return m_dir.filePath(name); }

    // Fills the disk until no more than `leftBytes` are free.
    bool Fill(qint64 leftBytes = 0);
    // Gives back the room Fill took.
    void Empty();
    bool MakeReadOnly();
    qint64 FreeBytes() const;

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_why;
};

}  // namespace tolvane::test
