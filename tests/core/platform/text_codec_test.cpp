#include "core/platform/text_codec.h"
#include "scoped_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

namespace tolvane::test {
namespace {

using LocaleScope = test::ScopedLocale;

TEST(TextCodecTest, Utf8LocaleKeepsTextAndRepairsBrokenSequences) {
    LocaleScope scope("C.UTF-8");
    ASSERT_TRUE(scope.ok());
    ASSERT_TRUE(SystemCodePageIsUtf8());
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"plain ascii", "plain ascii"},
        {"浦发银行 600000", "浦发银行 600000"},
        {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},        // U+FFFD
        {"cut \xE6\xB5", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},  // one mark per byte of a cut character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Utf8ToNative(c.in), c.out);
        EXPECT_EQ(NativeToUtf8(c.out), c.out);
    }
    EXPECT_EQ(NativeToQString("涨停"), QStringLiteral("涨停"));
    EXPECT_EQ(QStringToNative(QStringLiteral("跌停")), "跌停");
}

TEST(TextCodecTest, UnchangedTextTakesNoRoundTripButBrokenTextStillDoes) {
    LocaleScope scope("C.UTF-8");
    ASSERT_TRUE(scope.ok());
    // Each must come out exactly as Qt's own UTF-8 -> UTF-16 -> UTF-8 gives it.
    const std::string cases[] = {
        "\xC2\x80",         "\xDF\xBF", "\xE0\xA0\x80", "\xEF\xBF\xBF",     "\xF0\x90\x80\x80",
        "\xF4\x8F\xBF\xBF",
        "\xC0\xAF",          // overlong
        "\xE0\x80\xAF",      // overlong
        "\xED\xA0\x80",      // surrogate
        "\xF4\x90\x80\x80",  // past U+10FFFF
        "\xF5\x80\x80\x80", "\x80",     "a\xE6\xB5",    "\xE6\xB5\xA6\xE5",
    };
    for (const std::string& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c));
        EXPECT_EQ(Utf8ToNative(c), QString::fromUtf8(c.data(), qsizetype(c.size())).toStdString());
    }
}

TEST(TextCodecTest, TheLocaleChangesNoConversion) {
    // "C" is what an unset LANG gives; a locale that is not generated falls
    // back to it. Latin-1 only where the machine has it.
    for (const char* name : {"C", "POSIX", "C.UTF-8", "en_US.ISO-8859-1", "no_SUCH.LOCALE"}) {
        SCOPED_TRACE(name);
        LocaleScope scope(name);
        if (!scope.ok() && std::string(name) != "no_SUCH.LOCALE") continue;
        EXPECT_TRUE(SystemCodePageIsUtf8());
        EXPECT_EQ(Utf8ToNative("ab浦发cd"), "ab浦发cd");
        EXPECT_EQ(QStringToNative(QStringLiteral("x涨")), "x涨");
        EXPECT_EQ(NativeToQString("涨停"), QStringLiteral("涨停"));
        EXPECT_EQ(NativeToUtf8("跌停"), "跌停");
    }
}

