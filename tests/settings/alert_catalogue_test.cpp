// The catalogue of alert kinds as rows of the custom alert panel, and the
// "<n>" tokens of the user's choice.
#include "settings/alert_catalogue.h"
#include "scoped_locale.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvane::test {
namespace {

// Rows stack without gaps: a heading takes 23 pixels and an item 20, so the tops run 0, 23, 43,
// 63, 86 and the height is 86 + 20 = 106. Heading ids count up from 30000; an item's id is its idx
// plus 10000, or plus 20000 when vip is "1", so idx 12 gives 20012.
TEST(AlertCatalogueTest, RowsKeepTheCatalogueOrderWithTheirIdsPlacesAndCaptions) {
    ScopedLocale utf8("C.UTF-8");
    ASSERT_TRUE(utf8.ok());
    // idx comes as a string, as a number and as the non-number "x", which counts as 0 and gives id
    // 10000. An empty or missing describ leaves the caption without the arrow.
    const auto catalogue = ParseAlertCatalogue(
        R"([{"tp":"0","name":"涨跌","describ":""},)"
        R"({"tp":"item","name":"快速拉升","describ":"一分钟涨2%","idx":"1","vip":"0"},)"
        R"({"tp":"item","name":"涨停","idx":12,"vip":"1"},)"
        R"({"tp":"1","name":"成交"},)"
        R"({"tp":"item","name":"大单","idx":"x"}])");
    ASSERT_TRUE(catalogue.has_value());
    struct Expect {
        bool heading;
        const char* caption;
        int id, top, height;
    } expect[] = {
        {true, "涨跌", 30000, 0, 23},   {false, "快速拉升--->一分钟涨2%", 10001, 23, 20},
        {false, "涨停", 20012, 43, 20}, {true, "成交", 30001, 63, 23},
        {false, "大单", 10000, 86, 20},
    };
    // Must stop the test on a mismatch, since the loop indexes rows by the size of expect.
    ASSERT_EQ(catalogue->rows.size(), std::size(expect));
    for (std::size_t i = 0; i < std::size(expect); ++i) {
        SCOPED_TRACE(i);
        const CatalogueRow& row = catalogue->rows[i];
        EXPECT_EQ(row.heading, expect[i].heading);
        EXPECT_EQ(row.caption, QString::fromUtf8(expect[i].caption));
        EXPECT_EQ(row.id, expect[i].id);
        EXPECT_EQ(row.top, expect[i].top);
        EXPECT_EQ(row.height, expect[i].height);
    }
    EXPECT_EQ(catalogue->contentHeight, 106);
}

// Four headings with 4 items and eight with 3 make 40 items: 12 * 23 + 40 * 20 = 276 + 800 = 1076.
TEST(AlertCatalogueTest, TwelveHeadingsAndFortyItemsAre1076PixelsHigh) {
    std::string text = "[";
    int kind = 0;
    for (int h = 0; h < 12; ++h) {
        text += std::string(h ? "," : "") + R"({"tp":"h","name":"H"})";
        for (int i = 0; i < (h < 4 ? 4 : 3); ++i)
            text += R"(,{"tp":"item","name":"I","idx":")" + std::to_string(++kind) + "\"}";
    }
    text += "]";
    const auto catalogue = ParseAlertCatalogue(text);
    ASSERT_TRUE(catalogue.has_value());
    ASSERT_EQ(catalogue->rows.size(), 52u);
    EXPECT_EQ(catalogue->contentHeight, 1076);
}

// Text that is not JSON gives no value at all, while JSON that is not an array gives a catalogue
// without rows.
TEST(AlertCatalogueTest, WhatCannotBeShown) {
    EXPECT_FALSE(ParseAlertCatalogue("not json").has_value());
    const auto notArray = ParseAlertCatalogue(R"({"tp":"item"})");
    ASSERT_TRUE(notArray.has_value());
    EXPECT_TRUE(notArray->rows.empty());
    // Numbers outside 0..999 have no token of their own.
    const auto outside = ParseAlertCatalogue(
        R"([{"tp":"item","name":"a","idx":"1000"},{"tp":"item","name":"b","idx":"-1"},)"
        R"({"tp":"item","name":"c","idx":"999"}])");
    ASSERT_TRUE(outside.has_value());
    ASSERT_EQ(outside->rows.size(), 1u);
    EXPECT_EQ(outside->rows[0].id, 10999);
    // The idx values refused are kept as text, in input order.
    EXPECT_EQ(outside->leftOut, (std::vector<std::string>{"1000", "-1"}));
    // Captions are cut at 1,023 characters.
    const auto longName =
        ParseAlertCatalogue("[{\"tp\":\"h\",\"name\":\"" + std::string(2000, 'n') + "\"}]");
    ASSERT_TRUE(longName.has_value());
    EXPECT_EQ(longName->rows[0].caption.size(), 1023);
}

// The angle brackets are part of the match, so 111 is not found in "<1><11>" despite its digits.
TEST(AlertCatalogueTest, ASelectionNamesWholeTokensOnly) {
    const std::string selection = "<1><11>";
    EXPECT_TRUE(SelectionNames(selection, 1));
    EXPECT_TRUE(SelectionNames(selection, 11));
    EXPECT_FALSE(SelectionNames(selection, 111));
    EXPECT_FALSE(SelectionNames("", 0));
    EXPECT_EQ(KindOfItem(20012), 12);
    EXPECT_EQ(SelectionText({1, 5, 12}), "<1><5><12>");
    EXPECT_EQ(SelectionText({}), "");
}

}  // namespace
}  // namespace tolvane::test
