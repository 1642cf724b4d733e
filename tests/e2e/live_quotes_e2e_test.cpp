// The real server on live quotes from a local endpoint in the public format,
// the way a trader runs it, and the real client: a stock that rises 3 %
// within a minute and one that falls as fast reach the client's day file;
// a flat and a suspended stock do not. Then the recording of that session,
// replayed by the real server, gives the client the same alerts.
#include "e2e_fixture.h"

#include "core/storage/day_alerts_file.h"
#include "core/wire/json_text.h"
#include "quote_endpoint.h"
#include "test_peer.h"
#include "wait.h"

#include <QFile>

#include <set>
#include <string>

namespace tolvane::test {
namespace {

// "code kind time note" of every alert in the client's day file.
std::multiset<std::string> QuoteSessionAlerts(const QString& workDir) {
    std::multiset<std::string> alerts;
    for (std::string_view line : CompleteLines(ReadDayAlerts("20261215", workDir + "/dat"))) {
        Json::Value alert;
        if (!ParseJson(std::string(line), alert)) continue;
        alerts.insert(MemberText(alert, "co") + " " + MemberText(alert, "tp") + " " +
                      MemberText(alert, "ti") + " " + MemberText(alert, "in"));
    }
    return alerts;
}

class LiveQuotesEndToEndTest : public EndToEndTest {
protected:
    // Runs the client against the server until done(), then closes it
    // (answering its question) and returns its day's alerts.
    std::multiset<std::string> RunClient(const std::function<bool()>& done) {
        auto client =
            StartClient({"--server", QStringLiteral("127.0.0.1:%1").arg(serverPort())}, "yes");
        EXPECT_TRUE(WaitForServerLog(QStringLiteral("login accepted")))
            << ServerLog().toStdString();
        EXPECT_TRUE(WaitUntil(done, 60000)) << ServerLog().toStdString();
        RunEventsFor(1000);
        EXPECT_TRUE(CloseClientWindow());
        EXPECT_TRUE(client->waitForFinished(15000));
        return QuoteSessionAlerts(workDir);
    }
};

TEST_F(LiveQuotesEndToEndTest, RisesAndFallsReachTheClientAndAReplayGivesTheSame) {
    QuoteEndpoint endpoint;
    ASSERT_TRUE(endpoint.Listen());
    // The market moves only once the client is logged in, so that it sees
    // every alert of the session.
    bool moving = false;
    int base = 0;
    endpoint.setBeforeAnswer([&](int request) {
        if (!moving) base = request + 1;
        for (const EndpointStock& stock : MovingSession(moving ? request - base : 0)) {
            endpoint.Set(stock);
        }
    });
    for (const EndpointStock& stock : MovingSession(0)) endpoint.Set(stock);
    const QString universe = root.filePath("universe.txt");
    QFile file(universe);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# the four stocks of the session\n600000\n000001\n600036\n600010\n");
    file.close();
    const QString recording = root.filePath("session.quotes");
    ASSERT_TRUE(
        StartServer({"--source", "live", "--quote-url", endpoint.baseUrl(), "--universe", universe,
                     "--trading", "on", "--poll-ms", "500", "--record", recording}));
    const std::multiset<std::string> live = RunClient([&] {
        if (!moving && ServerLog().contains("login accepted")) moving = true;
        return moving && endpoint.requestCount() > base + 32;
    });
    StopServer();

    std::set<std::string> kinds;
    for (const std::string& alert : live) {
        const std::string code = alert.substr(0, 6);
        EXPECT_TRUE(code == "600000" || code == "000001") << alert;
        kinds.insert(alert.substr(0, alert.find(' ', 7)));
    }
    EXPECT_TRUE(kinds.count("600000 快速拉升") || kinds.count("600000 创当日新高"))
        << ServerLog().toStdString();
    EXPECT_TRUE(kinds.count("000001 快速跳水")) << ServerLog().toStdString();

    // The same session from its recording, at twice its pace, to a fresh day
    // file: the same alerts.
    ASSERT_TRUE(QFile::remove(workDir + "/dat/20261215"));
    ASSERT_TRUE(StartServer({"--source", "replay", recording, "--replay-speed", "2"}));
    const std::multiset<std::string> replayed =
        RunClient([&] { return ServerLog().contains("quotes: replay done"); });
    // Every alert the client kept from the live session comes again from its
    // recording (the server's own alerts, live and replayed, are compared
    // one for one by the server's tests).
    for (const std::string& alert : live)
        EXPECT_EQ(replayed.count(alert), live.count(alert)) << alert;
    std::set<std::string> replayedKinds;
    for (const std::string& alert : replayed)
        replayedKinds.insert(alert.substr(0, alert.find(' ', 7)));
    EXPECT_TRUE(replayedKinds.count("000001 快速跳水"));
}

}  // namespace
}  // namespace tolvane::test
