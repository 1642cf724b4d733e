// The compact writer must give exactly what JsonCpp's own writer gives with
// indentation "" and emitUTF8: stored day files and the server rely on it.
#include "wire/json_text.h"

#include <gtest/gtest.h>
#include <json/writer.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace tolvane::test {
namespace {

// Checks the compact writer byte for byte against JsonCpp's stream writer, first on hand-picked
// edge values and then on 2000 generated trees, and checks how parsed members read back as text.
// The reference string gets a newline added because WriteCompactJson ends its output with one,
// which writeString does not.
std::string Reference(const Json::Value& v) {
    Json::StreamWriterBuilder b;
    b["indentation"] = "";
    b["emitUTF8"] = true;
    return Json::writeString(b, v) + "\n";
}

// Kinds 6 and 7 nest, and they can be drawn only while depth is at most 2, so values at depth 3
// are scalars and the recursion ends.
Json::Value RandomValue(std::mt19937& rng, int depth) {
    const int kind = int(rng() % (depth > 2 ? 6 : 8));
    switch (kind) {
        case 0: return Json::Value();
        case 1: return Json::Value(Json::Int(std::int64_t(rng()) - 2147483648LL));  // any int
        case 2: return Json::Value(Json::UInt64(rng()) << 20);
        // The cast to int comes before the subtraction because rng() is unsigned: a remainder of 5
        // must give -9995, hence -99.95, and not wrap around.
        case 3: return Json::Value(double(int(rng() % 20000) - 10000) / 100.0);
        case 4: return Json::Value(rng() % 2 == 0);
        case 5: {
            std::string s;
            const int n = int(rng() % 12);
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
            Json::Value o(Json::objectValue);
            const int n = int(rng() % 6);
            // A key drawn twice overwrites the earlier member, so the object may end up with fewer
            // than n.
            for (int i = 0; i < n; ++i) {
                std::string key;
                const int k = 1 + int(rng() % 4);
                for (int j = 0; j < k; ++j) key.push_back(char(rng() % 256));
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
    // The explicit length 9 (4 + 1 + 4) keeps the zero byte and the text after it; without it the
    // string would stop at "with".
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

    // The fixed seed repeats the same sequence each run, so a reported case number can be reached
    // again by replaying from case 0.
    std::mt19937 rng(2026);
    for (int i = 0; i < 2000; ++i) {
        const Json::Value v = RandomValue(rng, 0);
        ASSERT_EQ(WriteCompactJson(v), Reference(v)) << "case " << i;
    }
}

TEST(CompactJsonTest, MemberTextReadsEveryKindAsText) {
    Json::Value m;
    ASSERT_TRUE(ParseJson(R"({"s":"1","i":1,"d":1.5,"b":true,"n":null,"a":[1],"o":{}})", m));
    struct Case {
        const char* key;
        const char* text;
    } cases[] = {
        {"s", "1"}, {"i", "1"}, {"d", "1.5"}, {"b", "true"},
        {"n", ""},  {"a", ""},  {"o", ""},    {"missing", ""},
    };
    // Null, containers and a missing key all read as "", so callers can't tell them apart by the
    // text.
    for (const Case& c : cases) EXPECT_EQ(MemberText(m, c.key), c.text) << c.key;
    EXPECT_EQ(MemberText(Json::Value("not an object"), "s"), "");
}

}  // namespace
}  // namespace tolvane::test
