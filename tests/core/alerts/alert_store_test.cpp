// The day's alerts: order, one line each, the bound, arrival numbers (which
// carry the list's selection), loading a day's log and writing it back.
#include "core/alerts/alert_store.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace tolvane::test {
namespace {

// Exercises the store that keeps alerts as rows, oldest first, up to a fixed capacity. Append adds
// at the end and, once the store is full, pushes out the oldest row; an arrival number stays with
// its alert while the row moves up. Clear and Load replace both the rows and the day's log,
// whereas StartNewDay keeps earlier rows and restarts only the log.
TEST(AlertStore, NewStoreIsEmpty) {
    const AlertStore rows;
    EXPECT_EQ(rows.count(), 0);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(rows.capacity(), kMaxAlerts);
    EXPECT_EQ(rows.Text(0), "");
    EXPECT_EQ(rows.Log(), "");
    EXPECT_EQ(rows.RowOfArrival(0), -1);
}

TEST(AlertStore, AppendsCopiesInArrivalOrder) {
    AlertStore rows;
    std::string text = R"({"co":"600000"})";
    // False means that no older alert had to go; a full store returns true.
    EXPECT_FALSE(rows.Append(text));
    // Index 7 is the first digit of the code, so a store that shared the caller's text would now
    // show 900000.
    text[7] = '9';  // the caller keeps its own text
    EXPECT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.Text(0), R"({"co":"600000"})");

    rows.Append("second\n");  // a compact JSON line comes with its line break
    rows.Append("second");    // no de-duplication
    EXPECT_EQ(rows.count(), 3);
    EXPECT_EQ(rows.Text(1), "second");
    EXPECT_EQ(rows.Text(2), "second");
    EXPECT_EQ(rows.Log(), "{\"co\":\"600000\"}\nsecond\nsecond\n");
}

// A line break inside an alert becomes a blank; left in, it would make two alerts when the log is
// loaded again. One at the end is dropped, so "" and "\n" both give an empty row, which still
// counts and has its own line in the log.
TEST(AlertStore, EveryAlertIsOneLine) {
    AlertStore rows;
    rows.Append("a\nb");
    rows.Append("");
    rows.Append("\n");
    EXPECT_EQ(rows.count(), 3);
    EXPECT_EQ(rows.Text(0), "a b");
    EXPECT_EQ(rows.Text(1), "");
    EXPECT_EQ(rows.Text(2), "");
    EXPECT_EQ(rows.Log(), "a b\n\n\n");
}

TEST(AlertStore, ArrivalNumbersFollowTheirAlerts) {
    AlertStore rows(3);
    for (const char* t : {"a", "b", "c"}) rows.Append(t);
    const long long b = rows.ArrivalNumber(1);
    EXPECT_EQ(rows.RowOfArrival(b), 1);
    rows.Append("d");  // "a" goes: "b" moves up a row
    EXPECT_EQ(rows.RowOfArrival(b), 0);
    EXPECT_EQ(rows.Text(rows.RowOfArrival(b)), "b");
    rows.Append("e");  // and now "b" is gone
    EXPECT_EQ(rows.RowOfArrival(b), -1);
    // Five alerts have arrived, numbered 0 to 4, so 100 has not been given out yet.
    for (long long outside : {-5LL, -1LL, 100LL}) EXPECT_EQ(rows.RowOfArrival(outside), -1);
    EXPECT_EQ(rows.Text(-1), "");
    EXPECT_EQ(rows.Text(3), "");
}

TEST(AlertStore, ClearResetsEverything) {
    AlertStore rows(3);
    for (const char* t : {"a", "b", "c", "d"}) rows.Append(t);  // one dropped
    rows.Clear();
    EXPECT_EQ(rows.count(), 0);
    EXPECT_EQ(rows.Log(), "");
    rows.Append("x");
    EXPECT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.Text(0), "x");
    // Numbering starts again at 0; without the reset this alert would be number 4.
    EXPECT_EQ(rows.ArrivalNumber(0), 0);
}

TEST(AlertStore, AFullStoreDropsTheOldest) {
    AlertStore rows(3);
    rows.Append("a");
    rows.Append("b");
    rows.Append("c");
    EXPECT_TRUE(rows.Append("d"));
    EXPECT_EQ(rows.count(), 3);
    EXPECT_EQ(rows.Text(0), "b");
    EXPECT_EQ(rows.Text(2), "d");
    // "a" had number 0 and took it along, so the oldest row left is number 1.
    EXPECT_EQ(rows.ArrivalNumber(0), 1);
    EXPECT_EQ(rows.Log(), "b\nc\nd\n");
}

