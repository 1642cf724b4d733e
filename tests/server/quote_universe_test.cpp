// Which codes the live quote source is polled for: the exchanges' listing
// blocks, and universe files with every kind of line they may hold.
#include "quote_universe.h"
#include "stock_code.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace tolvane::test {
namespace {

using namespace tolvane::server;

TEST(QuoteUniverseTest, TheDefaultHoldsTheListingBlocksAndNothingElse) {
    const std::vector<std::string> codes = DefaultUniverse();
    // The terms are 600000-605999, 688000-689999, 000001-001999, 002001-003999 and 300001-301999,
    // 13,997 codes together. The last three blocks start at 1 and not at 0, hence 1999.
    EXPECT_EQ(codes.size(), 6000u + 2000u + 1999u + 1999u + 1999u);
    EXPECT_EQ(codes.front(), "600000");
    // A set drops repeats, so equal sizes mean no code is listed twice.
    EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()).size(), codes.size());
    const auto has = [&codes](const char* code) {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    };
    for (const char* edge : {"600000", "605999", "688000", "689999", "000001", "001999", "002001",
                             "003999", "300001", "301999"}) {
        EXPECT_TRUE(has(edge)) << edge;
    }
    // Mostly the direct neighbours of the block edges. 830799 and 920001 are codes a universe file
    // may list, but the default leaves them out.
    for (const char* outside : {"000000", "002000", "004000", "300000", "302000", "599999",
                                "606000", "687999", "690000", "830799", "920001"}) {
        EXPECT_FALSE(has(outside)) << outside;
    }
    // A code without an exchange symbol could not be asked for, so each one must have it.
    for (const std::string& code : codes) ASSERT_FALSE(QuoteSymbol(code).empty()) << code;
}

struct UniverseCase {
    const char* name;
    std::string file;
    std::vector<std::string> codes;  // when it reads
    // Empty means the file is expected to read; this decides which half of the test runs.
    std::string error;               // the start of the error when it does not
};

void PrintTo(const UniverseCase& c, std::ostream* os) { *os << c.name; }

class UniverseFileTest : public ::testing::TestWithParam<UniverseCase> {};

TEST_P(UniverseFileTest, ReadsTheCodesOrNamesTheFirstBadLine) {
    const UniverseCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("universe.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(c.file.data(), c.file.size()), qint64(c.file.size()));
    // Closing flushes the buffered bytes, so ReadUniverse sees the whole file when it opens the
    // path itself.
    file.close();

    // The earlier entry shows two things: a successful read replaces the list instead of adding to
    // it, and a failed one leaves it untouched.
    std::vector<std::string> codes = {"before"};
    std::string error;
    const bool read = ReadUniverse(path, codes, error);
    if (c.error.empty()) {
        EXPECT_TRUE(read) << error;
        EXPECT_EQ(codes, c.codes);
    } else {
        EXPECT_FALSE(read);
        // Compares just the start, which leaves the wording after the line number free to change.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
        EXPECT_EQ(codes, std::vector<std::string>{"before"});  // left as it was
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, UniverseFileTest,
    ::testing::Values(
        UniverseCase{"CommentsBlanksSpacesCrLfAndBom",
                     "\xEF\xBB\xBF# mine\r\n600000\r\n\r\n  000001 \n\t300750\t\n   \n# end",
                     {"600000", "000001", "300750"},
                     ""},
        UniverseCase{"Blocks",
                     "600000-600002\n 688000 - 688001 \n830799-830799\n",
                     {"600000", "600001", "600002", "688000", "688001", "830799"},
                     ""},
        UniverseCase{"DuplicatesOnceInFirstOrder",
                     "000001\n600000-600002\n600001\n000001\n",
                     {"000001", "600000", "600001", "600002"},
                     ""},
        UniverseCase{"BeijingCodes", "830799\n920001", {"830799", "920001"}, ""},
        UniverseCase{"ShortCode", "600000\n# note\n60000\n600001\n", {}, "line 3: "},
        UniverseCase{"CodeOfNoExchange", "600000\n900901\n", {}, "line 2: 900901"},
        UniverseCase{"BlockRunningOutOfTheBoard", "689998-690001\n", {}, "line 1: 690000"},
        UniverseCase{"BlockBackwards", "\n600010-600000\n", {}, "line 2: "},
        UniverseCase{"Symbol", "sh600000\n", {}, "line 1: "},
        UniverseCase{"TrailingText", "600000 # bank\n", {}, "line 1: "},
        UniverseCase{"HalfABlock", "600000-\n", {}, "line 1: "},
        UniverseCase{"FirstBadLineNamed", "600000\nx\ny\n", {}, "line 2: "},
        UniverseCase{"BomAloneIsEmpty", "\xEF\xBB\xBF", {}, "the file lists no codes"},
        UniverseCase{"Empty", "", {}, "the file lists no codes"},
        UniverseCase{"OnlyComments", "# none yet\n\n", {}, "the file lists no codes"}),
    [](const ::testing::TestParamInfo<UniverseCase>& info) { return info.param.name; });

TEST(QuoteUniverseTest, AFileThatCannotBeReadFailsWithTheReason) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<std::string> codes = {"before"};
    std::string error;
    EXPECT_FALSE(ReadUniverse(dir.filePath("missing.txt"), codes, error));
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(error.rfind("cannot read the file: ", 0), 0u) << error;
    // Some reason has to follow the prefix; its text is not fixed here.
    EXPECT_GT(error.size(), std::string("cannot read the file: ").size());
    EXPECT_EQ(codes, std::vector<std::string>{"before"});
}

}  // namespace
}  // namespace tolvane::test
