// The bridge on a real X display with a real window manager: which window
// gets the code, what comes back to the front, what is found and what not.
#include "gui/bridge/market_windows.h"
#include "gui/bridge/open_in_market.h"
#include "wait.h"
#include "x_session.h"

#include <gtest/gtest.h>
#include <QString>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tolvane::test {
namespace {

using Keys = std::vector<std::pair<NativeWindow, std::string>>;

// The client's own window, on top and active when a list asks.
const ProbeWindow kOurWindow{"Tolvane", "tolvane"};

// Each key pressed and released again in `window`: a key left down on X
// stays down for every program.
Keys PressedAndReleased(NativeWindow window, const std::vector<std::string>& keys) {
    Keys events;
    for (const std::string& key : keys) {
        events.emplace_back(window, "press " + key);
        events.emplace_back(window, "release " + key);
    }
    return events;
}

// The atom names from States() come in no promised order, so the list is searched and not compared
// as a whole.
bool Has(const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

struct OpenCase {
    const char* name;
    std::vector<ProbeWindow> windows;  // bottom to top; ours goes above them
    std::u16string code;
    int target;  // index in windows of the one that gets the code, -1 for none
    // Keysym names as the probe prints them, in typing order, each standing for a press and a
    // release; empty when target is -1.
    std::vector<std::string> keys;
};

void PrintTo(const OpenCase& c, std::ostream* os) {
    *os << c.name << ": code '" << QString::fromStdU16String(c.code).toStdString() << "'";
}

// XSessionTest is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second ::testing::Test base.
class OpenInMarketX11Test : public XSessionTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenInMarketX11Test, TheFoundWindowGetsTheKeysAndOursTheForegroundBack) {
    const OpenCase& c = GetParam();
    std::vector<ProbeWindow> windows = c.windows;
    // Ours goes last because the probe takes windows from bottom to top and activates the last one
    // that is not iconic. The indices of the case's own windows stay the same, so c.target also
    // indexes probeWindows.
    windows.push_back(kOurWindow);
    ASSERT_TRUE(StartProbe(windows));
    const NativeWindow ours = probeWindows.back();
    ASSERT_EQ(ActiveWindow(), ours);

    auto market = CreateMarketWindows();
    EXPECT_EQ(OpenInMarketSoftware(c.code, ours, *market), c.target >= 0);

    // ReceivedKeys() reports keys for every probe window, ours included. The comparison therefore
    // also fails when a key lands in the wrong window, or when a key is typed although nothing was
    // found.
    const Keys expected =
        c.target >= 0 ? PressedAndReleased(probeWindows[c.target], c.keys) : Keys{};
    EXPECT_EQ(ReceivedKeys(), expected);
    EXPECT_TRUE(WaitUntil([&] { return ActiveWindow() == ours; }));
    if (c.target < 0) return;