TEST(TextCodecTest, AFileWhoseTextIsNotUtf8IsReadAsGb18030) {
    struct Case {
        const char* name;
        std::string bytes, text;
    } cases[] = {
        {"UTF-8 stays", "600000\t浦发银行\r\n", "600000\t浦发银行\r\n"},
        {"a UTF-8 fund journal stays", "资金走势图\r\n2024-03-01\t800\t加仓\r\n",
         "资金走势图\r\n2024-03-01\t800\t加仓\r\n"},
        // The next three read as Chinese in GB18030 too: what the UTF-8 holds keeps them.
        {"UTF-8 accents stay", "2024-03-01\t800\tcafé à côté\r\n",
         "2024-03-01\t800\tcafé à côté\r\n"},
        {"a decomposed UTF-8 accent stays", "2024-03-01\t800\tcafe\xCC\x81\r\n",
         "2024-03-01\t800\tcafe\xCC\x81\r\n"},
        {"UTF-8 symbols and emoji stay", "2024-03-04\t0\t✓✓ 📈\r\n", "2024-03-04\t0\t✓✓ 📈\r\n"},
        {"UTF-8 Cyrillic stays where GB18030 reads a private-use character",
         "\xE4\xB8\xAD\xD0\xAF"
         "a\r\n",
         "中Яa\r\n"},
        {"ASCII stays", "title\r\n", "title\r\n"},
        // Letters GBK has (Greek, Cyrillic, pinyin, the IPA ɑ): a GBK file from
        // Windows may hold them, and written back as UTF-8 they must read back.
        {"UTF-8 of letters GBK has stays", "2024-03-01\t800\tα策略 Ёё ǎà ɑ\r\n",
         "2024-03-01\t800\tα策略 Ёё ǎà ɑ\r\n"},
        {"UTF-8 pinyin letters alone stay", "标题\r\n2024-03-01\t1\tǎǎ\r\n",
         "标题\r\n2024-03-01\t1\tǎǎ\r\n"},
        {"GBK", "\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0", "浦发银行"},
        {"GBK with ASCII around", "000001\t\xC6\xBD\xB0\xB2\r\n", "000001\t平安\r\n"},
        // GBK whose bytes are well-formed UTF-8 too, of letters the files never hold.
        {"GBK that reads as Hebrew, IPA and Greek in UTF-8", "300782\t\xD7\xBF\xCA\xA4\xCE\xA2\r\n",
         "300782\t卓胜微\r\n"},
        {"GBK that reads as a modifier letter among accented ones in UTF-8",
         "002557\t\xC7\xA2\xC7\xA2\xCA\xB3\xC6\xB7\r\n", "002557\t洽洽食品\r\n"},
        {"GBK that reads as an accent on an accented letter in UTF-8",
         "2024-03-01\t800\t\xC3\xA9\xCC\xA8\r\n", "2024-03-01\t800\t茅台\r\n"},
        {"GBK that reads as a word of accented letters only in UTF-8",
         "2024-03-01\t800\t\xC7\xA2\xC7\xA2\r\n", "2024-03-01\t800\t洽洽\r\n"},
        {"a four-byte GB18030 character", "\x81\x30\x81\x30", "\xC2\x80"},  // U+0080
        {"the euro sign of code page 936", "\x80", "€"},
        {"a cut character at the end", "\xC6\xD6\xB7", "浦\xEF\xBF\xBD"},
        {"a byte GB18030 does not have",
         "a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileTextToNative(c.bytes), c.text);
        EXPECT_TRUE(IsWellFormedUtf8(FileTextToNative(c.bytes)));
    }
}

TEST(TextCodecTest, BoundedFormsWriteNothingWhenTheZeroDoesNotFit) {
    LocaleScope scope("C.UTF-8");
    ASSERT_TRUE(scope.ok());
    char buffer[kConvertBufferSize];
    const std::string fits(kConvertBufferSize - 1, 'a');
    ASSERT_TRUE(Utf8ToNative(fits, buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), fits);

    std::memset(buffer, 'x', sizeof buffer);
    const std::string tooLong(kConvertBufferSize, 'b');
    EXPECT_FALSE(Utf8ToNative(tooLong, buffer, sizeof buffer));
    EXPECT_EQ(buffer[0], 'x');  // untouched
    EXPECT_FALSE(NativeToUtf8(tooLong, buffer, sizeof buffer));
    // Three-byte characters count by their converted length.
    std::string chinese;
    for (int i = 0; i < 1365; ++i) chinese += "涨";  // 4095 bytes
    EXPECT_TRUE(NativeToUtf8(chinese, buffer, sizeof buffer));
    chinese += "a";
    EXPECT_FALSE(NativeToUtf8(chinese, buffer, sizeof buffer));
}

}  // namespace
}  // namespace tolvane::test
