// The compact writer must give exactly what JsonCpp's own writer gives with
// indentation "" and emitUTF8: stored day files and the server rely on it.
#include "core/wire/json_text.h"

#include <gtest/gtest.h>
#include <json/writer.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>

namespace tolvane::test {
namespace {

// Holds the compact writer against JsonCpp's StreamWriterBuilder, on values picked for their edge
// cases and on random trees, and then checks the reading side. Reference adds the newline that
// WriteCompactJson puts after each text, so the two can be compared byte for byte. The parser
// tests write the parsed value back with the same writer, so they rely on the comparison tests
// holding. MemberText is checked on its own, for each kind of member.
std::string Reference(const Json::Value& v) {
    Json::StreamWriterBuilder b;
    b["indentation"] = "";
    b["emitUTF8"] = true;
    return Json::writeString(b, v) + "\n";
}

Json::Value RandomValue(std::mt19937& rng, int depth) {
    // Kinds 6 and 7 are the containers. From depth 3 on only 0 to 5 can be drawn, so at most three
    // containers nest and the recursion ends.
    const int kind = int(rng() % (depth > 2 ? 6 : 8));
    switch (kind) {
        case 0: return Json::Value();
        // Widening to 64 bits before the subtraction keeps it from wrapping: a draw of 0 becomes
        // -2147483648 and 4294967295 becomes 2147483647.
        case 1: return Json::Value(Json::Int(std::int64_t(rng()) - 2147483648LL));  // any int
        // The shift takes most draws beyond 32 bits: 5000 becomes 5242880000.
        case 2: return Json::Value(Json::UInt64(rng()) << 20);
        // Gives -100.00 to 99.99 in steps of a hundredth, most of them without an exact binary
        // form: a draw of 10998 becomes 9.98. Whole values such as 0.0 occur as well.
        case 3: return Json::Value(double(int(rng() % 20000) - 10000) / 100.0);
        case 4: return Json::Value(rng() % 2 == 0);
        case 5: {
            std::string s;
            const int n = int(rng() % 12);
            // Any byte may appear, including zero, quotes, control characters and sequences that
            // are not valid UTF-8.
            for (int i = 0; i < n; ++i) s.push_back(char(rng() % 256));
            return Json::Value(s);
        }
        case 6: {
            Json::Value a(Json::arrayValue);
            const int n = int(rng() % 5);
            for (int i = 0; i < n; ++i) a.append(RandomValue(rng, depth + 1));
            return a;
        }
        default: {
            // Created as an object so that a count of 0 gives {} and not null; the array case does
            // the same.
            Json::Value o(Json::objectValue);
            const int n = int(rng() % 6);
            for (int i = 0; i < n; ++i) {
                std::string key;
                const int k = 1 + int(rng() % 4);
                for (int j = 0; j < k; ++j) key.push_back(char(rng() % 256));
                // Short random keys can repeat. The later value then replaces the earlier one, so
                // the object may have fewer than n members.
                o[key] = RandomValue(rng, depth + 1);
            }
            return o;
        }
    }
}

TEST(CompactJsonTest, MatchesTheLibraryWriter) {
    Json::Value alert(Json::objectValue);
    alert["type"] = "stock";
    alert["co"] = "600000";
    alert["na"] = "\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0";  // GBK bytes pass unchanged
    alert["ra"] = 9.98;
    alert["no"] = 1234;
    alert["ct"] = 1;
    alert["in"] = "quote \" backslash \\ slash / tab \t nl \n cr \r bs \b ff \f bell \x07 del \x7f";
    // Covers the empty containers, both ends of the 64-bit integers, negative zero, and NaN and
    // infinity, which JSON cannot express and where the library's choice is simply matched. The
    // last string needs its explicit length of 9, or it would end at the zero byte.
    const Json::Value fixed[] = {
        alert,
        Json::Value(),
        Json::Value(Json::arrayValue),
        Json::Value(Json::objectValue),
        Json::Value(std::numeric_limits<Json::Int64>::min()),
        Json::Value(std::numeric_limits<Json::UInt64>::max()),
        Json::Value(0.1),
        Json::Value(-0.0),
        Json::Value(1e300),
        Json::Value(std::nan("")),
        Json::Value(std::numeric_limits<double>::infinity()),
        Json::Value(std::string("with\0zero", 9)),
    };
    for (const Json::Value& v : fixed) EXPECT_EQ(WriteCompactJson(v), Reference(v));

    // The fixed seed gives the same values on each run, so the case number in a failure is enough
    // to find the value again.
    std::mt19937 rng(2026);
    for (int i = 0; i < 2000; ++i) {
        const Json::Value v = RandomValue(rng, 0);
        ASSERT_EQ(WriteCompactJson(v), Reference(v)) << "case " << i;
    }
}

TEST(CompactJsonTest, MemberTextReadsEveryKindAsText) {
    Json::Value m;
    // The string "1" and the number 1 must read alike, so callers need not know which of the two a
    // sender used. Null, containers and missing members all give the empty text.
    ASSERT_TRUE(ParseJson(R"({"s":"1","i":1,"d":1.5,"b":true,"n":null,"a":[1],"o":{}})", m));
    struct Case {
        const char* key;
        const char* text;
    } cases[] = {
        {"s", "1"}, {"i", "1"}, {"d", "1.5"}, {"b", "true"},
        {"n", ""},  {"a", ""},  {"o", ""},    {"missing", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(MemberText(m, c.key), c.text) << c.key;
    // JsonCpp treats a lookup by key in a string value as an error, so the kind has to be checked
    // before the member is read.
    EXPECT_EQ(MemberText(Json::Value("not an object"), "s"), "");
}

// U+FFFD, the replacement character, as UTF-8.
#define REPLACEMENT "\xEF\xBF\xBD"
// U+1F600 as UTF-8: the character of the pair D83D DE00.
#define GRINNING_FACE "\xF0\x9F\x98\x80"

struct SurrogateCase {
    const char* name;
    const char* text;
    const char* parsed;  // written back compactly; nullptr: does not parse
};

// GoogleTest finds this by its name in the type's namespace; without it a failure would show the
// struct as raw bytes.
void PrintTo(const SurrogateCase& c, std::ostream* os) { *os << c.text; }

class LoneSurrogateTest : public ::testing::TestWithParam<SurrogateCase> {};

TEST_P(LoneSurrogateTest, ReadsAsTheReplacementCharacterAndPairsStayWhole) {
    const SurrogateCase& c = GetParam();
    Json::Value value;
    const bool parses = ParseJson(c.text, value);
    // Stops here on a mismatch, so a null expected text never reaches the std::string below.
    ASSERT_EQ(parses, c.parsed != nullptr);
    if (parses) {
        EXPECT_EQ(WriteCompactJson(value), std::string(c.parsed) + "\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Escapes, LoneSurrogateTest,
    ::testing::Values(
        SurrogateCase{"LowAsValue", R"({"a":"x\uDFAAy"})", R"({"a":"x)" REPLACEMENT R"(y"})"},
        SurrogateCase{"LowAsKey", R"({"\uDFAA":1})", R"({")" REPLACEMENT R"(":1})"},
        SurrogateCase{"MixedCaseHex", R"({"a":"\uDd1ea"})", R"({"a":")" REPLACEMENT R"(a"})"},
        SurrogateCase{"HighAtTheEndOfAValue", R"({"a":"x\uD83D"})",
                      R"({"a":"x)" REPLACEMENT R"("})"},
        SurrogateCase{"HighAtTheEndOfAKey", R"({"\uDBFF":"v"})", R"({")" REPLACEMENT R"(":"v"})"},
        SurrogateCase{"HighBeforePlainText", R"(["\uD83Dabcdef"])",
                      R"([")" REPLACEMENT R"(abcdef"])"},
        SurrogateCase{"HighBeforeANonSurrogateEscape", R"(["\uD83D\u0041"])",
                      R"([")" REPLACEMENT R"(A"])"},
        SurrogateCase{"HighBeforeAnEscapedQuote", R"(["\uD800\""])", R"([")" REPLACEMENT R"(\""])"},
        SurrogateCase{"TwoHighsThenALow", R"(["\uD83D\uD83D\uDE00"])",
                      R"([")" REPLACEMENT GRINNING_FACE R"("])"},
        SurrogateCase{"LowBeforeHigh", R"(["\uDE00\uD83D"])",
                      R"([")" REPLACEMENT REPLACEMENT R"("])"},
        SurrogateCase{"ValidPair", R"(["\uD83D\uDE00"])", R"([")" GRINNING_FACE R"("])"},
        SurrogateCase{"ValidPairInLowerCase", R"(["\ud83d\ude00"])", R"([")" GRINNING_FACE R"("])"},
        SurrogateCase{"EscapedBackslashBeforeU", R"(["\\uD800"])", R"(["\\uD800"])"},
        SurrogateCase{"EscapedBackslashThenALoneLow", R"(["\\\uDC00"])",
                      R"(["\\)" REPLACEMENT R"("])"},
        SurrogateCase{"OtherEscapesUnchanged", R"(["\u4e2d\t\/\u00e9"])", R"(["中\t/é"])"},
        SurrogateCase{"AShortEscapeStillDoesNotParse", R"(["\uDC0"])", nullptr},
        SurrogateCase{"AnEscapeOutsideAStringStillDoesNotParse", R"([\uDC00])", nullptr},
        SurrogateCase{"ABackslashEndingTheTextStillDoesNotParse", "[\"\\", nullptr}),
    [](const ::testing::TestParamInfo<SurrogateCase>& info) {
        // The name becomes part of the test's name, so it must be unique and use only letters,
        // digits and underscores.
        return std::string(info.param.name);
    });

#undef REPLACEMENT
#undef GRINNING_FACE

}  // namespace
}  // namespace tolvane::test
