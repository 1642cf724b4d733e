#include "pool/pool_file.h"

#include "platform/core/text_codec.h"

#include <QFile>
#include <QSaveFile>

namespace tolvane {

QStringList PoolRowsFromBytes(const std::string& bytes) {
    QStringList rows;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const bool ended = end != std::string::npos;
        if (!ended) end = bytes.size();
        std::size_t textEnd = end;
        if (ended && textEnd > start && bytes[textEnd - 1] == '\r') --textEnd;  // CR LF
        // Read as the text it is, with its line feed: a piece that ends
        // exactly before the line feed leaves the line feed alone, an empty row.
        QString line = AnsiToQString(std::string_view(bytes).substr(start, textEnd - start));
        if (ended) line += QLatin1Char('\n');
        for (int at = 0; at < line.size(); at += kPoolLinePiece) {
            QString piece = line.mid(at, kPoolLinePiece);
            while (piece.endsWith(QLatin1Char('\n'))) piece.chop(1);
            rows.append(piece);
        }
        start = end + 1;
    }
    return rows;
}

std::string PoolBytesFromText(const QString& poolText) {
    QString crlf = poolText;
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
    if (poolText.isEmpty()) return !QFile::exists(path) || QFile::remove(path);
    const std::string bytes = PoolBytesFromText(poolText);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace tolvane
