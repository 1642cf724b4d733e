// The small pieces the main window is built from: start-up after the first
// paint, the logged-in check, the update offer and where files go.
#include "app/command_line.h"
#include "app/display_platform.h"
#include "app/file_layout.h"
#include "app/quiet_messages.h"
#include "core/connection/connection_state.h"
#include "core/session/client_session.h"
#include "gui/main/first_paint.h"
#include "gui/main/logged_in_guard.h"
#include "gui/main/update_offer.h"
#include "gui/platform/message_box.h"
#include "process_state.h"
#include "recording_services.h"
#include "test_peer.h"
#include "wait.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <optional>
#include <vector>

namespace tolvane::test {
namespace {

// Exercises small helpers of the main window and of start-up by calling them directly. The fixture
// resets the process state before and after a test and hooks the message boxes, so a box that a
// helper raises is recorded in `boxes` and answered at once instead of waiting for a user. A test
// sets `answer` before the call and reads `boxes` after it. The later tests raise no boxes and
// need no fixture: they run tables of inputs through functions that choose folders, a Qt platform,
// noise to drop and the day folder.
class AppPiecesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProcessState();
        // The hook holds a pointer to this fixture, so it must not be called once the fixture is
        // destroyed.
        SetMessageBoxHook([this](const BoxRequest& r) {
            boxes.push_back(r);
            // A box with only an Ok button is answered Ok whatever `answer` says, so a test that
            // sets No or Yes for a question does not give a notice an answer it does not offer.
            return r.buttons == BoxButtons::Ok ? BoxAnswer::Ok : answer;
        });
    }
    void TearDown() override { ResetProcessState(); }

    std::vector<BoxRequest> boxes;
    BoxAnswer answer = BoxAnswer::No;
};

TEST_F(AppPiecesTest, StartUpWorkRunsOnceAfterTheFirstPaint) {
    QWidget window;
    int runs = 0;
    RunAfterFirstPaint(
        &window, [&] { ++runs; }, 60000);
    // Events run for a while with the window still hidden, so work that did not wait for the paint
    // would show up in the count here.
    RunEventsFor(50);
    EXPECT_EQ(runs, 0);  // not shown, not painted
    window.show();
    ASSERT_TRUE(WaitUntil([&] { return runs == 1; }));
    // A repaint and a hide and show give the work fresh chances to run. The events after them
    // leave time for a second run to be counted before the last check.
    window.update();
    window.hide();
    window.show();
    RunEventsFor(100);
    EXPECT_EQ(runs, 1);
}

TEST_F(AppPiecesTest, AWindowShownBeforeTheCallStillGetsItsStartUp) {
    QWidget window;
    window.show();
    ASSERT_TRUE(WaitUntil([&] { return window.isVisible(); }));
    RunEventsFor(50);  // the first paint is over
    int runs = 0;
    // Nothing below asks for another paint, so a helper that waited for one alone could leave
    // `runs` at 0 and the wait would fail.
    RunAfterFirstPaint(
        &window, [&] { ++runs; }, 10);
    ASSERT_TRUE(WaitUntil([&] { return runs == 1; }));
}

