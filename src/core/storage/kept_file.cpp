#include "core/storage/kept_file.h"

#include "core/platform/atomic_write.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tolvane {

KeptFileRead ReadKeptFile(const QString& path) {
    KeptFileRead result;
    const QFileInfo info(path);
    // A link counts as there even when it leads nowhere: writing through it
    // could land anywhere.
    if (!info.exists() && !info.isSymLink()) return result;
    result.state = KeptFileRead::State::Unreadable;
    if (info.isDir()) {
        result.reason = QStringLiteral("这是一个文件夹");
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.reason = file.errorString();
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.reason = file.errorString();
        return result;
    }
    result.state = KeptFileRead::State::Read;
    result.bytes.assign(bytes.constData(), std::size_t(bytes.size()));
    return result;
}

bool WriteKeptFile(const QString& path, const std::optional<std::string>& bytes, QString* error) {
    if (!bytes) {
        QFile file(path);
        if (!file.exists() || file.remove()) return true;
        if (error != nullptr) *error = file.errorString();
        return false;
    }
    return WriteFileAtomically(path, *bytes, error);
}

QString NotSavedNotice(const QString& what, const QString& path, const QString& reason) {
    return QStringLiteral(
               "无法保存%1文件：\n%2\n（%3）\n\n文件中仍是上次保存的%1；"
               "之后的改动会再次尝试保存。")
        .arg(what, QDir::toNativeSeparators(path), reason);
}

QString KeptAsideNotice(const QString& what, const QString& aside, const QString& path) {
    return QStringLiteral(
               "%1文件在本程序运行时被其他程序改动过。那个版本没有丢失，已另存为：\n%2\n\n"
               "本程序中的%1已保存到：\n%3")
        .arg(what, QDir::toNativeSeparators(aside), QDir::toNativeSeparators(path));
}

KeptFile::KeptFile(QString path, int delayMs)
    : m_path(std::move(path)), m_writer([this](const BackgroundWriter::Failure& failure) {
          // To the user-interface thread; dropped if this file is gone by then.
          QMetaObject::invokeMethod(
              this, [this, reason = failure.reason] { TellWriteFailed(reason); },
              Qt::QueuedConnection);
      }) {
    m_delay.setSingleShot(true);
    m_delay.setInterval(delayMs);
    connect(&m_delay, &QTimer::timeout, this, [this] { WriteNow(); });
}

KeptFile::~KeptFile() {
    // Its owner is going: nobody is left to tell.
    m_failureTold = true;
    m_asideTold = true;
    Flush();
}

KeptFileRead KeptFile::Read() {
    KeptFileRead read = ReadKeptFile(m_path);
    if (read.state == KeptFileRead::State::Unreadable) m_leftAlone = true;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (read.state == KeptFileRead::State::Read) m_base.emplace(read.bytes);
    if (read.state == KeptFileRead::State::Missing) m_base.emplace(std::nullopt);
    return read;
}

namespace {

// "<file>.<yyyyMMdd-HHmmss>" beside the file, a number added if that is taken.
QString AsideName(const QString& path) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QLatin1Char('.') + stamp;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = path + QLatin1Char('.') + stamp + QLatin1Char('-') + QString::number(n);
    return aside;
}

}  // namespace

bool KeptFile::WriteJob(const std::optional<std::string>& bytes, QString* reason) {
    if (m_base) {
        if (*m_base == bytes) return true;  // nothing changed here since it was read or written
        const KeptFileRead now = ReadKeptFile(m_path);
        const std::optional<std::string> onDisk = now.state == KeptFileRead::State::Read
                                                      ? std::optional<std::string>(now.bytes)
                                                      : std::nullopt;
        // Changed by another program too: that version is kept first.
        if (now.state == KeptFileRead::State::Read && onDisk != *m_base && onDisk != bytes) {
            const QString aside = AsideName(m_path);
            if (!WriteFileAtomically(aside, now.bytes, reason)) return false;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_asideUntold = aside;
            }
            QMetaObject::invokeMethod(
                this, [this, aside] { TellKeptAside(aside); }, Qt::QueuedConnection);
        }
    }
    if (!WriteKeptFile(m_path, bytes, reason)) return false;
    m_base.emplace(bytes);
    return true;
}

void KeptFile::TellKeptAside(const QString& asidePath) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_asideUntold.clear();
    }
    if (m_asideTold) return;
    m_asideTold = true;
    emit keptAside(asidePath);
}

void KeptFile::Changed() {
    if (m_leftAlone || m_path.isEmpty()) return;
    // Not restarted by later changes: a steady stream of them must not put
    // the write off for ever.
    if (!m_delay.isActive()) m_delay.start();
}

void KeptFile::WriteNow() {
    m_delay.stop();
    if (m_leftAlone || m_path.isEmpty() || !m_content) return;
    // One key for every write: an older one not yet started is out of date.
    m_writer.Post({}, [this, bytes = m_content()](BackgroundWriter::Failure& failure) {
        return WriteJob(bytes, &failure.reason);
    });
}

bool KeptFile::Flush() {
    if (m_delay.isActive()) WriteNow();
    BackgroundWriter::Failure failure;
    const bool ok = m_writer.Flush(&failure);
    QString aside;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        aside = m_asideUntold;
    }
    // Said at once: at the program's end no queued report would arrive.
    if (!aside.isEmpty()) TellKeptAside(aside);
    if (!ok) TellWriteFailed(failure.reason);
    return ok;
}

void KeptFile::TellWriteFailed(const QString& reason) {
    if (m_failureTold) return;
    m_failureTold = true;
    emit writeFailed(reason);
}

}  // namespace tolvane
