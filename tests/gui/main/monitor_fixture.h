#pragma once
// A main window wired to a scripted peer, recording sounds, addresses opened,
// message boxes and process exits instead of making them.
#include "box_recorder.h"
#include "core/client/client_state.h"
#include "core/connection/connection_state.h"
#include "core/platform/clock.h"
#include "core/wire/json_text.h"
#include "gui/main/monitor_dlg.h"
#include "gui/platform/message_box.h"
#include "process_state.h"
#include "recording_market_windows.h"
#include "recording_services.h"
#include "test_peer.h"
#include "wait.h"

#include <gtest/gtest.h>
#include <QSettings>
#include <QTemporaryDir>

#include <deque>
#include <memory>
#include <vector>

namespace tolvane::test {

class MonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                           home.filePath("system"));
        ResetProcessState();
        SetTodayOverride(std::string("20261215"));
        RecordMessageBoxes(boxes, &answers);
        sound = std::make_shared<RecordingSoundPlayer>();
        opener = std::make_shared<RecordingUrlOpener>();
    }

    void TearDown() override {
        // The connection ends before the window, so no worker hands it more.
        ResetProcessState();
        dlg.reset();
        state.reset();
    }

    // Builds the window against the peer (or a closed port, or the given
    // port) and runs start-up.
    void Start(bool withPeer = true, quint16 port = 0) {
        MonitorServices services;
        services.sound = sound;
        services.opener = opener;
        services.marketWindows = market;
        services.exitProcess = [this](int code) { exits.push_back(code); };
        services.daySaveIntervalMs = saveIntervalMs;
        services.askSaveFile = askSaveFile;
        ServerAddress address;
        address.host = "127.0.0.1";
        address.port = port != 0 ? port : withPeer ? peer.port() : ClosedLoopbackPort();
        state = std::make_unique<ClientState>(
            address, ClientFiles{SetupDataFolder(home.filePath("data")), home.path()});
        dlg = std::make_unique<CmonitorDlg>(*state, services);
        dlg->OnInitDialog();
        dlg->show();
        ASSERT_TRUE(WaitUntil([&] { return dlg->startUpFinished(); }));
    }

    // Waits until the client's login request arrived and answers it.
    void LogIn(const Json::Value& reply = AcceptedLogin()) {
        ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("login") > 0; }));
        peer.Send(reply);
        ASSERT_TRUE(WaitUntil([&] { return state->session().loggedIn(); }))
            << "state " << state->session().connectionState() << " boxes " << boxes.size()
            << " exits " << exits.size() << " conns " << peer.connections() << " reqs "
            << peer.received().size();
    }

    // One tick of the 5-second reconnect timer, past the once-a-second guard.
    void ReconnectTick() {
        state->session().connection().ForgetLastAttempt();
        dlg->OnReconnectTimer();
    }

    // An alert as the server's "stock" message brings it.
    void AddAlert(const std::string& text) {
        Json::Value alert;
        ASSERT_TRUE(ParseJson(text, alert));
        state->session().OnStock(alert);
    }

    // An accepted login that names this version and update.
    void GiveUpdateNotice(const char* latest, const char* message, const char* address) {
        Json::Value reply = AcceptedLogin();
        reply["latestVer"] = latest;
        reply["updateMsg"] = message;
        reply["dl"] = address;
        state->session().OnLoginReply(reply);
    }

    QString Status() const;
    bool ConnectEnabled() const;

    QTemporaryDir home;
    TestPeer peer;
    std::unique_ptr<ClientState> state;  // outlives the window
    std::unique_ptr<CmonitorDlg> dlg;
    std::shared_ptr<RecordingSoundPlayer> sound;
    std::shared_ptr<RecordingUrlOpener> opener;
    std::shared_ptr<RecordingMarketWindows> market = std::make_shared<RecordingMarketWindows>();
    std::vector<BoxRequest> boxes;
    std::deque<BoxAnswer> answers;
    std::vector<int> exits;
    int saveIntervalMs = 30000;  // set before Start()
    // Where the save dialog "answers" (set before Start()); by default nowhere.
    std::function<QString(QWidget*, const QString&)> askSaveFile = [](QWidget*, const QString&) {
        return QString();
    };
};

}  // namespace tolvane::test
