#pragma once
// A main window wired to a scripted peer, recording sounds, addresses opened,
// message boxes and process exits instead of making them.
#include "box_recorder.h"
#include "core/client/client_state.h"
#include "core/connection/connection_state.h"
#include "core/platform/clock.h"
#include "core/wire/json_text.h"
#include "gui/alerts/alarm_list.h"
#include "gui/main/monitor_dlg.h"
#include "gui/platform/message_box.h"
#include "process_state.h"
#include "recording_market_windows.h"
#include "recording_services.h"
#include "test_peer.h"
#include "wait.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>

#include <deque>
#include <memory>
#include <string>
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
        // After the window's own observer: an alert counted here is shown.
        QObject::connect(&state->session(), &ClientSession::alertAdded, dlg.get(),
                         [this] { ++alertsAdded; });
        startUpFinished = false;
        QObject::connect(dlg.get(), &CmonitorDlg::startUpFinished,
                         [this] { startUpFinished = true; });
        dlg->OnInitDialog();
        dlg->show();
        ASSERT_TRUE(WaitUntil([&] { return startUpFinished; }));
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

    // Alerts as the server's "stock" messages bring them (each text a JSON
    // object), all in one write; returns once the window has shown them.
    void SendAlerts(const std::vector<std::string>& texts);
    void SendAlert(const std::string& text) { SendAlerts({text}); }

    // An accepted login on the current connection that names this version
    // and update; returns once the session has taken it.
    void GiveUpdateNotice(const char* latest, const char* message, const char* address);

    // The window's parts, found as a user finds them: controls by their id,
    // popups and the alert list by their class.
    QPushButton* Button(int id) const;
    QCheckBox* CheckBox(int id) const;
    QSlider* Slider(int id) const;
    QLabel* Label(int id) const;
    template <typename T>
    T* Child() const {
        return dlg->findChild<T*>();
    }
    CAlarmList& List() const { return *Child<CAlarmList>(); }

    // Clicks "更多↓" and picks the menu's entry with this text, as a click does.
    void ChooseMore(const QString& text);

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
    int alertsAdded = 0;  // the session's alertAdded, after the window's own
    bool startUpFinished = false;
    int saveIntervalMs = 30000;  // set before Start()
    // Where the save dialog "answers" (set before Start()); by default nowhere.
    std::function<QString(QWidget*, const QString&)> askSaveFile = [](QWidget*, const QString&) {
        return QString();
    };
};

}  // namespace tolvane::test
