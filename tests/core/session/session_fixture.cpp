/*
 * Gives each session test its own surroundings and lets gtest compare and print the recorded
 * signals. SetUp points the environment and QSettings into a temporary folder and fixes the date.
 * Start then builds the session and connects the recorders before it starts anything. LogIn and
 * SendAlerts drive the scripted peer and wait on the session or on the recorded vectors, so both
 * need Start first.
 */
#include "session_fixture.h"

#include "core/platform/clock.h"
#include "core/storage/data_folder.h"
#include "core/wire/json_text.h"
#include "core_state.h"

#include <QSettings>

namespace tolvane::test {

bool operator==(const LoginRefusal& a, const LoginRefusal& b) {
    return a.message == b.message && a.downloadAddress == b.downloadAddress;
}

void PrintTo(const LoginRefusal& r, std::ostream* os) {
    *os << "refused: \"" << r.message.toStdString() << "\", download \""
        << r.downloadAddress.toStdString() << '"';
}

bool operator==(const FilterSettings& a, const FilterSettings& b) {
    return a.notifyCnt == b.notifyCnt && a.market == b.market;
}

// gtest finds this by argument-dependent lookup and uses it when a comparison of recorded filters
// fails, instead of dumping the object's bytes.
void PrintTo(const FilterSettings& f, std::ostream* os) {
    *os << "notifyCnt \"" << f.notifyCnt << "\", market \"" << f.market << '"';
}

bool operator==(const SettingsReply& a, const SettingsReply& b) {
    return a.request == b.request && a.accepted == b.accepted && a.message == b.message;
}

void PrintTo(const SettingsReply& r, std::ostream* os) {
    *os << (r.request == SettingsRequest::Notify ? "setNotify " : "setFilter ")
        << (r.accepted ? "accepted" : "refused") << " \"" << r.message.toStdString() << '"';
}

void SessionTest::SetUp() {
    // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs without its folder.
    ASSERT_TRUE(home.isValid());
    // The client id and the catalogue cache go to this test's own folders.
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    // setPath affects only QSettings objects created afterwards, so both scopes are redirected
    // before a session exists.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, home.filePath("system"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.filePath("config"));
    data = SetupDataFolder(home.filePath("data"));
    ResetCoreState();
    // Tests name the day file by this date, so it must not depend on the day they run.
    SetTodayOverride(std::string("20261215"));
}

void SessionTest::TearDown() {
    // The connection ends with the session, so no worker hands it more.
    session.reset();
    ResetCoreState();
}

void SessionTest::Start(bool withPeer, quint16 port) {
    ServerAddress address;
    address.host = "127.0.0.1";
    // A given port wins even when withPeer is true. Without a port or a peer, the address is a
    // closed port.
    address.port = port != 0 ? port : withPeer ? peer.port() : ClosedLoopbackPort();
    session = std::make_unique<ClientSession>(
        address, dayFolder.isEmpty() ? home.path() : dayFolder, data.cfgFile, pacing);
    ClientSession* s = session.get();
    // These lambdas write into vectors declared after session, which would be destroyed before it.
    // The reset in TearDown ends the session while they still exist.
    QObject::connect(s, &ClientSession::statusChanged,
                     [this](const QString& text) { statuses.push_back(text); });
    QObject::connect(s, &ClientSession::connectEnabledChanged,
                     [this](bool enabled) { connectEnabledChanges.push_back(enabled); });
    QObject::connect(s, &ClientSession::updateOffered, [this](bool forced) {
        updatesOffered.push_back(forced);
        onUpdateOffered(forced);
    });
    QObject::connect(s, &ClientSession::loginRefused,
                     [this](const QString& message, const QString& downloadAddress) {
                         loginRefusals.push_back({message, downloadAddress});
                     });
    // The signal carries no values, so the filter is copied at each change.
    QObject::connect(s, &ClientSession::filterChanged, [this, s] {
        filters.push_back({s->filter().notifyCnt, s->filter().market});
    });
    QObject::connect(s, &ClientSession::catalogueChanged, [this] { ++cataloguesChanged; });
    QObject::connect(s, &ClientSession::alertAdded,
                     [this](bool firstCategory) { alertsAdded.push_back(firstCategory); });
    QObject::connect(s, &ClientSession::alertsReset, [this] { ++alertsResets; });
    QObject::connect(s, &ClientSession::settingsReplied,
                     [this](SettingsRequest request, bool accepted, const QString& message) {
                         settingsReplies.push_back({request, accepted, message});
                     });
    // The recorders are connected by now, so signals given during these three calls are recorded
    // too.
    session->Start();
    session->LoadDayAlerts(saveIntervalMs);
    session->Connect();
}

void SessionTest::LogIn(const Json::Value& reply) {
    ASSERT_TRUE(WaitUntil([&] { return peer.CountRequests("login") > 0; }));
    peer.Send(reply);
    ASSERT_TRUE(WaitUntil([&] { return session->loggedIn(); }))
        << "state " << session->connectionState() << " status " << Status().toStdString()
        << " conns " << peer.connections() << " reqs " << peer.received().size();
}

void SessionTest::SendAlerts(const std::vector<Json::Value>& alerts) {
    // Taken before sending: with 3 alerts recorded and 2 sent, the wait is for exactly 5.
    const std::size_t expected = alertsAdded.size() + alerts.size();
    peer.Send(alerts);
    ASSERT_TRUE(WaitUntil([&] { return alertsAdded.size() == expected; }))
        << alertsAdded.size() << " of " << expected;
}

}  // namespace tolvane::test
