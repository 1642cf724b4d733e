// The alert list's row store: order, selection, height, and the full table.
#include "alerts/alarm_rows.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace tolvane::test {
namespace {

TEST(AlarmRows, NewStoreIsEmpty) {
    const AlarmRows rows;
    EXPECT_EQ(rows.count(), 0);
    EXPECT_EQ(rows.selected(), -1);
    EXPECT_EQ(rows.contentHeight(), 0);
    EXPECT_EQ(rows.capacity(), kMaxAlarmRows);
    EXPECT_EQ(rows.Text(0), "");
}

TEST(AlarmRows, AppendsCopiesInArrivalOrder) {
    AlarmRows rows;
    std::string text = R"({"co":"600000"})";
    // Append answers false while there is room and true when it had to drop the oldest row, as the
    // full-table test shows.
    EXPECT_FALSE(rows.Append(text));
    // Index 7 is the first digit of the code: the caller's text now reads 900000, while the stored
    // row must still read 600000.
    text[7] = '9';  // the caller keeps its own text
    EXPECT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.Text(0), R"({"co":"600000"})");
    EXPECT_EQ(rows.contentHeight(), 48);
    EXPECT_EQ(rows.selected(), -1);

    rows.Append("second");
    rows.Append("second");  // no de-duplication
    EXPECT_EQ(rows.count(), 3);
    EXPECT_EQ(rows.Text(1), "second");
    EXPECT_EQ(rows.Text(2), "second");
    EXPECT_EQ(rows.contentHeight(), 3 * 48);
}

TEST(AlarmRows, SelectionStaysOnItsRowWhileAppending) {
    AlarmRows rows;
    rows.Append("a");
    rows.Append("b");
    rows.setSelected(1);
    rows.Append("c");
    EXPECT_EQ(rows.selected(), 1);
    EXPECT_EQ(rows.Text(rows.selected()), "b");
}

TEST(AlarmRows, SelectionOutsideTheRowsMeansNone) {
    AlarmRows rows;
    rows.Append("a");
    rows.Append("b");
    for (int row : {-5, -1, 2, 100}) {
        // Selecting row 0 first proves that the bad index itself clears the selection; otherwise
        // the -1 could be left over from the previous round.
        rows.setSelected(0);
        rows.setSelected(row);
        EXPECT_EQ(rows.selected(), -1) << row;
    }
    EXPECT_EQ(rows.Text(-1), "");
    EXPECT_EQ(rows.Text(2), "");
}

TEST(AlarmRows, ClearResetsEverything) {
    // With room for three, the fourth append drops "a". Clear must also forget that shift, or "x"
    // would not come back as row 0.
    AlarmRows rows(3);
    for (const char* t : {"a", "b", "c", "d"}) rows.Append(t);  // wrapped once
    rows.setSelected(2);
    rows.Clear();
    EXPECT_EQ(rows.count(), 0);
    EXPECT_EQ(rows.selected(), -1);
    EXPECT_EQ(rows.contentHeight(), 0);
    rows.Append("x");
    EXPECT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.Text(0), "x");
}

struct DropCase {
    int selectedBefore;
    int selectedAfter;
};

TEST(AlarmRows, FullTableDropsTheOldestAndMovesTheSelection) {
    // Dropping the oldest row moves the others up by one, so a selection follows its text: 2
    // becomes 1 and 1 becomes 0. Selected row 0 is the one dropped, which leaves -1, and no
    // selection stays none.
    const DropCase cases[] = {{-1, -1}, {0, -1}, {1, 0}, {2, 1}};
    for (const DropCase& c : cases) {
        AlarmRows rows(3);
        rows.Append("a");
        rows.Append("b");
        rows.Append("c");
        rows.setSelected(c.selectedBefore);
        EXPECT_TRUE(rows.Append("d"));
        EXPECT_EQ(rows.count(), 3);
        EXPECT_EQ(rows.Text(0), "b");
        EXPECT_EQ(rows.Text(2), "d");
        EXPECT_EQ(rows.contentHeight(), 3 * 48);
        EXPECT_EQ(rows.selected(), c.selectedAfter) << "selected before " << c.selectedBefore;
    }
}

TEST(AlarmRows, FullDefaultTableKeepsTheNewest30000) {
    AlarmRows rows;
    // Five appends too many drop the texts "1" to "5", so row 0 is "6" and the last row holds the
    // last number appended.
    for (int i = 1; i <= kMaxAlarmRows + 5; ++i) rows.Append(std::to_string(i));
    EXPECT_EQ(rows.count(), kMaxAlarmRows);
    EXPECT_EQ(rows.contentHeight(), kMaxAlarmRows * 48);
    EXPECT_EQ(rows.Text(0), "6");
    EXPECT_EQ(rows.Text(kMaxAlarmRows - 1), std::to_string(kMaxAlarmRows + 5));
}

TEST(AlarmRows, MatchesAQueueOverManyWrapsAndClears) {
    constexpr int kCapacity = 5;
    AlarmRows rows(kCapacity);
    std::deque<std::string> model;
    for (int i = 0; i < 60; ++i) {
        // The clears come after runs of 23 and 18 appends. Neither is a multiple of the capacity
        // 5, so each clear falls part way through a round.
        if (i == 23 || i == 41) {
            rows.Clear();
            model.clear();
        }
        // The tail of 0 to 6 letters changes the length from row to row, so a long text is later
        // replaced by a shorter one and leftovers would show.
        const std::string text = "row" + std::to_string(i) + std::string(i % 7, 'x');
        rows.Append(text);
        model.push_back(text);
        // The model grows to six before it gives up its front, which leaves the same five newest
        // texts the store must hold.
        if (model.size() > kCapacity) model.pop_front();
        ASSERT_EQ(rows.count(), static_cast<int>(model.size())) << i;
        for (int r = 0; r < rows.count(); ++r) ASSERT_EQ(rows.Text(r), model[r]) << i << "/" << r;
    }
}

}  // namespace
}  // namespace tolvane::test