TEST(AlertStore, AFullDefaultStoreKeepsTheNewest30000) {
    AlertStore rows;
    // Five more than fit, so "1" to "5" are dropped and "6" is the oldest left.
    for (int i = 1; i <= kMaxAlerts + 5; ++i) rows.Append(std::to_string(i));
    EXPECT_EQ(rows.count(), kMaxAlerts);
    EXPECT_EQ(rows.Text(0), "6");
    EXPECT_EQ(rows.Text(kMaxAlerts - 1), std::to_string(kMaxAlerts + 5));
    EXPECT_EQ(rows.Log().substr(0, 2), "6\n");
}

// Runs the store beside a plain deque that follows the same rules and compares them after every
// append.
TEST(AlertStore, MatchesAQueueOverManyDropsAndClears) {
    constexpr int kCapacity = 5;
    AlertStore rows(kCapacity);
    std::deque<std::string> model;
    for (int i = 0; i < 3000; ++i) {
        // At these points the store is full and has already dropped rows, so Clear is tested on
        // more than a fresh store.
        if (i == 23 || i == 41 || i == 2500) {
            rows.Clear();
            model.clear();
        }
        // The tail of 0 to 6 letters varies the row lengths; row 8, for example, is "row8x".
        const std::string text = "row" + std::to_string(i) + std::string(i % 7, 'x');
        rows.Append(text);
        model.push_back(text);
        if (model.size() > kCapacity) model.pop_front();
        // Must stop the test on a mismatch, since the loop below indexes the model by the store's
        // count.
        ASSERT_EQ(rows.count(), static_cast<int>(model.size())) << i;
        std::string log;
        for (int r = 0; r < rows.count(); ++r) {
            ASSERT_EQ(rows.Text(r), model[r]) << i << "/" << r;
            log += model[r] + "\n";
        }
        ASSERT_EQ(rows.Log(), log) << i;
    }
}

TEST(AlertStore, LoadTakesADaysLog) {
    const struct {
        const char* name;
        std::string log;
        int capacity;
        std::vector<std::string> rows;
        std::string after;  // Log() once loaded
    } cases[] = {
        {"empty", "", 5, {}, ""},
        {"lines", "a\nb\n", 5, {"a", "b"}, "a\nb\n"},
        {"an unfinished last line is its own alert", "a\nb", 5, {"a", "b"}, "a\nb\n"},
        {"empty lines count", "\n\nc\n", 5, {"", "", "c"}, "\n\nc\n"},
        {"only the newest stay", "1\n2\n3\n4\n", 2, {"3", "4"}, "3\n4\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AlertStore rows(c.capacity);
        // Load must replace this row, not add to it.
        rows.Append("from before");
        rows.Load(c.log);
        ASSERT_EQ(rows.count(), int(c.rows.size()));
        for (int r = 0; r < rows.count(); ++r) EXPECT_EQ(rows.Text(r), c.rows[std::size_t(r)]);
        // Numbering restarts with the rows that stay: in the last case "3" is number 0 although
        // two lines before it were dropped. For an empty log it is the number the next alert will
        // get.
        EXPECT_EQ(rows.ArrivalNumber(0), 0);
        EXPECT_EQ(rows.Log(), c.after);
        rows.Append("next");
        EXPECT_EQ(rows.Text(rows.count() - 1), "next");
    }
}

TEST(AlertStore, ANewDayKeepsTheRowsButStartsTheDaysLog) {
    AlertStore rows(4);
    rows.Append("a");
    rows.Append("b");
    rows.StartNewDay("");
    EXPECT_EQ(rows.count(), 2);
    EXPECT_EQ(rows.Log(), "");
    rows.Append("c");
    EXPECT_EQ(rows.Log(), "c\n");
    // A day that already has alerts (the clock went back and forth).
    rows.StartNewDay("x\ny");
    // The log's two lines join the rows as well: a, b, c, x, y is one too many for four, so "a"
    // goes.
    EXPECT_EQ(rows.count(), 4);
    EXPECT_EQ(rows.Text(0), "b");  // the bound holds across days
    EXPECT_EQ(rows.Log(), "x\ny\n");
    rows.Append("z");
    rows.Append("w");
    // "z" and "w" pushed out "b" and "c", which belong to earlier days, so the log loses nothing
    // yet.
    EXPECT_EQ(rows.Log(), "x\ny\nz\nw\n");
    rows.Append("v");  // the day's own alerts start to go too
    EXPECT_EQ(rows.Log(), "y\nz\nw\nv\n");
    rows.Clear();
    rows.Append("new");
    EXPECT_EQ(rows.Log(), "new\n");
}

}  // namespace
}  // namespace tolvane::test
