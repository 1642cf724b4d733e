/*
 * Stores the stock pool as system code page text with CRLF line ends and splits it into rows on
 * reading. A file that cannot be opened reads as no rows.
 */
#include "pool/pool_file.h"

#include "platform/core/text_codec.h"
#include "platform/core/text_lines.h"

#include <QFile>
#include <QSaveFile>

namespace tolvane {

QStringList PoolRowsFromBytes(const std::string& bytes) {
    return TextLinesFromBytes(bytes, kPoolLinePiece);
}

std::string PoolBytesFromText(const QString& poolText) {
    QString crlf = poolText;
    // Expects bare newlines; an existing CRLF would gain a second carriage return.
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return QStringToAnsi(crlf);
}

QStringList ReadPoolFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    return PoolRowsFromBytes(std::string(bytes.constData(), std::size_t(bytes.size())));
}

bool WritePoolFile(const QString& path, const QString& poolText) {
    // An empty pool is stored as no file, so one already absent counts as success.
    if (poolText.isEmpty()) return !QFile::exists(path) || QFile::remove(path);
    const std::string bytes = PoolBytesFromText(poolText);
    // The old file is replaced only at commit, so a failed write leaves it intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace tolvane
