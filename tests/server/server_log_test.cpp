// Texts from clients in the server's log: one line each, short, and never
// half a character.
#include "server_log.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvane::test {
namespace {

using namespace tolvane::server;

TEST(ServerLogTest, ClientTextsAreMadeSafeForOneLine) {
    const std::string han = "类型";  // two characters of three bytes each
    const struct {
        const char* what;
        std::string text;
        std::size_t maxBytes;
        std::string logged;
    } cases[] = {
        {"short text unchanged", "217", 64, "217"},
        {"empty", "", 64, ""},
        {"exactly the limit", std::string(8, 'a'), 8, std::string(8, 'a')},
        {"cut past the limit", std::string(9, 'a'), 8, std::string(8, 'a') + "..."},
        {"line ends and escapes", "a\nb\rc\x1b[d\x7f", 64, "a?b?c?[d?"},
        {"a NUL inside", std::string("a\0b", 3), 64, "a?b"},
        {"not inside a character", han, 4, "类..."},
        {"nothing left of a character", han, 2, "..."},
        {"UTF-8 kept whole", han, 6, han},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoggableText(c.text, c.maxBytes), c.logged) << c.what;
    }
}

}  // namespace
}  // namespace tolvane::test
