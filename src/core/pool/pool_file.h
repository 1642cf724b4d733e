#pragma once
// The pool file: plain UTF-8 text, one row per line, CR LF line ends on
// every platform (the bytes a Windows copy writes). A file carried over from
// a Chinese Windows installation (GBK) reads right and is written back as
// UTF-8.
#include <QString>
#include <QStringList>

#include <string>

namespace tolvane {

// Longest piece of a line read as one row; a longer line gives several rows.
inline constexpr int kPoolLinePiece = 1023;

// A file line as a pool row: split at its first TAB into code and name, with
// every other control character (a CR inside the line, a further TAB) a space.
QString PoolRowFromLine(const QString& line);

// The rows a file's bytes give, in order: lines end at LF (a CR before it is
// dropped), every line feed at a piece's end is removed, a line longer than
// kPoolLinePiece characters arrives in pieces of that length, and an empty
// line is an empty row. The last line needs no line end.
QStringList PoolRowsFromBytes(const std::string& bytes);

// What a pool file holds for the pool: the first row of each code, in file
// order, as many as the pool takes; the rows of further codes are the
// surplus, kept to be written back so that none is lost.
struct PoolFileRows {
    QStringList rows;
    QStringList surplus;
};
PoolFileRows PoolFromBytes(const std::string& bytes);

// The file's bytes for pool text (rows each followed by "\n").
std::string PoolBytesFromText(const QString& poolText);

}  // namespace tolvane
