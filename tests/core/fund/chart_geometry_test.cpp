// The fund chart's numbers: records shown and their spacing, the value
// scale, the hovered record and the texts of a point.
#include "core/fund/chart_geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tolvane::test {
namespace {

using Labels = std::vector<std::pair<int, int>>;

// A window 1180 pixels wide has 1000 pixels for the points: up to 13
// records 80 apart, up to 51 spread out, 51 at a time beyond that.
constexpr int kWidth = 1180;
// A chart area 700 high: the x axis at y = 600, scale steps up to y = 100.
constexpr int kHeight = 700;

// One row of the record-picking table: the inputs of ShowRecords and the whole result expected
// from them. Rows are built by position, so a field added or moved here shifts the values in each
// row below.
struct ShowCase {
    // Becomes the suffix of the test's name, so it must be unique within the suite and made only
    // of characters GoogleTest accepts there: letters and digits, without spaces or dashes.
    const char* name;
    int width;
    int records;
    // The requested first record, before any limiting; rows pass -3 and 100 on purpose to check
    // that it is brought into range.
    int firstVisible;
    // The expected result, in the order step, first, count, hasBefore.
    ShownRecords shown;
};

// GoogleTest finds this overload by argument-dependent lookup when it prints the parameter of a
// failing case, so it has to stay in the same namespace as ShowCase. Without it the struct would
// be shown as raw bytes.
void PrintTo(const ShowCase& c, std::ostream* os) {
    *os << c.records << " records from " << c.firstVisible << " in width " << c.width << ": step "
        << c.shown.step << ", first " << c.shown.first << ", count " << c.shown.count
        << (c.shown.hasBefore ? ", one before" : "");
}

class ShowRecordsTest : public ::testing::TestWithParam<ShowCase> {};

// Compares field by field with EXPECT rather than ASSERT, so one run reports each field that
// differs.
TEST_P(ShowRecordsTest, SpacesAndPicksTheRecords) {
    const ShowCase& c = GetParam();
    const ShownRecords shown = ShowRecords(c.width, c.records, c.firstVisible);
    EXPECT_EQ(shown.step, c.shown.step);
    EXPECT_EQ(shown.first, c.shown.first);
    EXPECT_EQ(shown.count, c.shown.count);
    EXPECT_EQ(shown.hasBefore, c.shown.hasBefore);
}

// The step is the width for the points divided by the gaps between records, truncated and held
// within 20 to 80. With 1000 pixels, 13 records give 1000 / 12 = 83, held at 80; 14 give 1000 / 13
// = 76; 27 give 1000 / 26 = 38. From 52 records on, the step stays 20 and 51 are shown, with the
// first record held between 0 and records - 51: for 60 records a request for 100 becomes 9.
// hasBefore is true exactly when the first shown record is not record 0.
INSTANTIATE_TEST_SUITE_P(
    Counts, ShowRecordsTest,
    ::testing::Values(ShowCase{"NoRecords", kWidth, 0, 0, {80, 0, 0, false}},
                      ShowCase{"OneRecord", kWidth, 1, 0, {80, 0, 1, false}},
                      ShowCase{"ThirteenAtTheWidestStep", kWidth, 13, 0, {80, 0, 13, false}},
                      ShowCase{"FourteenSpreadOut", kWidth, 14, 0, {76, 0, 14, false}},
                      ShowCase{"TwentySix40Apart", kWidth, 26, 0, {40, 0, 26, false}},
                      ShowCase{"TwentySevenTruncated", kWidth, 27, 0, {38, 0, 27, false}},
                      ShowCase{"FiftyOneAllAtTheNarrowestStep", kWidth, 51, 5, {20, 0, 51, false}},
                      ShowCase{"FiftyTwoScroll", kWidth, 52, 0, {20, 0, 51, false}},
                      ShowCase{"FiftyTwoFromTheHighestFirst", kWidth, 52, 5, {20, 1, 51, true}},
                      ShowCase{"SixtyAtTheEnd", kWidth, 60, 9, {20, 9, 51, true}},
                      ShowCase{"SixtyOneBeforeTheEnd", kWidth, 60, 8, {20, 8, 51, true}},
                      ShowCase{"SixtyAtTheStart", kWidth, 60, 0, {20, 0, 51, false}},
                      ShowCase{"FirstBelowZeroIsTheStart", kWidth, 60, -3, {20, 0, 51, false}},
                      ShowCase{
                          "FirstPastTheEndKeepsTheWindowWhole", kWidth, 60, 100, {20, 9, 51, true}},
                      // 80 pixels for the points: two records 80 apart, five 20 apart.
                      ShowCase{"NarrowTwo", 260, 2, 0, {80, 0, 2, false}},
                      ShowCase{"NarrowThree", 260, 3, 0, {40, 0, 3, false}},
                      ShowCase{"NarrowFive", 260, 5, 0, {20, 0, 5, false}},
                      ShowCase{"NarrowSix", 260, 6, 1, {20, 1, 5, true}},
                      ShowCase{"NoRoomShowsOneAtATime", 100, 3, 2, {20, 2, 1, true}}),
    [](const ::testing::TestParamInfo<ShowCase>& info) { return std::string(info.param.name); });

// Ties three functions together: the number of records that fit at the narrowest step, the scroll
// range derived from it, and the window ShowRecords picks at the end of that range. A change to
// the spacing in one has to be matched in the others.
TEST(ChartScrollTest, TheScrollBarReachesTheLastWindowOfRecords) {
    EXPECT_EQ(RecordsAtSmallestStep(kWidth), 51);
    EXPECT_EQ(RecordsAtSmallestStep(260), 5);
    EXPECT_EQ(RecordsAtSmallestStep(100), 1);
    // The maximum is the record count less the 51 that fit, never below zero: 60 - 51 = 9, while
    // 13 records leave nothing to scroll.
    const struct {
        int records;
        int maximum;
    } cases[] = {{0, 0}, {13, 0}, {51, 0}, {52, 1}, {60, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records);
        EXPECT_EQ(ScrollMaximum(kWidth, c.records), c.maximum);
        // At the maximum the window ends at the last record.
        const ShownRecords shown = ShowRecords(kWidth, c.records, c.maximum);
        // Also holds for no records, where first and count are both 0.
        EXPECT_EQ(shown.first + shown.count, c.records);
    }
}

// One row of the scale table: the values and chart height given to ScaleFor, the scale expected,
// and samples of what PointY and ScaleLabels make of that scale.
struct ScaleCase {
    const char* name;
    std::vector<int> values;
    int chartHeight;
    int base;
    // How much value one scale step of 50 pixels stands for; with unit 2 a value 10 above the base
    // lies 5 steps, or 250 pixels, above the axis.
    float unit;
    std::vector<std::pair<int, int>> points;  // value -> y
    // May be empty, in which case the labels of that row are not compared.
    Labels someLabels;                        // the lowest marks, (y, label)
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << "values";
    for (int v : c.values) *os << ' ' << v;
    *os << " in height " << c.chartHeight << ": base " << c.base << ", unit " << c.unit;
}

class ValueScaleTest : public ::testing::TestWithParam<ScaleCase> {};

// Runs the chain in the order its results depend on each other: values to scale, then scale to
// point heights and to axis labels. A wrong base or unit therefore usually shows up again in the
// later checks.
TEST_P(ValueScaleTest, PlacesTheValuesAndLabelsTheMarks) {
    const ScaleCase& c = GetParam();
    const ValueScale scale = ScaleFor(c.values, c.chartHeight);
    EXPECT_EQ(scale.base, c.base);
    // An exact float comparison, so rows with a fractional unit spell out a float expression whose
    // rounding must agree with that of ScaleFor.
    EXPECT_EQ(scale.unit, c.unit);
    for (const auto& [value, y] : c.points)
        EXPECT_EQ(PointY(value, scale, c.chartHeight), y) << "value " << value;
    const Labels labels = ScaleLabels(scale, c.chartHeight);
    // Has to be an ASSERT: with fewer labels than expected, the iterator range in the next check
    // would run past the end of the vector.
    ASSERT_GE(labels.size(), c.someLabels.size());
    EXPECT_EQ(Labels(labels.begin(), labels.begin() + c.someLabels.size()), c.someLabels);
}

// A chart 700 high has 10 steps. A spread below 10 counts as close together: for 100 to 109 the
// base is 100 less a tenth, 90, and the unit is a fifth of 100 over 10 steps, 2. From a spread of
// 10 on, the base is the lowest value and the unit is spread / 10, so 100 to 600 gives 50. Where
// the fifth truncates to 0, as for 3, the unit is 1. The label -1717986944 differs from the exact
// sum of about -1717986918 because it carries float rounding.
INSTANTIATE_TEST_SUITE_P(
    Values, ValueScaleTest,
    ::testing::Values(
        // Close together: a tenth below the lowest, a fifth of it over 10 steps.
        ScaleCase{"CloseTogether",
                  {100, 102, 101},
                  kHeight,
                  90,
                  2.0f,
                  {{100, 350}, {102, 300}, {101, 325}, {90, 600}},
                  {{550, 92}, {500, 94}, {450, 96}}},
        ScaleCase{"SpreadOneLessThanTheSteps", {100, 109}, kHeight, 90, 2.0f, {{109, 125}}, {}},
        ScaleCase{"SpreadAsManyAsTheSteps",
                  {110, 100},
                  kHeight,
                  100,
                  1.0f,
                  {{100, 600}, {110, 100}},
                  {{550, 101}, {500, 102}}},
        ScaleCase{"FarApartFromLowestToHighest",
                  {600, 100, 350},
                  kHeight,
                  100,
                  50.0f,
                  {{100, 600}, {350, 350}, {600, 100}},
                  {{550, 150}, {500, 200}}},
        ScaleCase{"AllZeroOnTheAxis",
                  {0, 0},
                  kHeight,
                  0,
                  1.0f,
                  {{0, 600}, {3, 450}},
                  {{550, 1}, {500, 2}}},
        ScaleCase{"NoValues", {}, kHeight, 0, 1.0f, {{0, 600}}, {{550, 1}}},
        ScaleCase{"TooSmallForAFifth", {3, 4}, kHeight, 2, 1.0f, {{3, 550}, {4, 500}}, {}},
        // Below zero the scale still rises: a tenth below the lowest.
        ScaleCase{"BelowZeroCloseTogether",
                  {-100, -98},
                  kHeight,
                  -110,
                  2.0f,
                  {{-100, 350}, {-98, 300}, {-110, 600}},
                  {{550, -108}, {500, -106}}},
        ScaleCase{"AcrossZero",
                  {-500, 500},
                  kHeight,
                  -500,
                  100.0f,
                  {{-500, 600}, {0, 350}, {500, 100}},
                  {{550, -400}, {500, -300}}},
        // No whole step fits: nothing divides by zero.
        ScaleCase{"NoRoomForAStep", {100, 500}, 200, 100, 1.0f, {{100, 100}, {101, 50}}, {}},
        // Beyond the int range on the way: labels and points held within it.
        ScaleCase{"TheWholeIntRange",
                  {INT_MIN, 0, INT_MAX},
                  kHeight,
                  INT_MIN,
                  float(4294967295.0 / 10),
                  {{INT_MIN, 600}, {INT_MAX, 100}},
                  {{550, -1717986944}}},
        ScaleCase{"TheHighestIntCloseTogether",
                  {INT_MAX},
                  kHeight,
                  1932735282,
                  float(429496729) / 10,
                  {{INT_MAX, 350}},
                  {}},
        ScaleCase{"TheLowestIntCloseTogether",
                  {INT_MIN, INT_MIN + 1},
                  kHeight,
                  INT_MIN,
                  float(429496729) / 10,
                  {{INT_MIN, 600}},
                  {}}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

// Checks the number of marks and both ends, which the table above leaves out since it compares
// only the lowest few.
TEST(ValueScaleMarksTest, MarksEveryStepUpToTheTopOfTheAxis) {
    const ValueScale scale = ScaleFor({100, 102, 101}, kHeight);
    const Labels labels = ScaleLabels(scale, kHeight);
    ASSERT_EQ(labels.size(), 10u);  // y = 550 ... 100; 50 is above the axis
    EXPECT_EQ(labels.front(), std::make_pair(550, 92));
    EXPECT_EQ(labels.back(), std::make_pair(100, 110));

    // With no values to scale, the marks keep the same 50-pixel spacing and rise by a fixed 20000
    // each.
    EXPECT_EQ(EmptyScaleLabels(kHeight), (Labels{{550, 20000},
                                                 {500, 40000},
                                                 {450, 60000},
                                                 {400, 80000},
                                                 {350, 100000},
                                                 {300, 120000},
                                                 {250, 140000},
                                                 {200, 160000},
                                                 {150, 180000},
                                                 {100, 200000}}));
    // The axis is 100 above the bottom, at y = 111, so the first mark falls at 61. One pixel less
    // of height puts it at 60, which no longer counts as below the top, and the list is empty.
    EXPECT_EQ(EmptyScaleLabels(211), (Labels{{61, 20000}}));  // a mark just below the top
    EXPECT_TRUE(EmptyScaleLabels(210).empty());
}

// Uses a taller chart than the other tests, so that there are more marks and the upper ones run
// out of the int range.
TEST(ValueScaleMarksTest, LabelsBeyondTheIntRangeAreHeldWithinIt) {
    // The top marks stand for values past INT_MAX.
    for (const std::vector<int>& values : {std::vector<int>{INT_MIN, INT_MAX}, {INT_MAX}}) {
        // The two value lists differ in length, so the size is enough to tell which one failed.
        SCOPED_TRACE(values.size());
        const Labels labels = ScaleLabels(ScaleFor(values, 2000), 2000);
        // Marks run from y = 1850 up to y = 100, 50 apart: 1750 / 50 + 1 = 36.
        ASSERT_EQ(labels.size(), 36u);
        // Labels may repeat once they are held at INT_MAX, so neighbours are compared with "not
        // greater" rather than "less". A wrapped conversion would show as a drop to a negative
        // label.
        for (std::size_t i = 1; i < labels.size(); ++i)
            EXPECT_LE(labels[i - 1].second, labels[i].second) << "mark " << i;
        EXPECT_EQ(labels.back().second, INT_MAX);
    }
}

// Gives PointY a scale directly instead of one from ScaleFor, so the rounding of the height is
// tested with units chosen to leave fractions.
struct PointCase {
    const char* name;
    int value;
    ValueScale scale;
    int chartHeight;
    int y;
};

void PrintTo(const PointCase& c, std::ostream* os) {
    *os << c.value << " on base " << c.scale.base << ", unit " << c.scale.unit << " in height "
        << c.chartHeight << ": y " << c.y;
}

class PointYTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(PointYTest, TruncatesTheWholeHeightOnce) {
    const PointCase& c = GetParam();
    EXPECT_EQ(PointY(c.value, c.scale, c.chartHeight), c.y);
}

// Between the axis and the top of the window a fractional distance above
// the axis is where truncating it before subtracting puts the point a pixel
// too low; below the axis and above the window the two agree, but the
// height still goes toward zero, never to the nearest pixel or the floor.
INSTANTIATE_TEST_SUITE_P(
    Heights, PointYTest,
    ::testing::Values(
        // The distance above the axis and the height it leaves:
        PointCase{"AThirdOfAPixelBelow", 100, {90, 3.0f}, kHeight, 433},       // 600 - 166.67
        PointCase{"TwoThirdsOfAPixelBelow", 95, {90, 3.0f}, kHeight, 516},     // 600 - 83.33
        PointCase{"AFractionalUnit", 91, {90, 0.8f}, kHeight, 537},            // 600 - 62.5
        PointCase{"ASmallerChart", 147, {100, 7.0f}, 500, 64},                 // 400 - 335.71
        PointCase{"ABaseBelowZero", -90, {-110, 3.0f}, kHeight, 266},          // 600 - 333.33
        PointCase{"AValueBelowTheBase", 80, {90, 3.0f}, kHeight, 766},         // 600 + 166.67
        PointCase{"AboveTheWindowTowardZero", 130, {90, 3.0f}, kHeight, -66},  // 600 - 666.67
        PointCase{"AWholeDistance", 100, {90, 2.0f}, kHeight, 350},            // 600 - 250
        PointCase{"OnTheAxis", 90, {90, 3.0f}, kHeight, 600}),
    [](const ::testing::TestParamInfo<PointCase>& info) { return std::string(info.param.name); });

// At this unit INT_MAX lies over 200 billion pixels above the axis, far outside int, so the height
// must be limited before it is converted.
TEST(ValueScaleMarksTest, PointsFarOffTheScaleStayWithinThePixelLimit) {
    const ValueScale fine{0, 0.5f};  // 100 pixels a unit
    EXPECT_EQ(PointY(INT_MAX, fine, kHeight), -kPixelLimit);
    EXPECT_EQ(PointY(INT_MIN, fine, kHeight), kPixelLimit);
    // The last two checks bracket the limit: 10000 lands at -999400 and is left as it is, while
    // 10020 would land at -1001400 and is held.
    EXPECT_EQ(PointY(10000, fine, kHeight), 600 - 1000000);
    EXPECT_EQ(PointY(10020, fine, kHeight), -kPixelLimit);
}

// One cursor position over a chart of kWidth by kHeight, with the spacing and the number of
// records on show.
struct HoverCase {
    const char* name;
    QPoint cursor;
    int step;
    int shownCount;
    // Counts from the first shown record, not from the first of all records; -1 means no record is
    // hovered.
    int index;
};

void PrintTo(const HoverCase& c, std::ostream* os) {
    *os << "cursor (" << c.cursor.x() << ", " << c.cursor.y() << "), step " << c.step << ", "
        << c.shownCount << " shown: " << c.index;
}

class HoverIndexTest : public ::testing::TestWithParam<HoverCase> {};

// A cursor exactly halfway between two points belongs to the left one: at step 80, x = 120 is 40
// past the first point and gives 0, x = 121 gives 1. The result is then checked against the shown
// count, so at 13 shown x = 1080 still gives 12 but x = 1081 would be 13 and gives -1. A step of
// zero or less also gives -1, which keeps it out of the division.
TEST_P(HoverIndexTest, FindsTheNearestShownRecord) {
    const HoverCase& c = GetParam();
    EXPECT_EQ(HoverIndex(c.cursor, kWidth, kHeight, c.step, c.shownCount), c.index);
}

// The axes' rectangle: x 80..1119, y 60..599. Points stand at x = 80 + i * step.
INSTANTIATE_TEST_SUITE_P(
    Cursors, HoverIndexTest,
    ::testing::Values(HoverCase{"OnAPoint", {240, 300}, 80, 13, 2},
                      HoverCase{"HalfAStepRightStaysOnThePoint", {120, 300}, 80, 13, 0},
                      HoverCase{"OnePixelMoreIsTheNextPoint", {121, 300}, 80, 13, 1},
                      HoverCase{"OddStepHalfRoundsDown", {100, 300}, 41, 13, 0},
                      HoverCase{"OddStepOnePixelMore", {101, 300}, 41, 13, 1},
                      HoverCase{"TopLeftCornerIsInside", {80, 60}, 80, 13, 0},
                      HoverCase{"LeftOfTheYAxis", {79, 300}, 80, 13, -1},
                      HoverCase{"AboveTheTop", {240, 59}, 80, 13, -1},
                      HoverCase{"LastRowAboveTheXAxis", {240, 599}, 20, 51, 8},
                      HoverCase{"OnTheXAxis", {240, 600}, 20, 51, -1},
                      HoverCase{"TieAfterTheLastPoint", {1090, 300}, 20, 51, 50},
                      HoverCase{"LastColumnInside", {1119, 300}, 41, 26, 25},
                      HoverCase{"AtTheRightEnd", {1120, 300}, 41, 26, -1},
                      HoverCase{"TheLastShownRecord", {1080, 300}, 80, 13, 12},
                      HoverCase{"PastTheLastShownRecord", {1081, 300}, 80, 13, -1},
                      HoverCase{"NothingShown", {80, 300}, 80, 0, -1},
                      HoverCase{"NoStep", {200, 300}, 0, 13, -1},
                      HoverCase{"NegativeStep", {200, 300}, -20, 13, -1}),
    [](const ::testing::TestParamInfo<HoverCase>& info) { return std::string(info.param.name); });

// One pair of neighbouring values and the exact text expected for it.
struct ChangeCase {
    const char* name;
    int value;
    int previous;
    const char* text;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.value << " after " << c.previous << ": " << c.text;
}

class ChangeTextTest : public ::testing::TestWithParam<ChangeCase> {};

// Compares as UTF-8, so this source file has to be stored and compiled as UTF-8 for the Chinese
// literals to match.
TEST_P(ChangeTextTest, GivesTheDifferenceAndItsPercentage) {
    const ChangeCase& c = GetParam();
    EXPECT_EQ(ChangeText(c.value, c.previous).toStdString(), c.text);
}

// The percentage is taken of the previous value's magnitude, so going from -100 to 0 reads
// +100.00% and keeps the sign of the difference. After a previous value of 0 there is nothing to
// divide by and the percentage is left out. No change carries a plus sign. The two extreme rows
// need a difference wider than int: INT_MIN - INT_MAX is -4294967295.
INSTANTIATE_TEST_SUITE_P(
    Values, ChangeTextTest,
    ::testing::Values(
        ChangeCase{"Fell", 90, 100, "，较上一日期-10(-10.00%)"},
        ChangeCase{"Rose", 110, 100, "，较上一日期+10(+10.00%)"},
        ChangeCase{"Level", 100, 100, "，较上一日期+0(+0.00%)"},
        ChangeCase{"RoundedToTwoPlaces", 1, 3, "，较上一日期-2(-66.67%)"},
        ChangeCase{"TinyChange", 100001, 100000, "，较上一日期+1(+0.00%)"},
        ChangeCase{"FromBelowZero", 0, -100, "，较上一日期+100(+100.00%)"},
        ChangeCase{"RoseFromZero", 5, 0, "，较上一日期+5"},
        ChangeCase{"FellFromZero", -5, 0, "，较上一日期-5"},
        ChangeCase{"ZeroAfterZero", 0, 0, "，较上一日期+0"},
        ChangeCase{"LowestAfterHighest", INT_MIN, INT_MAX, "，较上一日期-4294967295(-200.00%)"},
        ChangeCase{"HighestAfterLowest", INT_MAX, INT_MIN, "，较上一日期+4294967295(+200.00%)"}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// The first argument is the height of the later point and the second that of the earlier one;
// swapping them would invert the result for all but level segments.
TEST(ChartPointTest, AFallingValueGoesDownTheScreen) {
    // Screen y grows downwards: a larger y is a lower value.
    EXPECT_TRUE(SegmentFalls(350, 300));
    EXPECT_FALSE(SegmentFalls(300, 350));
    EXPECT_FALSE(SegmentFalls(300, 300));  // level counts as rising
}

// The label is simply the last five characters of the date, which is month and day only when both
// are padded to two digits: "2024-3-1" yields "4-3-1". Shorter texts, the empty one included, come
// back whole.
TEST(ChartPointTest, DateLabelIsTheMonthAndDay) {
    const struct {
        const char* date;
        const char* label;
    } cases[] = {{"2024-03-01", "03-01"}, {"2024-3-1", "4-3-1"}, {"3-1", "3-1"}, {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(DateLabel(c.date).toStdString(), c.label) << c.date;
}

}  // namespace
}  // namespace tolvane::test
