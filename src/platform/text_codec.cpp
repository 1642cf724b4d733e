/*
 * Converts text between UTF-8, the system code page and UTF-16, with QString as the hub: the UTF-8
 * conversions are built on the two QString ones, and the bounded forms on the whole ones. Windows
 * uses its own conversion calls; elsewhere the locale's character set decides between Qt's UTF-8
 * functions and iconv. That set is asked for on each call, so setlocale has to run before the
 * first conversion for the user's locale to count.
 */
#include "platform/text_codec.h"

#include <cstring>
#include <mutex>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#include <langinfo.h>
#include <cerrno>
#endif

namespace tolvane {

namespace {

#ifndef _WIN32
std::string LocaleCodeset() {
    const char* cs = nl_langinfo(CODESET);
    return cs ? std::string(cs) : std::string("ANSI_X3.4-1968");
}

bool IsUtf8Name(const std::string& name) {
    return name == "UTF-8" || name == "utf8" || name == "UTF8" || name == "utf-8";
}

// Runs iconv over the whole input. On an unconvertible character the input
// advances by one unit and `replacement` is written instead.
std::string RunIconv(const char* to, const char* from, const char* in, std::size_t inLen,
                     std::size_t unit, const char* replacement, std::size_t replacementLen) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in, inLen);
    std::string out;
    out.resize(inLen * 4 + 16);
    char* src = const_cast<char*>(in);
    std::size_t srcLeft = inLen;
    std::size_t used = 0;
    while (srcLeft > 0) {
        char* dst = &out[used];
        std::size_t dstLeft = out.size() - used;
        std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // iconv moves its pointers forward even when it stops with an error, so what it wrote
        // before that is kept and the next round resumes at the stopping place.
        used = out.size() - dstLeft;
        if (rc != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
        } else {  // EILSEQ or EINVAL: skip one unit, write the replacement
            // The unit is 1 for byte text and 2 for UTF-16LE, which keeps the input aligned after
            // a skip; the bound keeps a cut tail from running past the end.
            std::size_t skip = unit < srcLeft ? unit : srcLeft;
            src += skip;
            srcLeft -= skip;
            if (out.size() - used < replacementLen) out.resize(out.size() * 2 + replacementLen);
            std::memcpy(&out[used], replacement, replacementLen);
            used += replacementLen;
        }
    }
    iconv_close(cd);
    out.resize(used);
    return out;
}
#endif

bool CopyBounded(const std::string& text, char* out, std::size_t capacity) {
    // The terminator counts: a text of 4 bytes needs a capacity of 5.
    if (text.size() + 1 > capacity) return false;
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    return true;
}

}  // namespace

bool SystemCodePageIsUtf8() {
#ifdef _WIN32
    return GetACP() == CP_UTF8;
#else
    return IsUtf8Name(LocaleCodeset());
#endif
}

QString AnsiToQString(std::string_view ansi) {
#ifdef _WIN32
    // Windows treats a length of zero as an error, so empty text returns early.
    if (ansi.empty()) return {};
    // With no output buffer the call only measures, and the second call fills a string of exactly
    // that size.
    int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), nullptr, 0);
    std::wstring w(n, L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), w.data(), n);
    return QString::fromWCharArray(w.data(), n);
#else
    if (SystemCodePageIsUtf8()) return QString::fromUtf8(ansi.data(), qsizetype(ansi.size()));
    std::string u16 = RunIconv("UTF-16LE", LocaleCodeset().c_str(), ansi.data(), ansi.size(), 1,
                               "\xFD\xFF", 2);
    // QString copies the units, so the local buffer may go; two bytes make one unit, hence the
    // halved size.
    return QString(reinterpret_cast<const QChar*>(u16.data()), qsizetype(u16.size() / 2));
#endif
}

std::string QStringToAnsi(const QString& text) {
#ifdef _WIN32
    if (text.isEmpty()) return {};
    std::wstring w = text.toStdWString();
    int n = WideCharToMultiByte(CP_ACP, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_ACP, 0, w.data(), int(w.size()), out.data(), n, nullptr, nullptr);
    return out;
#else
    if (SystemCodePageIsUtf8()) return text.toStdString();
    std::string cs = LocaleCodeset();
    return RunIconv(cs.c_str(), "UTF-16LE", reinterpret_cast<const char*>(text.utf16()),
                    std::size_t(text.size()) * 2, 2, "?", 1);
#endif
}

namespace {

// Well-formed UTF-8 (RFC 3629: no overlong forms, no surrogates, nothing past
// U+10FFFF). Such text goes through UTF-16 and back unchanged.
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
        // These bounds apply to the second byte alone. They are narrowed after E0 and F0 to refuse
        // overlong forms, after ED to refuse surrogates, and after F4 to stay within U+10FFFF.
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
        // Keeps the reads below inside the text: E4 B8 at the very end has extra 2 and 2 bytes
        // left, so it is refused before p[2] is touched.
        if (end - p <= extra) return false;
        if (p[1] < lo || p[1] > hi) return false;
        for (int i = 2; i <= extra; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF) return false;
        p += extra + 1;
    }
    return true;
}

}  // namespace

std::string Utf8ToAnsi(std::string_view utf8) {
    // Every alert passes here: skip the round trip when it cannot change anything.
    if (SystemCodePageIsUtf8() && IsWellFormedUtf8(utf8)) return std::string(utf8);
    // Malformed bytes become U+FFFD here, before the code page is applied.
    return QStringToAnsi(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

std::string AnsiToUtf8(std::string_view ansi) {
    return AnsiToQString(ansi).toStdString();
}

bool Utf8ToAnsi(std::string_view utf8, char* out, std::size_t capacity) {
    // The one-argument call picks the whole-string overload, so this does not recurse.
    return CopyBounded(Utf8ToAnsi(utf8), out, capacity);
}

bool AnsiToUtf8(std::string_view ansi, char* out, std::size_t capacity) {
    return CopyBounded(AnsiToUtf8(ansi), out, capacity);
}

}  // namespace tolvane
