// Which market program gets the stock, and exactly what it is sent.
#include "gui/bridge/open_in_market.h"
#include "recording_market_windows.h"

#include <gtest/gtest.h>
#include <QString>

#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tolvane::test {
namespace {

using Calls = std::vector<std::string>;

// These ids turn up as text in the expected calls: "activate 99" hands the foreground back, and
// "to 1" names the window posted to.
constexpr NativeWindow kOwner = 99;
constexpr NativeWindow kTdx = 1;

struct SceneWindow {
    NativeWindow id;
    std::u16string title;
    bool minimised = false;
};

// One scene and its full outcome: opened is the expected return value, and calls must match the
// recorded calls exactly, in order. The helpers below fill the fields by position, so a new field
// in the middle would shift their values.
struct OpenCase {
    const char* name;
    std::u16string code;
    NativeWindow tdx = 0;  // 0: 通达信 not running
    bool tdxPosts = true;  // false: it is typed into (as from X11)
    std::vector<SceneWindow> windowsTopFirst;
    bool activates = true;  // what the window system answers to Activate
    bool opened = true;
    Calls calls;
};

// GoogleTest finds this through the argument's namespace and uses it to print a failing case
// readably, so it must stay in the same namespace as OpenCase.
void PrintTo(const OpenCase& c, std::ostream* os) {
    *os << c.name << ": code '" << QString::fromStdU16String(c.code).toStdString() << "'";
}

// The order matters: the windows are listed only after the search for 通达信 has found nothing.
const Calls kLookups = {"find tdx", "list windows"};

// The rows. 通达信 always runs beside a 同花顺 window, which it must win over.
OpenCase TdxPosts(const char* name, std::u16string code, std::initializer_list<unsigned> posts) {
    // A posted value is the code's number plus an offset: 7000000 for the single post, 6000000 and
    // then 8000000 for the pair. So 300750 gives 6300750 and 8300750. No "list windows" is
    // expected, which shows that the other window is not even looked for.
    Calls calls = {"find tdx", "posts to tdx?"};
    for (unsigned p : posts) calls.push_back("post " + std::to_string(p) + " to 1");
    return {name, std::move(code), kTdx, true, {{3, u"同花顺(v9)"}}, true, true, calls};
}

OpenCase Typed(const char* name, std::u16string code, std::vector<SceneWindow> windowsTopFirst,
               Calls calls) {
    // The 0 means that 通达信 is not running, so the match has to come from the listed windows.
    return {name, std::move(code), 0, true, std::move(windowsTopFirst), true, true, calls};
}

OpenCase NothingFound(const char* name, std::vector<SceneWindow> windowsTopFirst) {
    // The code is a usable one, so only the titles can be the reason for the false result. A
    // leading blank, a missing blank beside the hyphen or a full-width parenthesis is enough to
    // prevent a match.
    return {name,
            u"600000",
            0,
            true,
            std::move(windowsTopFirst),
            true,
            false,
            {"find tdx", "list windows"}};
}

// The expected calls, in pieces.
Calls Join(std::initializer_list<Calls> parts) {
    Calls all;
    for (const Calls& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The state is asked for every time, but maximising is expected only for a minimised window, and
// before it is raised and activated.
Calls BringToFront(NativeWindow window, bool minimised = false) {
    const std::string id = std::to_string(window);
    if (minimised) return {"minimised? " + id, "maximise " + id, "raise " + id, "activate " + id};
    return {"minimised? " + id, "raise " + id, "activate " + id};
}

// Each character's key is followed by a pause. Digits use their character code, 48 to 57, and
// letters that of the capital, so "sh6" gives 83, 72, 54.
Calls Keys(std::initializer_list<int> keys) {
    Calls calls;
    for (int key : keys) {
        calls.push_back("key " + std::to_string(key));
        calls.push_back("pause 1");
    }
    return calls;
}

// Enter has no pause after it, and the owner's window gets the foreground back last. An empty code
// still goes through both steps.
const Calls kEnterAndBack = {"key 13", "activate 99"};

OpenCase TdxTypedInto() {
    // Starts as a typed case and then puts 通达信 in window 7. The keys must go there although window
    // 3 also matches, and the window list is not asked for.
    OpenCase c = Typed("TdxThatTakesNoPostIsTypedInto", u"600000", {{3, u"同花顺(v9)"}},
                       Join({{"find tdx", "posts to tdx?"},
                             BringToFront(7),
                             Keys({54, 48, 48, 48, 48, 48}),
                             kEnterAndBack}));
    c.tdx = 7;
    c.tdxPosts = false;
    return c;
}

OpenCase ForegroundRefused() {
    OpenCase c = Typed("AFailedForegroundChangeIsIgnored", u"1", {{3, u"同花顺(v9)"}},
                       Join({kLookups, BringToFront(3), Keys({49}), kEnterAndBack}));
    // The refusal changes nothing in the expected outcome: the keys are still sent and opened
    // stays true.
    c.activates = false;
    return c;
}

class OpenInMarketSoftwareTest : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenInMarketSoftwareTest, HandsTheCodeToTheFirstProgramFound) {
    const OpenCase& c = GetParam();
    RecordingMarketWindows windows;
    // The scene has to be complete before the call below. Each window is added beneath the one
    // before it, so the order in the vector is the stacking order.
    windows.SetTdxWindow(c.tdx, c.tdxPosts);
    for (const SceneWindow& w : c.windowsTopFirst)
        windows.AddWindowBelow(w.id, w.title, w.minimised);
    windows.SetActivateResult(c.activates);

    EXPECT_EQ(OpenInMarketSoftware(c.code, kOwner, windows), c.opened);
    EXPECT_EQ(windows.calls(), c.calls);
}

// The choice between one post and two goes by the number, not by its first digit: 6000000 begins
// with six but gives two posts. A huge code is held at 2147483647, and adding 6000000 gives
// 2153483647, beyond a signed 32-bit int, hence the unsigned values. The case names become test
// names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Scenes, OpenInMarketSoftwareTest,
    ::testing::Values(
        // 通达信 gets the code's number: once for codes 600000 to 699999, else twice.
        TdxPosts("ShanghaiCodeIsOnePost", u"600000", {7600000}),
        TdxPosts("LeadingZerosGiveTwoPosts", u"000001", {6000001, 8000001}),
        TdxPosts("CodeBeginningWithThreeGivesTwoPosts", u"300750", {6300750, 8300750}),
        TdxPosts("EmptyCodeGivesTwoPostsOfZero", u"", {6000000, 8000000}),
        TdxPosts("TopOfTheSixRangeIsOnePost", u"699999", {7699999}),
        TdxPosts("JustAboveTheSixRangeGivesTwoPosts", u"700000", {6700000, 8700000}),
        TdxPosts("JustBelowTheSixRangeGivesTwoPosts", u"599999", {6599999, 8599999}),
        TdxPosts("SevenDigitsBeginningWithSixGiveTwoPosts", u"6000000", {12000000, 14000000}),
        TdxPosts("LeadingBlanksAndAPlusSignAreRead", u" \t+600123x", {7600123}),
        TdxPosts("MinusSignIsRead", u" -5", {5999995, 7999995}),
        TdxPosts("TextWithoutDigitsReadsAsZero", u"abc", {6000000, 8000000}),
        TdxPosts("BlankAfterTheSignEndsTheNumber", u"+ 600000", {6000000, 8000000}),
        TdxPosts("HugeNumberStaysAtTheIntLimit", u"99999999999999999999",
                 {2153483647u, 2155483647u}),
        TdxTypedInto(),
        // 大智慧 and 同花顺: the first of them from the top is typed into.
        Typed("TongHuaShunBelowAnotherWindowGetsTheCode", u"600000",
              {{5, u"Terminal"}, {3, u"同花顺(v9.20) - 首页"}},
              Join({kLookups, BringToFront(3), Keys({54, 48, 48, 48, 48, 48}), kEnterAndBack})),
        Typed("EmptyCodeTypesOnlyEnter", u"", {{3, u"同花顺(v9)"}},
              Join({kLookups, BringToFront(3), kEnterAndBack})),
        Typed("HigherDaZhiHuiWins", u"000001", {{4, u"大智慧 - 行情"}, {3, u"同花顺(v9)"}},
              Join({kLookups, BringToFront(4), Keys({48, 48, 48, 48, 48, 49}), kEnterAndBack})),
        Typed("HigherTongHuaShunWins", u"000001", {{3, u"同花顺(v9)"}, {4, u"大智慧 - 行情"}},
              Join({kLookups, BringToFront(3), Keys({48, 48, 48, 48, 48, 49}), kEnterAndBack})),
        Typed("MinimisedMatchIsMaximisedBeforeTyping", u"1", {{4, u"大智慧 - 行情", true}},
              Join({kLookups, BringToFront(4, true), Keys({49}), kEnterAndBack})),
        Typed("OnlyTheFirstSixCharactersAreTyped", u"0000012345", {{3, u"同花顺(v9)"}},
              Join({kLookups, BringToFront(3), Keys({48, 48, 48, 48, 48, 49}), kEnterAndBack})),
        // Of the first six characters only digits and letters have keys: a
        // character's low byte could name Shift, Alt or the Windows key.
        Typed("OnlyDigitsAndLettersOfTheFirstSixAreTyped", u"平安银行000001", {{3, u"同花顺(v9)"}},
              Join({kLookups, BringToFront(3), Keys({48, 48}), kEnterAndBack})),
        Typed("LettersTypeTheirKeyWhateverTheirCase", u"sh6[_\x11", {{3, u"同花顺(v9)"}},
              Join({kLookups, BringToFront(3), Keys({83, 72, 54}), kEnterAndBack})),
        Typed("NearMissesAboveAMatchAreSkipped", u"1",
              {{1, u"测试同花顺(x"}, {2, u"同花顺"}, {3, u"大智慧 - 行情"}},
              Join({kLookups, BringToFront(3), Keys({49}), kEnterAndBack})),
        ForegroundRefused(),
        // Nothing found: only the lookups, and the caller tells the user.
        NothingFound("NearMissTitlesDoNotMatch", {{1, u"测试同花顺(x"},
                                                  {2, u"同花顺"},
                                                  {3, u"大智慧"},
                                                  {4, u"大智慧 -行情"},
                                                  {5, u" 同花顺(v9)"},
                                                  {6, u"大智慧- 行情"},
                                                  {7, u"同花顺（v9)"}}),
        NothingFound("NothingRunning", {})),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvane::test
