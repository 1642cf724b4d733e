#pragma once
// A client session without a window, against a scripted peer: it runs what
// the program's start runs and records every signal the session gives its
// observers, so tests see what a window would be told.
#include "core/session/client_session.h"
#include "core/storage/data_folder.h"
#include "test_peer.h"
#include "wait.h"

#include <gtest/gtest.h>
#include <json/value.h>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace tolvane::test {

// What loginRefused carried.
struct LoginRefusal {
    QString message;
    QString downloadAddress;
};
bool operator==(const LoginRefusal& a, const LoginRefusal& b);
void PrintTo(const LoginRefusal& r, std::ostream* os);

// What filter() held at each filterChanged.
struct FilterSettings {
    std::string notifyCnt;
    std::string market;
};
bool operator==(const FilterSettings& a, const FilterSettings& b);
void PrintTo(const FilterSettings& f, std::ostream* os);

// What settingsReplied carried.
struct SettingsReply {
    SettingsRequest request;
    bool accepted;
    QString message;
};
bool operator==(const SettingsReply& a, const SettingsReply& b);
void PrintTo(const SettingsReply& r, std::ostream* os);

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the session against the peer (or a closed port, or the given
    // port) and starts it as the program does: Start(), the day's alerts,
    // the first connect.
    void Start(bool withPeer = true, quint16 port = 0);

    // Waits until the client's login request arrived and answers it.
    void LogIn(const Json::Value& reply = AcceptedLogin());

    // Alerts as the server's "stock" messages bring them, all in one write;
    // returns once the session has taken every one.
    void SendAlerts(const std::vector<Json::Value>& alerts);

    QString Status() const { return session->status(); }
    bool ConnectEnabled() const { return session->connectEnabled(); }

    QTemporaryDir home;
    DataFolderPaths data;  // the data folder's files, under home
    TestPeer peer;
    std::unique_ptr<ClientSession> session;
    int saveIntervalMs = kDaySaveIntervalMs;  // set before Start()
    // Set before Start(). A reconnect need not wait for the next second.
    ConnectPacing pacing{kReconnectPeriodMs, false};
    QString dayFolder;  // the day files' ("" = home), before Start()
    // What the observer does when an update is offered, as the window's
    // question would (set before Start()); by default the user declines.
    std::function<void(bool forced)> onUpdateOffered = [](bool) {};

    // The session's signals, in the order each kind came.
    std::vector<QString> statuses;
    std::vector<bool> connectEnabledChanges;
    std::vector<bool> updatesOffered;  // forced or not
    std::vector<LoginRefusal> loginRefusals;
    std::vector<FilterSettings> filters;
    int cataloguesChanged = 0;
    std::vector<bool> alertsAdded;  // whether each was of the first category
    int alertsResets = 0;
    std::vector<SettingsReply> settingsReplies;
};

}  // namespace tolvane::test
