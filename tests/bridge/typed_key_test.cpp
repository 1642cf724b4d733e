// The keys typed into a market program: digits, letters and Enter, and no
// key at all for a character whose low byte would press something else.
#include "gui/bridge/typed_key.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace tolvane::test {
namespace {

struct KeyCase {
    const char* name;
    char16_t character;
    std::optional<std::uint8_t> key;  // nullopt: nothing is typed
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name << ": U+" << std::hex << unsigned(c.character) << " -> ";
    if (c.key)
        *os << "key 0x" << unsigned(*c.key);
    else
        *os << "nothing";
}

class TypedVirtualKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TypedVirtualKeyTest, TypesOnlyDigitsLettersAndEnter) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(TypedVirtualKey(c.character), c.key);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, TypedVirtualKeyTest,
    ::testing::Values(
        // Digits: the main keyboard's digit keys, VK 0x30 to 0x39.
        KeyCase{"Zero", u'0', 0x30}, KeyCase{"Five", u'5', 0x35}, KeyCase{"Nine", u'9', 0x39},
        // Letters: VK 'A' to 'Z' whatever the case; lower case is not the keypad.
        KeyCase{"CapitalA", u'A', 0x41}, KeyCase{"CapitalZ", u'Z', 0x5A},
        KeyCase{"SmallA", u'a', 0x41}, KeyCase{"SmallI", u'i', 0x49}, KeyCase{"SmallZ", u'z', 0x5A},
        // Enter ends the code.
        KeyCase{"CarriageReturnIsEnter", u'\r', 0x0D},
        // Around the ranges.
        KeyCase{"SlashBeforeZero", u'/', std::nullopt},
        KeyCase{"ColonAfterNine", u':', std::nullopt}, KeyCase{"AtSignBeforeA", u'@', std::nullopt},
        KeyCase{"BacktickBeforeSmallA", u'`', std::nullopt},
        KeyCase{"BraceAfterSmallZ", u'{', std::nullopt}, KeyCase{"LineFeed", u'\n', std::nullopt},
        // Low bytes that would press and hold a key of their own.
        KeyCase{"BracketWouldBeTheLeftWindowsKey", u'[', std::nullopt},
        KeyCase{"BackslashWouldBeTheRightWindowsKey", u'\\', std::nullopt},
        KeyCase{"BracketWouldBeTheMenuKey", u']', std::nullopt},
        KeyCase{"UnderscoreWouldBeSleep", u'_', std::nullopt},
        KeyCase{"ShiftByte", u'\x10', std::nullopt}, KeyCase{"CtrlByte", u'\x11', std::nullopt},
        KeyCase{"AltByte", u'\x12', std::nullopt}, KeyCase{"Space", u' ', std::nullopt},
        KeyCase{"Nul", u'\0', std::nullopt},
        // Chinese characters, also those whose low byte is a digit or a letter.
        KeyCase{"Zhong", u'中', std::nullopt}, KeyCase{"DanEndsIn0x39", u'丹', std::nullopt},
        KeyCase{"YiEndsIn0x00", u'一', std::nullopt},
        KeyCase{"FullWidthDigitOne", u'１', std::nullopt}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvane::test
