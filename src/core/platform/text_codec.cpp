/*
 * Validates UTF-8 by hand and builds the narrow conversions on QString. Text bound for the native
 * code page is copied as it is when that keeps its bytes, and otherwise goes through UTF-16. The
 * bounded overloads convert everything first and copy the result only if it fits.
 */
#include "core/platform/text_codec.h"

#include <cstring>

// The conversions every platform shares; the code page itself is reached
// through text_codec_posix.cpp or text_codec_win.cpp.
namespace tolvane {

namespace {

bool CopyBounded(const std::string& text, char* out, std::size_t capacity) {
    // The terminator counts: a capacity of 4096 takes at most 4095 bytes of text.
    if (text.size() + 1 > capacity) return false;
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    return true;
}

}  // namespace

// RFC 3629. Such text goes through UTF-16 and back unchanged.
bool IsWellFormedUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        // Bounds for the second byte only; some lead bytes narrow them. E0 80 80 is overlong and
        // fails because 80 is below A0, and ED A0 80, a surrogate, fails because A0 is above 9F.
        unsigned lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        // The bytes left include the lead byte, so a three-byte character (extra 2) needs at least
        // 3; this check keeps the reads below inside the text.
        if (end - p <= extra) return false;
        if (p[1] < lo || p[1] > hi) return false;
        for (int i = 2; i <= extra; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF) return false;
        p += extra + 1;
    }
    return true;
}

bool Utf8ToNativeKeepsBytes(std::string_view utf8) {
    return SystemCodePageIsUtf8() && IsWellFormedUtf8(utf8);
}

std::string Utf8ToNative(std::string_view utf8) {
    // Skip the round trip when it cannot change anything.
    if (Utf8ToNativeKeepsBytes(utf8)) return std::string(utf8);
    return QStringToNative(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

std::string NativeToUtf8(std::string_view ansi) { return NativeToQString(ansi).toStdString(); }

bool Utf8ToNative(std::string_view utf8, char* out, std::size_t capacity) {
    return CopyBounded(Utf8ToNative(utf8), out, capacity);
}

bool NativeToUtf8(std::string_view ansi, char* out, std::size_t capacity) {
    return CopyBounded(NativeToUtf8(ansi), out, capacity);
}

}  // namespace tolvane
