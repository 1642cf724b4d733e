#include "platform/core/text_codec.h"

#include <iconv.h>
#include <langinfo.h>
#include <cerrno>
#include <clocale>
#include <cstring>

// The system code page on POSIX systems is UTF-8. The C locale's character
// set is not consulted: desktops, terminals and cron jobs start programs
// with "C", an unset LANG or a locale that was never generated, and
// converting through it would write '?' for every Chinese character.
namespace tolvane {

namespace {

// Runs iconv over the whole input. On an unconvertible or cut sequence the
// input advances by one byte and what `replacement` gives for it is written
// instead.
std::string RunIconv(const char* to, const char* from, std::string_view in,
                     std::string_view (*replacement)(unsigned char skipped)) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    std::string out;
    out.resize(in.size() * 2 + 16);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    std::size_t used = 0;
    while (srcLeft > 0) {
        char* dst = &out[used];
        std::size_t dstLeft = out.size() - used;
        const std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        used = out.size() - dstLeft;
        if (rc != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
        } else {  // EILSEQ or EINVAL: skip one byte, write the replacement
            const std::string_view instead = replacement(static_cast<unsigned char>(*src));
            ++src;
            --srcLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
            if (out.size() - used < instead.size()) out.resize(out.size() * 2 + 16);
            std::memcpy(&out[used], instead.data(), instead.size());
            used += instead.size();
        }
    }
    iconv_close(cd);
    out.resize(used);
    return out;
}

}  // namespace

bool SystemCodePageIsUtf8() { return true; }

void UseUtf8CharacterSet() {
    const auto isUtf8 = [] {
        const char* set = nl_langinfo(CODESET);
        return set && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
    };
    if (isUtf8()) return;
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
        if (std::setlocale(LC_CTYPE, name) && isUtf8()) return;
    }
}

QString AnsiToQString(std::string_view ansi) {
    return QString::fromUtf8(ansi.data(), qsizetype(ansi.size()));
}

std::string QStringToAnsi(const QString& text) { return text.toStdString(); }

std::string FileTextToAnsi(std::string_view bytes) {
    if (IsWellFormedUtf8(bytes)) return std::string(bytes);
    // Windows' code page 936 has the euro sign at 0x80, which GB18030 leaves out.
    return RunIconv("UTF-8", "GB18030", bytes, [](unsigned char skipped) {
        return std::string_view(skipped == 0x80 ? "\xE2\x82\xAC" : "\xEF\xBF\xBD");
    });
}

}  // namespace tolvane