TEST_F(AppPiecesTest, CommandsThatNeedALoginSayNotLoggedInOtherwise) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());  // the client id
    TestPeer peer;
    ServerAddress address;
    address.host = "127.0.0.1";
    address.port = peer.port();
    // Both sessions are built from the same `address`, and the port is switched between them: the
    // first gets the peer's port, the second a closed one. The order of these lines decides which
    // session can connect.
    ClientSession session(address, home.path());
    address.port = ClosedLoopbackPort();
    ClientSession unreachable(address, home.path());
    // Each session as its connection stands at that moment.
    const auto check = [&](const char* moment, const ClientSession& s, bool allowed) {
        SCOPED_TRACE(moment);
        // Emptied for each moment, so the box counted below comes from this call alone.
        boxes.clear();
        EXPECT_EQ(RequireLoggedIn(s, nullptr), allowed);
        if (allowed) {
            EXPECT_TRUE(boxes.empty());
        } else {
            // ASSERT leaves only the lambda. That keeps boxes[0] from being read when no box came,
            // while the test goes on to the next moment.
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "未登录服务器");
            EXPECT_EQ(boxes[0].caption, "提示");
            EXPECT_EQ(boxes[0].buttons, BoxButtons::Ok);
        }
    };
    check("not connected", session, false);
    unreachable.Start();
    unreachable.Connect();
    ASSERT_TRUE(WaitUntil([&] { return unreachable.connectionState() == ConnectionState::Lost; }));
    check("the connect failed", unreachable, false);
    session.Start();
    session.Connect();
    ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("login") == 1; }));
    // The connection is up here and the peer has the login request but has not answered it. A
    // guard that looked only at the connection would let this moment pass.
    check("connected, the login unanswered", session, false);
    peer.Send(AcceptedLogin());
    ASSERT_TRUE(WaitUntil([&] { return session.loggedIn(); }));
    check("logged in", session, true);
    peer.CloseClient();
    ASSERT_TRUE(WaitUntil([&] { return session.connectionState() == ConnectionState::Lost; }));
    // The login accepted a moment ago must not outlive its connection: the guard refuses again
    // once the state is Lost.
    check("lost", session, false);
    qputenv("XDG_DATA_HOME", dataHome);
}

TEST_F(AppPiecesTest, TakingTheUpdateOpensTheDownloadAndEndsTheProgram) {
    const UpdateNotice notice{"218", "有新版本", "https://example.com/setup.exe"};
    for (BoxAnswer given : {BoxAnswer::No, BoxAnswer::Yes}) {
        SCOPED_TRACE(given == BoxAnswer::Yes ? "yes" : "no");
        answer = given;
        boxes.clear();
        // The opener and the counter are new for each answer, so No must leave both untouched and
        // Yes must give exactly one address and one end.
        RecordingUrlOpener opener;
        int ends = 0;
        const bool taken = OfferUpdate(nullptr, notice, opener, [&] { ++ends; });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "有新版本");
        EXPECT_EQ(boxes[0].caption, "Tolvane");
        EXPECT_EQ(boxes[0].buttons, BoxButtons::YesNo);
        EXPECT_EQ(taken, given == BoxAnswer::Yes);
        EXPECT_EQ(ends, taken ? 1 : 0);
        EXPECT_EQ(opener.requested(),
                  taken ? QStringList{"https://example.com/setup.exe"} : QStringList{});
    }
}

TEST_F(AppPiecesTest, TheProgramEndsAfterAnUpdateEvenWhenTheAddressIsRefused) {
    answer = BoxAnswer::Yes;
    RecordingUrlOpener opener;
    int ends = 0;
    // The answer alone decides the result. With Yes and a file: address, OfferUpdate returns true
    // and ends the program once, although the opener opened nothing.
    EXPECT_TRUE(OfferUpdate(nullptr, UpdateNotice{"218", "x", "file:///etc/passwd"}, opener,
                            [&] { ++ends; }));
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(opener.opened().isEmpty());
}