    // Lifted above every other window; ours went above it again when it
    // took the foreground back.
    const NativeWindow target = probeWindows[c.target];
    // The window manager restacks in its own time, so the order is polled. In the first row the
    // windows start, top first, as ours, Editor, 同花顺, Terminal and must end with ours and 同花顺 as
    // the first two.
    EXPECT_TRUE(WaitUntil([&] {
        const auto stacking = ProbeWindowsTopFirst();
        return stacking.size() == windows.size() && stacking[0] == ours && stacking[1] == target;
    }));
    // Only a window that started iconic is checked for its state. Both maximised atoms must be
    // present and the hidden one gone in the same reading, since the three may change one after
    // another.
    if (c.windows[c.target].iconic) {
        EXPECT_TRUE(WaitUntil([&] {
            const auto states = States(target);
            return Has(states, "_NET_WM_STATE_MAXIMIZED_VERT") &&
                   Has(states, "_NET_WM_STATE_MAXIMIZED_HORZ") &&
                   !Has(states, "_NET_WM_STATE_HIDDEN");
        })) << "the minimised window did not come back maximised";
    }
}

// Enter appears as "Return", the X keysym name that the probe prints.
const std::vector<std::string> kCode600000 = {"6", "0", "0", "0", "0", "0", "Return"};
const std::vector<std::string> kCode000001 = {"0", "0", "0", "0", "0", "1", "Return"};

// A row: the code, which window gets it (-1: none) and the keys it gets.
OpenCase Row(const char* name, std::u16string code, int target, std::vector<std::string> keys,
             std::vector<ProbeWindow> windows) {
    // The braces follow the field order of OpenCase, not the parameter order: the windows come
    // last in a row but second in the struct.
    return {name, std::move(windows), std::move(code), target, std::move(keys)};
}

// Windows are listed bottom to top, so with two candidates by title the later one is expected,
// while a Tdx class match wins even from below. For "SZ00000199" only the first six characters, S
// Z 0 0 0 0, are typed before Return; the letters read "s" and "z" because the probe looks up the
// unshifted keysym. The near misses each break one detail: text before the name, no bracket after
// it, no dash, no space after the dash, or a class that is shorter or longer than "tdxw.exe".
INSTANTIATE_TEST_SUITE_P(
    Desktops, OpenInMarketX11Test,
    ::testing::Values(Row("TongHuaShunAmongOtherWindows", u"600000", 1, kCode600000,
                          {{"Terminal"}, {"同花顺(v9.20.40) - 首页"}, {"Editor"}}),
                      Row("MinimisedDaZhiHuiComesBackMaximised", u"000001", 1, kCode000001,
                          {{"Terminal"}, {"大智慧 - 行情", nullptr, true}}),
                      Row("HigherDaZhiHuiWinsOverTongHuaShun", u"000001", 1, kCode000001,
                          {{"同花顺(v9)"}, {"大智慧 - 行情"}, {"Terminal"}}),
                      Row("HigherTongHuaShunWinsOverDaZhiHui", u"000001", 1, kCode000001,
                          {{"大智慧 - 行情"}, {"同花顺(v9)"}, {"Terminal"}}),
                      Row("TitleOnlyInWmName", u"600000", 1, kCode600000,
                          {{"Terminal"}, {"同花顺(旧版)", nullptr, false, true}}),
                      Row("TdxFoundByItsWineClassWinsOverAHigherTongHuaShun", u"600000", 0,
                          kCode600000, {{"通达信金融终端", "tdxw.exe"}, {"同花顺(v9)"}}),
                      Row("TdxClassIsComparedWithoutCase", u"000001", 0, kCode000001,
                          {{"通达信", "TdxW.exe"}, {"Terminal"}}),
                      Row("OnlySixCharactersAndLettersAsTheirKeys", u"SZ00000199", 0,
                          {"s", "z", "0", "0", "0", "0", "Return"}, {{"同花顺(v9)"}}),
                      Row("NearMissesMatchNothing", u"600000", -1, {},
                          {{"测试同花顺(x"},
                           {"同花顺"},
                           {"大智慧"},
                           {"大智慧 -行情"},
                           {"通达信", "tdxw"},
                           {"通达信", "tdxw.exe.bak"}})),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

TEST_F(XSessionTest, TopLevelWindowsComeTopmostFirstWithTheirTitles) {
    ASSERT_TRUE(StartProbe({{"plain ascii"},
                            {"同花顺(𠀀)", nullptr, true},
                            {"大智慧 - 只有 WM_NAME", nullptr, false, true},
                            {"Tolvane"}}));
    auto market = CreateMarketWindows();
    // The list may also hold windows that are not the probe's, such as the window manager's own,
    // so only known ids are kept, in the order they were listed.
    std::vector<TopLevelWindow> ours;
    for (const TopLevelWindow& window : market->TopLevelWindowsTopFirst()) {
        if (std::find(probeWindows.begin(), probeWindows.end(), window.id) != probeWindows.end())
            ours.push_back(window);
    }
    // Fatal on a mismatch, because the loop below indexes titles, which has four entries, by the
    // position in this list.
    ASSERT_EQ(ours.size(), 4u);
    const std::u16string titles[] = {u"Tolvane", u"大智慧 - 只有 WM_NAME", u"同花顺(𠀀)",
                                     u"plain ascii"};
    // probeWindows runs bottom to top and the list top to bottom: i = 0 pairs with
    // probeWindows[3], i = 3 with probeWindows[0]. The iconic window must still be listed, at i =
    // 2. Its title holds a character beyond U+FFFF, which takes two UTF-16 units and so checks the
    // conversion from UTF-8.
    for (std::size_t i = 0; i < ours.size(); ++i) {
        EXPECT_EQ(ours[i].id, probeWindows[probeWindows.size() - 1 - i]) << i;
        EXPECT_EQ(QString::fromStdU16String(ours[i].title), QString::fromStdU16String(titles[i]));
    }
    EXPECT_TRUE(market->IsMinimised(probeWindows[1]));
    EXPECT_FALSE(market->IsMinimised(probeWindows[0]));
    EXPECT_FALSE(market->PostsToTdx());
}

TEST_F(XSessionTest, KeysAreNotTypedWhenTheWindowNeverBecameActive) {
    ASSERT_TRUE(StartProbe({{"同花顺(v9)"}, {"Tolvane"}}));
    auto market = CreateMarketWindows();
    // A window that no longer exists cannot become active.
    EXPECT_FALSE(market->Activate(probeWindows[0] + 0x100000));
    // After the failed Activate() these keys must reach neither probe window, although "Tolvane"
    // is active and would receive them if they were sent.
    market->TypeKey('1');
    market->TypeKey(13);
    EXPECT_EQ(ReceivedKeys(), Keys{});
}

// Without a window manager: the root's children are the list, and the input
// focus is the foreground.
class NoWindowManagerTest : public XSessionTest {
protected:
    // Replaces the base set-up so that openbox is not started. The check window is then missing
    // from the root, which makes ActiveWindow() read the input focus instead.
    void SetUp() override { StartDisplay(false); }
};

TEST_F(NoWindowManagerTest, TheRootsChildrenAreListedAndTheFocusedOneIsTypedInto) {
    ASSERT_TRUE(StartProbe({{"大智慧 - 行情"}, {"同花顺(v9)"}, {"Tolvane"}}));
    const NativeWindow ours = probeWindows[2];
    ASSERT_EQ(ActiveWindow(), ours);
    auto market = CreateMarketWindows();
    std::vector<NativeWindow> listed;
    for (const TopLevelWindow& window : market->TopLevelWindowsTopFirst())
        listed.push_back(window.id);
    // Compared unfiltered: StartDisplay(false) returns before it makes its sentinel window, so the
    // probe's windows are the root's children. X puts a new window on top of its siblings, hence
    // the reverse order of creation.
    EXPECT_EQ(listed,
              (std::vector<NativeWindow>{probeWindows[2], probeWindows[1], probeWindows[0]}));

    EXPECT_TRUE(OpenInMarketSoftware(u"000001", ours, *market));
    EXPECT_EQ(ReceivedKeys(), PressedAndReleased(probeWindows[1], kCode000001));
    EXPECT_EQ(ActiveWindow(), ours);
}

// A plain TEST, because the fixture would start a display. The calls with window id 1 only have to
// return, and those with a result must report failure.
TEST(MarketWindowsWithoutDisplayTest, NothingIsFoundAndNothingFails) {
    const QByteArray saved = qgetenv("DISPLAY");
    // qgetenv() returns an empty array both for an unset and for an empty variable, so whether it
    // was set is kept separately.
    const bool had = qEnvironmentVariableIsSet("DISPLAY");
    // Must come before CreateMarketWindows(), so that no display can be found from the start.
    qunsetenv("DISPLAY");
    auto market = CreateMarketWindows();
    EXPECT_EQ(market->FindTdxWindow(), 0u);
    EXPECT_TRUE(market->TopLevelWindowsTopFirst().empty());
    EXPECT_FALSE(market->IsMinimised(1));
    EXPECT_FALSE(market->Activate(1));
    market->ShowMaximised(1);
    market->Raise(1);
    market->TypeKey('1');
    EXPECT_FALSE(OpenInMarketSoftware(u"600000", 1, *market));
    // The environment belongs to the whole process, so later tests would otherwise run without the
    // display.
    if (had) qputenv("DISPLAY", saved);
}

}  // namespace
}  // namespace tolvane::test
