#pragma once
// The pool file: plain text in the system code page, one row per line, CR LF
// line ends on every platform (the bytes a Windows copy writes).
#include <QString>
#include <QStringList>

#include <string>

namespace tolvane {

// Longest piece of a line read as one row; a longer line gives several rows.
inline constexpr int kPoolLinePiece = 1023;

// The rows a file's bytes give, in order: lines end at LF (a CR before it is
// dropped), every line feed at a piece's end is removed, a line longer than
// kPoolLinePiece characters arrives in pieces of that length, and an empty
// line is an empty row. The last line needs no line end.
QStringList PoolRowsFromBytes(const std::string& bytes);

// The file's bytes for pool text (rows each followed by "\n").
std::string PoolBytesFromText(const QString& poolText);

// Reads the file; a missing or unreadable file is an empty pool.
QStringList ReadPoolFile(const QString& path);

// Writes the pool text, or removes the file when the text is empty. The
// file is replaced through a temporary, so a failed write keeps the old one.
bool WritePoolFile(const QString& path, const QString& poolText);

}  // namespace tolvane