TEST(FileLayoutTest, TheWorkingFoldersDatOnlyForABuildTreeOrWhenAskedFor) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString share = root.filePath("usr/share/tolvane"), empty = root.filePath("nothing");
    const QString own = root.filePath("own"), bare = root.filePath("bare");
    for (const QString& dir : {share, empty, own, bare}) QDir().mkpath(dir);
    // Only these two folders get a 1.wav. `own` and `bare` differ in nothing else, so the
    // different sound folders expected for them come from that file.
    for (const QString& folder : {share, own}) {
        QFile sound(folder + "/1.wav");
        ASSERT_TRUE(sound.open(QIODevice::WriteOnly));
    }
    const QString data = root.filePath("data/qorv/");
    const QString dataDat = root.filePath("data/qorv/dat");
    // `share` and `dat` go in, the two folders are expected back, and they are chosen separately:
    // with `share` installed and --dat naming `bare`, sounds come from `share` while the day files
    // come from `bare`.
    struct Case {
        const char* name;
        QString share, dat;
        QString soundFolder, dayFolder;
    } cases[] = {
        {"installed: the data folder, wherever started", share, "", share, dataDat},
        {"not installed (the build tree): the working folder's dat", empty, "", "dat", ""},
        {"no share folder known", "", "", "dat", ""},
        {"--dat with its own sounds", share, own, own, own},
        {"--dat without sounds, installed", share, bare, share, bare},
        {"--dat without sounds, not installed", empty, bare, bare, bare},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileLayout layout = ChooseFileLayout(c.share, data, c.dat);
        EXPECT_EQ(layout.soundFolder, c.soundFolder);
        EXPECT_EQ(layout.dayFolder, c.dayFolder);
    }
}

TEST(DisplayPlatformTest, AWaylandDesktopRunsTheClientThroughXWaylandUnlessTheUserChose) {
    // xcb is expected in one case only: the user chose no platform, and both a Wayland and an X
    // display are named. Taking away either display, or adding a choice of the user's, leaves the
    // platform alone.
    struct Case {
        const char* name;
        DisplayEnvironment env;
        QByteArray platform;
    } cases[] = {
        {"an X11 desktop", {"", "", ":0"}, ""},
        {"Wayland with XWayland", {"", "wayland-0", ":0"}, "xcb"},
        {"Wayland without XWayland", {"", "wayland-0", ""}, ""},
        {"the user's own platform on Wayland", {"wayland", "wayland-0", ":0"}, ""},
        {"the user's xcb", {"xcb", "wayland-0", ":0"}, ""},
        {"no display at all", {"", "", ""}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QtPlatformToUse(c.env), c.platform);
    }
}

TEST(QuietMessagesTest, OnlyTheEnginesAdviceIsKeptOffStandardError) {
    // Both the type and the text must match: the "initialized from a plugin" message is noise as a
    // warning but is kept when it is critical.
    struct Case {
        QtMsgType type;
        const char* text;
        bool noise;
    } cases[] = {
        {QtWarningMsg,
         "Qt WebEngine seems to be initialized from a plugin. Please set "
         "Qt::AA_ShareOpenGLContexts",
         true},
        {QtWarningMsg,
         "Attribute Qt::AA_ShareOpenGLContexts must be set before QCoreApplication is created.",
         true},
        {QtWarningMsg, "No audio device detected", false},
        {QtCriticalMsg, "Qt WebEngine seems to be initialized from a plugin.", false},
        {QtWarningMsg, "the fund journal could not be written", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsKnownNoise(c.type, QString::fromUtf8(c.text)), c.noise);
    }
}

TEST(CommandLineTest, DatNamesTheDayFolder) {
    struct Case {
        QStringList args;
        // Leaving --dat out is a valid result that holds a blank folder; nullopt is kept for a
        // --dat without a value.
        std::optional<QString> folder;
    } cases[] = {
        {{"tolvane"}, QString()},
        {{"tolvane", "--dat", "/tmp/d"}, QString("/tmp/d")},
        {{"tolvane", "--dat=/tmp/e", "--server", "127.0.0.1"}, QString("/tmp/e")},
        {{"tolvane", "--dat"}, std::nullopt},
        {{"tolvane", "--dat="}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QString error;
        EXPECT_EQ(ParseDatOption(c.args, &error), c.folder);
        // The error text must be filled exactly when no value comes back, so a caller can go by
        // either one.
        EXPECT_EQ(error.isEmpty(), c.folder.has_value());
    }
}

}  // namespace
}  // namespace tolvane::test
