#pragma once
// Conversion between UTF-8 (the server's text), UTF-16 (window texts) and
// native text, the system's narrow code page that every text inside the
// program's data and files is held in. On Linux native text is UTF-8
// whatever the locale says (a locale of "C", an unset LANG or a Latin-1
// locale must not turn the user's Chinese texts into '?'), so there the
// conversions only check and repair UTF-8; on Windows it is CP_ACP.
#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvane {

// Size of the fixed conversion buffers callers use for short texts.
inline constexpr std::size_t kConvertBufferSize = 4096;

// True when Utf8ToNative gives back exactly these bytes (well-formed UTF-8 and
// a UTF-8 system code page): the caller may then use the text where it lies.
bool Utf8ToNativeKeepsBytes(std::string_view utf8);

// Whole conversions through UTF-16. Invalid input sequences become U+FFFD on
// the way in; characters the target cannot hold become '?'.
std::string Utf8ToNative(std::string_view utf8);
std::string NativeToUtf8(std::string_view ansi);
QString NativeToQString(std::string_view ansi);
std::string QStringToNative(const QString& text);

// Bounded forms: write the result plus a terminating zero into out[capacity].
// When that does not fit, nothing is written and false is returned.
bool Utf8ToNative(std::string_view utf8, char* out, std::size_t capacity);
bool NativeToUtf8(std::string_view ansi, char* out, std::size_t capacity);

// True when the system code page is UTF-8 (conversions are then identities
// for valid input). Always so on Linux.
bool SystemCodePageIsUtf8();

// Makes the C library's character set UTF-8 when the user's locale has
// another or none ("C", an unset LANG, a locale never generated): the texts
// the window system is handed through it (X window titles) would otherwise
// be garbled. The rest of the locale stays the user's. Call it once the
// application object exists, which sets the locale from the environment.
void UseUtf8CharacterSet();

// Well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsWellFormedUtf8(std::string_view text);

// The text of a file the program keeps, in the system code page. On Linux a
// file that is not UTF-8 was carried over from a Chinese Windows
// installation: it is read as GB18030 (a superset of GBK), so the next save
// writes it back as UTF-8 with nothing lost. So is a GBK file whose bytes
// happen to be well-formed UTF-8 as well (some stock names are): read as
// UTF-8 it holds characters the files never hold and GBK has not (Hebrew,
// most phonetic signs, unassigned code points) where a GBK reading is
// Chinese. Text GBK has always reads back as it was written. Elsewhere the
// bytes are the text.
std::string FileTextToNative(std::string_view bytes);

// True when UTF-8 text holds such characters, so that a file of it might be
// read as GBK (always false where the bytes are the text).
bool MayReadAsGbk(std::string_view utf8);

}  // namespace tolvane
