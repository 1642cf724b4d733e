// The pool window's side of the main window, and the main window following
// the active pool window on the other side.
#include "core/pool/dock_position.h"

#include <gtest/gtest.h>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <ostream>
#include <string>

namespace tolvane::test {
namespace {

// Pixels between the two windows. With the sizes below, a pool on the left goes to main x - 164
// (150 + 14), and one on the right to main x + 474 (460 + 14).
constexpr int kGap = 14;
const QSize kPool(150, 500);
constexpr int kMainWidth = 460;
const QRect kScreen(0, 0, 1920, 1040);
// A second monitor right of the first one.
const QRect kSecondScreen(1920, 0, 1920, 1040);

QRect MainAt(int x, int y = 100) { return QRect(x, y, kMainWidth, 600); }

// One placement: the main window and its screen go in, and pool is the expected top-left corner of
// the pool window. In these rows its y equals the main window's, since the top edges are aligned.
struct DockCase {
    // Becomes part of the test's name, so it must be unique within the suite and hold only
    // letters, digits and underscores.
    const char* name;
    QRect mainFrame;
    QRect screen;
    QPoint pool;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages; it has to
// stay in the namespace of DockCase.
void PrintTo(const DockCase& c, std::ostream* os) {
    *os << c.name << ": main at " << c.mainFrame.x() << "," << c.mainFrame.y() << " on screen "
        << c.screen.x() << "," << c.screen.y() << " " << c.screen.width() << "x"
        << c.screen.height() << " -> pool at " << c.pool.x() << "," << c.pool.y();
}

class PoolDockPositionTest : public ::testing::TestWithParam<DockCase> {};

TEST_P(PoolDockPositionTest, DocksOnTheSideWithRoomWithoutCoveringTheMainWindow) {
    const DockCase& c = GetParam();
    const QPoint at = PoolDockPosition(c.mainFrame, kPool, c.screen, kGap);
    EXPECT_EQ(at, c.pool);
    // Windows that only touch do not intersect: with the main window at x 50 its last column is
    // 509, and a pool at 510 is accepted.
    EXPECT_FALSE(QRect(at, kPool).intersects(c.mainFrame)) << "the pool covers the main window";
}

// Left wins when 164 pixels are free there: main at 164 puts the pool at 0, main at 163 sends it
// right to 637. On the 700-pixel screen with main at 160, 160 pixels are free on the left and 80
// on the right, so the pool goes to 0 and the gap shrinks to 10. With main at 100 on 600 pixels
// even the larger side is too small; the pool touches the main window at -50 and hangs off the
// screen.
INSTANTIATE_TEST_SUITE_P(
    Sides, PoolDockPositionTest,
    ::testing::Values(
        DockCase{"MainInTheMiddleDocksLeft", MainAt(800), kScreen, {636, 100}},
        DockCase{"MainAtTheRightEdgeDocksLeft", MainAt(1460), kScreen, {1296, 100}},
        DockCase{"JustRoomOnTheLeft", MainAt(164), kScreen, {0, 100}},
        DockCase{"OnePixelShortOnTheLeftDocksRight", MainAt(163), kScreen, {637, 100}},
        DockCase{"MainAtTheLeftEdgeDocksRight", MainAt(0, 30), kScreen, {474, 30}},
        DockCase{"MainPartlyOffTheLeftDocksRight", MainAt(-100), kScreen, {374, 100}},
        // Only the main window's own screen counts: not the room on the first monitor.
        DockCase{"SecondMonitorLeftEdgeDocksRight", MainAt(1920), kSecondScreen, {2394, 100}},
        DockCase{"SecondMonitorMiddleDocksLeft", MainAt(2500), kSecondScreen, {2336, 100}},
        DockCase{"ScreenBelowAndRightOfTheOrigin",
                 MainAt(1100, 300),
                 QRect(1000, 200, 1280, 1024),
                 {1574, 300}},
        // Too narrow for the pool and the gap on either side: the side with
        // more room, as far onto the screen as the main window allows.
        DockCase{
            "NarrowScreenMoreRoomLeftShrinksTheGap", MainAt(160), QRect(0, 0, 700, 800), {0, 100}},
        DockCase{"NarrowScreenMoreRoomRightShrinksTheGap",
                 MainAt(80),
                 QRect(0, 0, 700, 800),
                 {550, 100}},
        DockCase{"NarrowScreenNoRoomLeftTouchesTheMainWindow",
                 MainAt(100),
                 QRect(0, 0, 600, 800),
                 {-50, 100}},
        DockCase{"NarrowScreenNoRoomRightTouchesTheMainWindow",
                 MainAt(50),
                 QRect(0, 0, 600, 800),
                 {510, 100}},
        DockCase{"NarrowScreenEqualRoomDocksLeft", MainAt(70), QRect(0, 0, 600, 800), {-80, 100}},
        DockCase{"NoScreenKnownDocksLeft", MainAt(0), QRect(), {-164, 100}}),
    [](const ::testing::TestParamInfo<DockCase>& info) { return std::string(info.param.name); });

// The reverse case: the pool stays where it is and main is the expected new corner of the main
// window. The old mainFrame matters for its width and for telling the side.
struct FollowCase {
    const char* name;
    QRect poolFrame;
    QRect mainFrame;
    QPoint main;
};

void PrintTo(const FollowCase& c, std::ostream* os) {
    *os << c.name << ": pool at " << c.poolFrame.x() << "," << c.poolFrame.y() << ", main at "
        << c.mainFrame.x() << "," << c.mainFrame.y() << " -> main at " << c.main.x() << ","
        << c.main.y();
}

class MainDockPositionTest : public ::testing::TestWithParam<FollowCase> {};

// No screen is passed, so the result depends on the two frames and the gap alone. The main window
// takes the pool's y.
TEST_P(MainDockPositionTest, KeepsToTheSideThePoolLeftItOn) {
    const FollowCase& c = GetParam();
    EXPECT_EQ(MainDockPosition(c.poolFrame, c.mainFrame, kGap), c.main);
}

// The side comes from comparing centres. Main at 800 has its centre near 1030: a pool at 900
// (centre near 975) counts as left, so main goes to 900 + 164 = 1064; a pool at 1000 (centre near
// 1075) counts as right, so main goes to 1000 - 474 = 526.
INSTANTIATE_TEST_SUITE_P(
    Sides, MainDockPositionTest,
    ::testing::Values(
        FollowCase{"PoolLeftMainStaysRight", QRect({636, 100}, kPool), MainAt(800), {800, 100}},
        FollowCase{
            "PoolLeftMovedMainFollowsRight", QRect({200, 40}, kPool), MainAt(800), {364, 40}},
        FollowCase{"PoolRightMainStaysLeft", QRect({474, 30}, kPool), MainAt(0, 30), {0, 30}},
        FollowCase{
            "PoolRightMovedMainFollowsLeft", QRect({1000, 250}, kPool), MainAt(0, 30), {526, 250}},
        // Dragged over the main window: its centre says which side it is on.
        FollowCase{
            "PoolOverTheMainWindowsLeftHalf", QRect({900, 100}, kPool), MainAt(800), {1064, 100}},
        FollowCase{
            "PoolOverTheMainWindowsRightHalf", QRect({1000, 100}, kPool), MainAt(800), {526, 100}}),
    [](const ::testing::TestParamInfo<FollowCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvane::test
