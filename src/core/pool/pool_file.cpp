#include "core/pool/pool_file.h"

#include "core/platform/text_codec.h"
#include "core/platform/text_lines.h"
#include "core/pool/pool_rows.h"

#include <QSet>
#include <QStringView>

#include <algorithm>

namespace tolvane {

QString PoolRowFromLine(const QString& line) {
    // The first TAB stays: it splits code and name.
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    const auto needsSpace = [tab](const QString& text, qsizetype at) {
        return text[at].unicode() < 0x20 && at != tab;
    };
    qsizetype at = 0;
    while (at < line.size() && !needsSpace(line, at)) ++at;
    if (at == line.size()) return line;  // the usual clean line: no copy
    QString row = line;
    for (; at < row.size(); ++at)
        if (needsSpace(row, at)) row[at] = QLatin1Char(' ');
    return row;
}

QStringList PoolRowsFromBytes(const std::string& bytes) {
    QStringList rows = TextLinesFromBytes(bytes, kPoolLinePiece);
    for (QString& row : rows) row = PoolRowFromLine(row);
    return rows;
}

PoolFileRows PoolFromBytes(const std::string& bytes) {
    PoolFileRows pool;
    QStringList rows = PoolRowsFromBytes(bytes);
    // Views into the rows' own characters, which stay put when a row moves
    // to the pool or the surplus: no copy of a key per line.
    QSet<QStringView> keys;
    keys.reserve(rows.size());
    pool.rows.reserve(std::min<qsizetype>(rows.size(), kMaxPoolRows));
    for (QString& row : rows) {
        const QStringView key = QStringView(row).left(kPoolKeyLength);
        if (keys.contains(key)) continue;  // a code's first row is the one that counts
        keys.insert(key);
        if (pool.rows.size() < kMaxPoolRows) {
            pool.rows.append(std::move(row));
        } else {
            pool.surplus.append(std::move(row));
        }
    }
    return pool;
}

std::string PoolBytesFromText(const QString& poolText) {
    QString crlf = poolText;
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return QStringToNative(crlf);
}

}  // namespace tolvane
