// The catalogue the client builds its alert panel from, and the "<%d>"
// selection tokens naming its kinds.
#include "alert_kinds.h"
#include "core/wire/json_text.h"
#include "core/wire/message_frame.h"
#include "notify_selection.h"

#include <gtest/gtest.h>

#include <set>

namespace tolvane::test {
namespace {

using namespace tolvane::server;

// Checks that the JSON catalogue, the table of alert kinds and the selection strings agree with
// one another. The first test walks the entries from BuildCatalogueJson and looks every item up
// through FindAlertKind, and the second encodes the same array as a frame to measure its size. The
// last two run ParseNotifySelection and FormatNotifySelection over literal cases, then parse
// AllKindsSelection back and compare it with AllAlertKindIds. The tests share no state.
TEST(CatalogueTest, HeadingsAndItemsAsTheClientReadsThem) {
    const Json::Value entries = BuildCatalogueJson();
    ASSERT_TRUE(entries.isArray());
    int headings = 0;
    int items = 0;
    std::set<int> numbers;
    bool headingFirst = false;
    for (Json::ArrayIndex i = 0; i < entries.size(); ++i) {
        const Json::Value& entry = entries[i];
        for (const char* key : {"tp", "name", "describ"}) {
            EXPECT_TRUE(entry[key].isString()) << i << " " << key;
        }
        EXPECT_FALSE(MemberText(entry, "name").empty()) << i;
        if (MemberText(entry, "tp") == "item") {
            ++items;
            EXPECT_TRUE(entry["idx"].isString() && entry["vip"].isString()) << i;
            const int idx = std::stoi(MemberText(entry, "idx"));
            EXPECT_GE(idx, 0);
            EXPECT_LE(idx, 999);
            // The round trip refuses spellings that stoi forgives: "07" reads as 7 and "7x" also
            // as 7, and neither equals "7".
            EXPECT_EQ(std::to_string(idx), MemberText(entry, "idx"));
            EXPECT_TRUE(numbers.insert(idx).second) << "number used twice: " << idx;
            EXPECT_TRUE(MemberText(entry, "vip") == "0" || MemberText(entry, "vip") == "1");
            EXPECT_FALSE(MemberText(entry, "describ").empty()) << i;
            const AlertKind* kind = FindAlertKind(idx);
            // Stops the test here, because the next line dereferences the pointer.
            ASSERT_NE(kind, nullptr);
            EXPECT_EQ(MemberText(entry, "name"), kind->name);
        } else {
            ++headings;
            if (i == 0) headingFirst = true;
        }
    }
    EXPECT_TRUE(headingFirst);
    // Within what the client's panel holds (50 headings, 150 boxes).
    EXPECT_GE(items, 20);
    EXPECT_LE(items, 40);
    EXPECT_GE(headings, 3);
    // Every number was new to the set and known to FindAlertKind, so equal counts mean that no
    // kind is missing from the catalogue.
    EXPECT_EQ(numbers.size(), AllAlertKindIds().size());
}

TEST(CatalogueTest, TheCatalogueMessageFitsOneFrameWithRoomToSpare) {
    Json::Value message(Json::objectValue);
    message["type"] = "alarms";
    message["arrAlarms"] = BuildCatalogueJson();
    std::string payload = WriteCompactJson(message);
    // The frame starts with a four-byte length that is taken off below. 8191 / 2 is 4095, so the
    // body may have at most 4094 bytes.
    std::string frame;
    ASSERT_TRUE(EncodeServerFrame(payload, true, frame));
    // Compressed well below the 8191-byte body limit, even if the catalogue grows.
    EXPECT_LT(frame.size() - 4, 8191u / 2);
}

TEST(NotifySelectionTest, ParsesOnlyTheClientsTokenForm) {
    struct Case {
        const char* text;
        bool ok;
        std::set<int> kinds;
    };
    const Case cases[] = {
        {"<1>", true, {1}},
        {"<1><5><12>", true, {1, 5, 12}},
        {"<12><1>", true, {1, 12}},
        {"<0>", true, {0}},
        {"<999>", true, {999}},
        {"<3><3>", true, {3}},
        {"", false, {}},
        {"<>", false, {}},
        {"<1000>", false, {}},
        {"<01>", false, {}},
        {"<1><", false, {}},
        {"1><2>", false, {}},
        {"<1> <2>", false, {}},
        {"<+1>", false, {}},
        {"<1x>", false, {}},
        {"<<1>>", false, {}},
    };
    for (const Case& c : cases) {
        // The set starts with a value that no case expects: success has to replace the old
        // contents, and failure has to leave the set empty.
        std::set<int> kinds = {77};
        EXPECT_EQ(ParseNotifySelection(c.text, kinds), c.ok) << c.text;
        EXPECT_EQ(kinds, c.kinds) << c.text;
    }
}

TEST(NotifySelectionTest, FormatsInCatalogueOrderAndDropsUnknownKinds) {
    EXPECT_EQ(FormatNotifySelection({44, 1, 21}), "<1><21><44>");
    // 5 is not a kind, so it vanishes without an error, although the parser above accepts "<5>":
    // parsing checks form only.
    EXPECT_EQ(FormatNotifySelection({5, 1}), "<1>");
    EXPECT_EQ(FormatNotifySelection({}), "");
    std::set<int> all;
    ASSERT_TRUE(ParseNotifySelection(AllKindsSelection(), all));
    const std::vector<int> ids = AllAlertKindIds();
    EXPECT_EQ(all, std::set<int>(ids.begin(), ids.end()));
}

}  // namespace
}  // namespace tolvane::test
