#include "core/platform/text_codec.h"

#include <QChar>

#include <iconv.h>
#include <langinfo.h>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <optional>
#include <vector>

// The system code page on POSIX systems is UTF-8. The C locale's character
// set is not consulted: desktops, terminals and cron jobs start programs
// with "C", an unset LANG or a locale that was never generated, and
// converting through it would write '?' for every Chinese character.
namespace tolvane {

namespace {

// Runs iconv over the whole input. On an unconvertible or cut sequence the
// input advances by one byte and what `replacement` gives for it is written
// instead; without a replacement the conversion fails there.
std::optional<std::string> RunIconv(const char* to, const char* from, std::string_view in,
                                    std::string_view (*replacement)(unsigned char skipped)) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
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
            if (!replacement) {
                iconv_close(cd);
                return std::nullopt;
            }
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

// Where a character lies in the file's bytes: [begin, end).
struct ByteSpan {
    std::size_t begin, end;
};

// One character of the GB18030 reading of a file.
struct GbCharacter {
    ByteSpan bytes;
    char32_t code;
};

// Accented letters of European languages. A word of two or more of them and
// no plain letter is what GBK text read as UTF-8 gives ("洽洽" becomes "ǢǢ");
// words written with accents have plain letters too ("café"), or are one
// letter long ("à").
bool IsAccentedLatinLetter(char32_t c) {
    return (c < 0x0250 || (c >= 0x1E00 && c <= 0x1EFF)) &&
           QChar::script(c) == QChar::Script_Latin && QChar::isLetter(c);
}

// Characters that GBK text read as UTF-8 turns into and that the program's
// files (stock codes and names, dates, amounts, notes, alert texts) never
// hold: code points Unicode has not assigned, private use, C1 controls,
// everything from IPA to Samaritan (what a two-byte GBK character gives),
// and the letters of scripts other than Latin, Chinese and Japanese kana.
// Symbols and emoji stay.
bool IsForeignToTheFiles(char32_t c) {
    switch (QChar::category(c)) {
        case QChar::Other_NotAssigned:
        case QChar::Other_PrivateUse:
        case QChar::Other_Control:
        case QChar::Other_Surrogate: return true;
        default: break;
    }
    if (c >= 0x0250 && c <= 0x08FF) return true;
    switch (QChar::script(c)) {
        case QChar::Script_Common:
        case QChar::Script_Han:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
        case QChar::Script_Bopomofo: return false;
        case QChar::Script_Latin:
            // Not the phonetic and rarer extensions; full-width letters and the
            // letter-like symbols (Ⅱ, K) belong to Chinese text.
            return !((c >= 0x1E00 && c <= 0x1EFF) || (c >= 0x2000 && c <= 0x2BFF) || c >= 0xFF00);
        case QChar::Script_Inherited:
            // Joiners, variation selectors and keycaps belong to emoji.
            return !((c >= 0x200C && c <= 0x200D) || (c >= 0x20D0 && c <= 0x20FF) ||
                     (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF));
        default: return true;
    }
}

// What GB18030 text is made of: ideographs, kana, bopomofo, CJK symbols and
// punctuation, full-width forms, and the dashes, quotes and dots Chinese
// text borrows from the general punctuation.
bool IsChineseTextCharacter(char32_t c) {
    switch (QChar::script(c)) {
        case QChar::Script_Han:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
        case QChar::Script_Bopomofo: return true;
        default: break;
    }
    return (c >= 0x3000 && c <= 0x303F) || (c >= 0x3200 && c <= 0x33FF) ||
           (c >= 0xFE10 && c <= 0xFE1F) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF) || c == 0x00B7 || (c >= 0x2010 && c <= 0x2027);
}

// True when GBK has the character (its UTF-8 bytes): a file from Windows may
// hold it, and once written back as UTF-8 it must read as UTF-8 again (the
// Greek, Cyrillic and pinyin letters GBK has are never foreign).
bool InGbk(std::string_view utf8Character) {
    return RunIconv("GBK", "UTF-8", utf8Character, nullptr).has_value();
}

// The characters of well-formed UTF-8 that are foreign to the files, in
// order. None that GBK has. Ordinary text (ASCII, ideographs) is passed over without a table
// look-up. A combining accent after a plain letter is a decomposed accented
// letter ("cafe\u0301") and stays; after anything else it is foreign.
std::vector<ByteSpan> ForeignCharacters(std::string_view utf8) {
    std::vector<ByteSpan> foreign;
    std::vector<ByteSpan> accentedWord;  // the accented letters of the word being read
    bool wordHasPlainLetter = false;
    bool accentMayFollow = false;
    const auto endWord = [&] {
        if (accentedWord.size() >= 2 && !wordHasPlainLetter) {
            for (const ByteSpan& letter : accentedWord)
                if (!InGbk(utf8.substr(letter.begin, letter.end - letter.begin)))
                    foreign.push_back(letter);
        }
        accentedWord.clear();
        wordHasPlainLetter = false;
    };
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    std::size_t at = 0;
    while (at < size) {
        const unsigned lead = p[at];
        if (lead < 0x80) {
            const bool letter = (lead | 0x20) >= 'a' && (lead | 0x20) <= 'z';
            if (letter) {
                wordHasPlainLetter = true;
            } else if (!accentedWord.empty() || wordHasPlainLetter) {
                endWord();
            }
            accentMayFollow = letter;
            ++at;
            continue;
        }
        char32_t c;
        std::size_t length;
        if (lead < 0xE0) {
            c = ((lead & 0x1Fu) << 6) | (p[at + 1] & 0x3Fu);
            length = 2;
        } else if (lead < 0xF0) {
            c = ((lead & 0x0Fu) << 12) | ((p[at + 1] & 0x3Fu) << 6) | (p[at + 2] & 0x3Fu);
            length = 3;
        } else {
            c = ((lead & 0x07u) << 18) | ((p[at + 1] & 0x3Fu) << 12) | ((p[at + 2] & 0x3Fu) << 6) |
                (p[at + 3] & 0x3Fu);
            length = 4;
        }
        const ByteSpan span{at, at + length};
        at += length;
        if (c >= 0x0300 && c <= 0x036F && accentMayFollow) continue;
        accentMayFollow = false;
        if (c >= 0x4E00 && c <= 0x9FFF) {  // the common ideographs
            endWord();
        } else if (IsAccentedLatinLetter(c)) {
            accentedWord.push_back(span);
        } else {
            endWord();
            if (IsForeignToTheFiles(c) && !InGbk(utf8.substr(span.begin, length)))
                foreign.push_back(span);
        }
    }
    endWord();
    return foreign;
}

// The GB18030 reading of `bytes`, character by character, or nothing when
// some of them are not GB18030 or not GBK (its four-byte sequences): the
// text such a reading gives is then all of it text GBK has.
std::optional<std::vector<GbCharacter>> ReadGb18030(std::string_view bytes) {
    const std::optional<std::string> utf32 = RunIconv("UTF-32LE", "GB18030", bytes, nullptr);
    if (!utf32) return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* q = reinterpret_cast<const unsigned char*>(utf32->data());
    const std::size_t count = utf32->size() / 4;
    std::vector<GbCharacter> read;
    read.reserve(count);
    // Each GB18030 sequence is one code point: one byte below 0x80, four
    // when the second byte is a digit, two otherwise.
    std::size_t at = 0;
    while (at < bytes.size() && read.size() < count) {
        std::size_t length = 1;
        if (p[at] >= 0x80)
            length = at + 1 < bytes.size() && p[at + 1] >= 0x30 && p[at + 1] <= 0x39 ? 4 : 2;
        if (at + length > bytes.size()) return std::nullopt;
        // GBK, as Windows writes it, has no four-byte sequences.
        if (length == 4) return std::nullopt;
        const unsigned char* u = q + 4 * read.size();
        const char32_t c = u[0] | (u[1] << 8) | (u[2] << 16) | (char32_t(u[3]) << 24);
        // Nor the user-defined area: no file of the program's holds it, and
        // such text written back as UTF-8 could never read the same again.
        if (c == 0xFFFD || QChar::category(c) == QChar::Other_PrivateUse) return std::nullopt;
        read.push_back({{at, at + length}, c});
        at += length;
    }
    if (at != bytes.size() || read.size() != count) return std::nullopt;
    return read;
}

// True when well-formed UTF-8 is GBK text all the same: read as UTF-8 it
// holds characters foreign to the files, and read as GB18030 it is valid
// and gives Chinese text where each of them lies. "卓胜微" in GBK is
// D7 BF CA A4 CE A2, which as UTF-8 is U+05FF U+02A4 U+03A2. Checked only
// when such characters turn up, so ordinary files pay one pass.
bool IsGbkThatLooksLikeUtf8(std::string_view bytes) {
    const std::vector<ByteSpan> foreign = ForeignCharacters(bytes);
    if (foreign.empty()) return false;
    const std::optional<std::vector<GbCharacter>> gb = ReadGb18030(bytes);
    if (!gb) return false;
    std::size_t next = 0;
    for (const ByteSpan& odd : foreign) {
        while (next < gb->size() && (*gb)[next].bytes.end <= odd.begin) ++next;
        for (std::size_t i = next; i < gb->size() && (*gb)[i].bytes.begin < odd.end; ++i)
            if (!IsChineseTextCharacter((*gb)[i].code)) return false;
    }
    return true;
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

QString NativeToQString(std::string_view ansi) {
    return QString::fromUtf8(ansi.data(), qsizetype(ansi.size()));
}

std::string QStringToNative(const QString& text) { return text.toStdString(); }

std::string FileTextToNative(std::string_view bytes) {
    if (IsWellFormedUtf8(bytes) && !IsGbkThatLooksLikeUtf8(bytes)) return std::string(bytes);
    // Windows' code page 936 has the euro sign at 0x80, which GB18030 leaves out.
    return RunIconv("UTF-8", "GB18030", bytes,
                    [](unsigned char skipped) {
                        return std::string_view(skipped == 0x80 ? "\xE2\x82\xAC" : "\xEF\xBF\xBD");
                    })
        .value_or(std::string(bytes));
}

bool MayReadAsGbk(std::string_view utf8) {
    return IsWellFormedUtf8(utf8) && !ForeignCharacters(utf8).empty();
}

}  // namespace tolvane
