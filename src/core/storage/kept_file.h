#pragma once
// A plain-text file the user keeps (the stock pool, the fund journal): read
// once at start-up, written back within a moment of every change, so a
// crash, a kill or a power cut loses at most the last moment. A file that is
// there but cannot be read is never written over or removed in that run:
// the user's data in it would be gone. Only what changed is written, and a
// file another program changed since it was read (a sync tool, an editor)
// is kept beside the new one under a dated name, never just written over.
#include "core/storage/background_writer.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace tolvane {

// How long after a change the file is written: changes in between are
// written together, and the file is never more than this behind.
inline constexpr int kKeptFileDelayMs = 300;

struct KeptFileRead {
    enum class State { Read, Missing, Unreadable };
    State state = State::Missing;
    std::string bytes;  // the file's bytes when read
    QString reason;     // why it could not be read
};

// Reads the whole file. Missing means nothing of that name is there; a
// folder in its place, a file without permission to read, a link that leads
// nowhere readable or an error while reading is Unreadable.
KeptFileRead ReadKeptFile(const QString& path);

// Writes the bytes in one piece (a failed write keeps the old file whole),
// or removes the file when there are none. False, with the reason, when
// that failed.
bool WriteKeptFile(const QString& path, const std::optional<std::string>& bytes,
                   QString* error = nullptr);

// What the user is told, in a box, of a kept file (`what`: "股票池", "资金记录")
// that could not be written, or whose other version was kept at `aside`.
QString NotSavedNotice(const QString& what, const QString& path, const QString& reason);
QString KeptAsideNotice(const QString& what, const QString& aside, const QString& path);

class KeptFile : public QObject {
    Q_OBJECT
public:
    // The file's bytes for what the program holds now; nothing to remove it.
    using Content = std::function<std::optional<std::string>()>;

    explicit KeptFile(QString path, int delayMs = kKeptFileDelayMs);
    ~KeptFile() override;  // writes a pending change first
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;

    // Reads the file; when it is there but cannot be read, this file is
    // left alone for the rest of the run.
    KeptFileRead Read();
    void setContent(Content content) { m_content = std::move(content); }

    // Something changed: the content is taken and written within the delay,
    // on a thread of its own (not at all when it is what was last read or
    // written).
    void Changed();
    // Writes a pending change now and waits for every write to end. False
    // when a write failed since the last Flush.
    bool Flush();

    const QString& path() const { return m_path; }
    // True when the file must not be touched in this run.
    bool leftAlone() const { return m_leftAlone; }

signals:
    // A write failed (a full or read-only disk): the file on disk is as it
    // was. Said once a run; later changes are tried again.
    void writeFailed(const QString& reason);
    // Another program had changed the file since it was last read or
    // written, and this program had changes too: the other version was kept
    // at `asidePath` before this one was written. Said once a run.
    void keptAside(const QString& asidePath);

private:
    void WriteNow();
    void TellWriteFailed(const QString& reason);
    void TellKeptAside(const QString& asidePath);
    // Writes one content (on the writer's thread): false, with the reason,
    // when the file could not be written or the other version kept.
    bool WriteJob(const std::optional<std::string>& bytes, QString* reason);

    QString m_path;
    Content m_content;
    QTimer m_delay;
    bool m_leftAlone = false;

    std::mutex m_mutex;     // for the two below
    QString m_asideUntold;  // the other version kept, not yet said
    // What the file held when last read or written by this program (outer:
    // known at all; inner: nothing when there was no file). Writer's thread
    // after Read().
    std::optional<std::optional<std::string>> m_base;
    bool m_failureTold = false;  // user-interface thread only
    bool m_asideTold = false;    // user-interface thread only
    BackgroundWriter m_writer;   // last: its writes use the members above
};

}  // namespace tolvane
