#pragma once
// Conversion between UTF-8 (the server's text), UTF-16 (window texts) and the
// system code page (every text inside the program's data and files).
// On Linux the system code page is the character set of the C locale after
// setlocale(LC_ALL, ""); on Windows it is CP_ACP.
#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvane {

// Size of the fixed conversion buffers callers use for short texts.
inline constexpr std::size_t kConvertBufferSize = 4096;

// Whole conversions through UTF-16. Invalid input sequences become U+FFFD on
// the way in; characters the target cannot hold become '?'.
std::string Utf8ToAnsi(std::string_view utf8);
std::string AnsiToUtf8(std::string_view ansi);
QString AnsiToQString(std::string_view ansi);
std::string QStringToAnsi(const QString& text);

// Bounded forms: write the result plus a terminating zero into out[capacity].
// When that does not fit, nothing is written and false is returned.
bool Utf8ToAnsi(std::string_view utf8, char* out, std::size_t capacity);
bool AnsiToUtf8(std::string_view ansi, char* out, std::size_t capacity);

// True when the system code page is UTF-8 (conversions are then identities
// for valid input).
bool SystemCodePageIsUtf8();

}  // namespace tolvane
