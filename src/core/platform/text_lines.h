#pragma once
// Reading a text file in the system code page line by line, as the C
// library's line reading with a fixed buffer does it, for the program's
// plain-text files (the pool, the fund journal).
#include <QStringList>

#include <string>

namespace tolvane {

// The lines of a file's bytes, in order: lines end at LF (a CR before it is
// dropped), every line feed at a piece's end is removed, a line longer than
// `piece` characters arrives in pieces of that length, and an empty line is
// an empty entry. The last line needs no line end; a line end after it
// starts no further line.
QStringList TextLinesFromBytes(const std::string& bytes, int piece);

}  // namespace tolvane
