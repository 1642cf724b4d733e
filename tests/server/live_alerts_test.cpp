// The whole server on live quotes from a local endpoint: a stock that rises
// 3 % within a minute and one that falls as fast are alerted to a logged-in
// client with the quotes' own times, a flat and a suspended stock are not;
// a recording of that session replayed gives the same alerts.
#include "alert_server.h"
#include "core/wire/json_text.h"
#include "quote_endpoint.h"
#include "server_fixture.h"
#include "wait.h"
#include "wire_test_client.h"

#include <gtest/gtest.h>
#include <QFile>

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace tolvane::test {
namespace {

using namespace tolvane::server;

// What identifies an alert: stock, kind, time, note.
using AlertKey = std::tuple<std::string, std::string, std::string, std::string>;

class LiveAlertsTest : public ServerFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(endpoint.Listen());
        endpoint.setBeforeAnswer([this](int request) {
            for (const EndpointStock& stock : MovingSession(request)) endpoint.Set(stock);
        });
        const QString universe = m_dir.filePath("universe.txt");
        QFile file(universe);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (const char* code : kMovingSessionCodes) file.write(QByteArray(code) + "\n");
        file.close();
        m_options.source = QuoteSourceKind::kLive;
        m_options.quoteUrl = endpoint.baseUrl();
        m_options.universePath = universe;
        m_options.trading = TradingMode::kOn;
        m_options.pollMs = 200;
    }

    // Collects the alerts a logged-in client is sent until done() and a
    // moment after (the last poll's alerts are on their way).
    std::vector<AlertKey> Collect(WireTestClient& client, const std::function<bool()>& done) {
        std::vector<AlertKey> alerts;
        auto drain = [&] {
            Json::Value message;
            while (client.Next(message, 0)) {
                if (MemberText(message, "type") != "stock") continue;
                alerts.emplace_back(MemberText(message, "co"), MemberText(message, "tp"),
                                    MemberText(message, "ti"), MemberText(message, "in"));
            }
        };
        EXPECT_TRUE(WaitUntil(
            [&] {
                drain();
                return done();
            },
            30000));
        RunEventsFor(500);
        drain();
        return alerts;
    }

    bool LogIn(WireTestClient& client) {
        Json::Value reply;
        return client.Connect(m_server->port()) && client.Send(Login()) &&
               client.NextOfType("login", reply) && MemberText(reply, "success") == "1";
    }

    QuoteEndpoint endpoint;
};

TEST_F(LiveAlertsTest, RisesAndFallsAreAlertedFlatAndSuspendedStocksAreNotAndAReplayAgrees) {
    const QString recording = m_dir.filePath("session.quotes");
    m_options.recordPath = recording;
    StartServer();
    WireTestClient client;
    ASSERT_TRUE(LogIn(client));
    const std::vector<AlertKey> live =
        Collect(client, [&] { return endpoint.requestCount() > 32; });
    StopServer();

    std::set<std::string> risers, fallers, others;
    for (const auto& [code, kind, time, note] : live) {
        EXPECT_GE(time, "10:00:00") << code << kind;
        EXPECT_LE(time, "10:01:30") << code << kind;
        if (code == "600000" && (kind == "快速拉升" || kind == "创当日新高")) risers.insert(kind);
        if (code == "000001" && kind == "快速跳水") fallers.insert(kind);
        if (code == "600036" || code == "600010") others.insert(code + " " + kind);
    }
    EXPECT_FALSE(risers.empty());
    EXPECT_FALSE(fallers.empty());
    EXPECT_TRUE(others.empty()) << *others.begin();
    EXPECT_TRUE(Logged("quotes: recording to " + recording.toStdString()));

    // The recording, replayed, raises the same alerts.
    m_lines.clear();
    m_options.source = QuoteSourceKind::kReplay;
    m_options.replayPath = recording;
    m_options.recordPath.clear();
    m_options.universePath.clear();
    // At its own pace: the first alerts come seconds after the start, when
    // the client below has long logged in.
    m_options.replaySpeed = 1;
    StartServer();
    WireTestClient second;
    ASSERT_TRUE(LogIn(second));
    const std::vector<AlertKey> replayed =
        Collect(second, [&] { return Logged("quotes: replay done"); });
    EXPECT_EQ(replayed, live);
}

TEST_F(LiveAlertsTest, AnUnreadableUniverseOrRecordingStopsTheStartWithTheReason) {
    struct Case {
        QuoteSourceKind source;
        const char* file;
        QByteArray content;
        const char* said;
    };
    const Case cases[] = {
        {QuoteSourceKind::kLive, "bad-universe.txt", "600000\nnot a code\n", "line 2"},
        {QuoteSourceKind::kReplay, "bad.quotes", "something else\n", "not a quote recording"},
    };
    for (const Case& c : cases) {
        const QString path = m_dir.filePath(c.file);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        ServerOptions options = m_options;
        options.port = 0;
        options.helpPage = false;
        options.statePath = m_dir.filePath("state.json");
        options.source = c.source;
        if (c.source == QuoteSourceKind::kLive) options.universePath = path;
        options.replayPath = path;
        AlertServer server(options, m_log);
        QString error;
        EXPECT_FALSE(server.Start(&error)) << c.file;
        EXPECT_TRUE(error.contains(c.said)) << error.toStdString();
    }
}

}  // namespace
}  // namespace tolvane::test
