// The catalogue of alert kinds as rows of the custom alert panel, and the
// "<n>" tokens of the user's choice.
#include "core/settings/alert_catalogue.h"
#include "scoped_locale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace tolvane::test {
namespace {

// An item's id is 10000 plus its idx, or 20000 plus it when vip is "1": idx 12 gives 20012. An idx
// that is no number, such as "x", counts as 0. Headings are numbered from 30000 on their own. Each
// row starts where the one above ends, so the tops run 0, 23, 43, 63, 86 and the content ends at
// 106.
TEST(AlertCatalogueTest, RowsKeepTheCatalogueOrderWithTheirIdsPlacesAndCaptions) {
    ScopedLocale utf8("C.UTF-8");
    ASSERT_TRUE(utf8.ok());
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

// The first 4 headings get 4 items each and the other 8 get 3, which makes 16 + 24 = 40 items. The
// height is 12 * 23 + 40 * 20 = 1076.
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

// Text that is not JSON gives no catalogue at all, while valid JSON that is not an array gives one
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
    // The numbers left out are kept as the texts sent, in the order sent.
    EXPECT_EQ(outside->leftOut, (std::vector<std::string>{"1000", "-1"}));
    // Captions are cut at 1,023 characters.
    const auto longName =
        ParseAlertCatalogue("[{\"tp\":\"h\",\"name\":\"" + std::string(2000, 'n') + "\"}]");
    ASSERT_TRUE(longName.has_value());
    EXPECT_EQ(longName->rows[0].caption.size(), 1023);
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct BoundCase {
    const char* name;
    int headings;  // sent, each followed by up to three of the items
    int items;
};

void PrintTo(const BoundCase& c, std::ostream* os) {
    *os << c.headings << " headings and " << c.items << " items sent";
}

// Headings "H<n>" and items "I<n>" numbered in the order sent, mixed.
std::string MixedCatalogue(int headings, int items) {
    std::string text = "[";
    int h = 0;
    int i = 0;
    // Each round adds one heading, if any are left, and then up to three items. When one kind runs
    // out the other goes on alone: 1 heading and 15000 items give the heading followed by all the
    // items.
    while (h < headings || i < items) {
        if (h < headings)
            text += std::string(text.size() > 1 ? "," : "") + R"({"tp":"h","name":"H)" +
                    std::to_string(h++) + "\"}";
        // The idx wraps at 1000 to stay within 0..999, so no item is left out for its number
        // however many are sent.
        for (int k = 0; k < 3 && i < items; ++k, ++i)
            text += std::string(text.size() > 1 ? "," : "") + R"({"tp":"item","name":"I)" +
                    std::to_string(i) + R"(","idx":")" + std::to_string(i % 1000) + "\"}";
    }
    return text + "]";
}

class CatalogueBoundTest : public ::testing::TestWithParam<BoundCase> {};

// Headings and items are bounded separately, so too many of one kind take no room from the other.
TEST_P(CatalogueBoundTest, TheFirstHeadingsAndItemsUpToTheBoundAreKeptTheRestCounted) {
    const BoundCase& c = GetParam();
    const auto catalogue = ParseAlertCatalogue(MixedCatalogue(c.headings, c.items));
    ASSERT_TRUE(catalogue.has_value());
    const int keptHeadings = std::min(c.headings, kMaxCatalogueHeadings);
    const int keptItems = std::min(c.items, kMaxCatalogueItems);
    ASSERT_EQ(catalogue->rows.size(), std::size_t(keptHeadings + keptItems));
    EXPECT_EQ(catalogue->headingsPastBound, c.headings - keptHeadings);
    EXPECT_EQ(catalogue->itemsPastBound, c.items - keptItems);
    // Items past the bound are only counted. This list is for items whose number cannot be used.
    EXPECT_TRUE(catalogue->leftOut.empty());
    // The kept ones are the first sent of each kind, stacked without gaps.
    int h = 0;
    int i = 0;
    int top = 0;
    for (const CatalogueRow& row : catalogue->rows) {
        ASSERT_EQ(row.top, top);
        if (row.heading) {
            EXPECT_EQ(row.caption, QStringLiteral("H%1").arg(h));
            // The increment sits in the id check, so the caption has to be compared before it. The
            // item branch below does the same.
            EXPECT_EQ(row.id, kFirstHeadingId + h++);
        } else {
            EXPECT_EQ(row.caption, QStringLiteral("I%1").arg(i));
            EXPECT_EQ(row.id, kItemIdBase + i++ % 1000);
        }
        top += row.height;
    }
    EXPECT_EQ(h, keptHeadings);
    EXPECT_EQ(i, keptItems);
    // Only kept rows add height: 50 headings of 23 and 150 items of 20 come to 4150, however many
    // more were sent.
    EXPECT_EQ(catalogue->contentHeight,
              keptHeadings * kHeadingRowHeight + keptItems * kItemRowHeight);
}

// The cases sit at the bound, one past it for each kind and for both, and far past it. The lambda
// names each test after its case instead of its index.
INSTANTIATE_TEST_SUITE_P(
    Sizes, CatalogueBoundTest,
    ::testing::Values(BoundCase{"AtTheBound", 50, 150}, BoundCase{"OneHeadingPast", 51, 150},
                      BoundCase{"OneItemPast", 50, 151}, BoundCase{"OnePastBoth", 51, 151},
                      BoundCase{"HeadingsFarPastItemsUnder", 110000, 20},
                      BoundCase{"ItemsFarPastUnderOneHeading", 1, 15000},
                      BoundCase{"AHundredTimesTheBound", 5000, 15000}),
    [](const ::testing::TestParamInfo<BoundCase>& info) { return std::string(info.param.name); });

// The items numbered 1000 give no row but use up the whole item bound, so the usable item 7 after
// them is counted as past it. The heading is still kept, at top 0, because items left out take no
// height.
TEST(AlertCatalogueTest, ItemsWithoutAUsableNumberCountTowardsTheBound) {
    std::string text = "[";
    for (int i = 0; i < kMaxCatalogueItems; ++i)
        text += std::string(i ? "," : "") + R"({"tp":"item","name":"a","idx":"1000"})";
    text += R"(,{"tp":"item","name":"b","idx":"7"},{"tp":"h","name":"H"}])";
    const auto catalogue = ParseAlertCatalogue(text);
    ASSERT_TRUE(catalogue.has_value());
    ASSERT_EQ(catalogue->rows.size(), 1u);
    EXPECT_TRUE(catalogue->rows[0].heading);
    EXPECT_EQ(catalogue->rows[0].top, 0);
    EXPECT_EQ(catalogue->leftOut.size(), std::size_t(kMaxCatalogueItems));
    EXPECT_EQ(catalogue->itemsPastBound, 1);
    EXPECT_EQ(catalogue->headingsPastBound, 0);
}

// A kind is matched together with its brackets, so "<1><11>" does not name 111 although the digits
// occur in it. An empty selection names nothing, not even kind 0. KindOfItem gets 12 back from
// 20012, the id of an item with vip "1".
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
