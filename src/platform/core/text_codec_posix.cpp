#include "platform/core/text_codec.h"

#include <iconv.h>
#include <langinfo.h>
#include <cerrno>
#include <cstring>

// The system code page on POSIX systems: the C locale's character set, with
// conversions through iconv.
namespace tolvane {

namespace {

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
        used = out.size() - dstLeft;
        if (rc != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
        } else {  // EILSEQ or EINVAL: skip one unit, write the replacement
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

}  // namespace

bool SystemCodePageIsUtf8() { return IsUtf8Name(LocaleCodeset()); }

QString AnsiToQString(std::string_view ansi) {
    if (SystemCodePageIsUtf8()) return QString::fromUtf8(ansi.data(), qsizetype(ansi.size()));
    std::string u16 =
        RunIconv("UTF-16LE", LocaleCodeset().c_str(), ansi.data(), ansi.size(), 1, "\xFD\xFF", 2);
    return QString(reinterpret_cast<const QChar*>(u16.data()), qsizetype(u16.size() / 2));
}

std::string QStringToAnsi(const QString& text) {
    if (SystemCodePageIsUtf8()) return text.toStdString();
    std::string cs = LocaleCodeset();
    return RunIconv(cs.c_str(), "UTF-16LE", reinterpret_cast<const char*>(text.utf16()),
                    std::size_t(text.size()) * 2, 2, "?", 1);
}

}  // namespace tolvane
