// The whole server over 127.0.0.1: a client logs in with a real client frame,
// reads the replies by hand, gets alerts and keep-alives, changes its
// settings, hears "bye" when the server stops, and is sent to the help page
// the server serves.
#include "alert_kinds.h"
#include "alert_server.h"
#include "core/wire/json_text.h"
#include "core/wire/message_frame.h"
#include "http_test_client.h"
#include "market_board.h"
#include "server_fixture.h"
#include "wait.h"
#include "wire_test_client.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <map>
#include <set>
#include <string>

namespace tolvane::test {
namespace {

using namespace tolvane::server;

class LoopbackTest : public ServerFixture {
protected:
    // Logs client in; the "url" of the accepted login.
    std::string LoginUrl(WireTestClient& client) {
        // The texts in brackets take the place of a URL, so a failed connection shows up as a
        // readable mismatch in the caller's comparison.
        if (!client.Connect(m_server->port()) || !client.Send(Login())) return "(not connected)";
        Json::Value reply;
        if (!client.NextOfType("login", reply)) return "(no reply)";
        EXPECT_EQ(MemberText(reply, "success"), "1");
        return MemberText(reply, "url");
    }
};

TEST_F(LoopbackTest, LoginAlertsKeepAliveAndBye) {
    AlertServer& server = StartServer();
    ASSERT_NE(server.port(), 0);
    EXPECT_TRUE(Logged("listening on 127.0.0.1:" + std::to_string(server.port())));

    WireTestClient client;
    ASSERT_TRUE(client.Connect(server.port()));
    ASSERT_TRUE(client.Send(Login()));
    Json::Value reply;
    // Next and not NextOfType: the login reply has to be the very first message, ahead of alerts
    // and pings.
    ASSERT_TRUE(client.Next(reply));
    EXPECT_EQ(MemberText(reply, "type"), "login");
    EXPECT_EQ(MemberText(reply, "success"), "1");
    EXPECT_EQ(MemberText(reply, "trading"), "1");
    // This and the count of 10 are what a client gets that has no stored settings; the corrupt
    // state file test expects the same two values.
    EXPECT_EQ(MemberText(reply, "market"), "15");
    EXPECT_EQ(MemberText(reply, "notifyCnt"), "10");

    std::map<std::string, int> perStock;
    for (int i = 0; i < 5; ++i) {
        Json::Value alert;
        ASSERT_TRUE(client.NextOfType("stock", alert)) << i;
        // Prices and counts travel as text too, so every one of these members must be a JSON
        // string.
        for (const char* key :
             {"co", "na", "ti", "tp", "ra", "in", "no", "op", "cl", "hi", "lo", "av", "ct"}) {
            EXPECT_TRUE(alert[key].isString()) << key;
        }
        EXPECT_EQ(MemberText(alert, "ti"), "10:00:00");  // the server's clock
        EXPECT_NE(BoardOfCode(MemberText(alert, "co")), Board::kOther);
        // Counted before it is compared, so a fourth alert for one stock among these five fails.
        EXPECT_LE(++perStock[MemberText(alert, "co")], 3);
    }
    Json::Value ping;
    ASSERT_TRUE(client.NextOfType("ping", ping));

    StopServer();
    Json::Value bye;
    // The goodbye is read after the server has stopped: it was sent before the connection closed
    // and still waits on the client's side.
    ASSERT_TRUE(client.NextOfType("bye", bye));
    EXPECT_TRUE(client.WaitClosed());
    // Checked last so that it covers every frame received since the login.
    EXPECT_FALSE(client.frameError());
    EXPECT_TRUE(Logged("#1 connect 127.0.0.1:"));
    EXPECT_TRUE(Logged("#1 login accepted id=1A2B3C4D ver=217"));
    EXPECT_TRUE(Logged("#1 bye"));
    EXPECT_TRUE(Logged("#1 disconnect"));
}

// Follows one client's choices all the way: they are accepted over the wire, they filter the
// alerts that follow, and a second server reads them back from the state file.
TEST_F(LoopbackTest, SettingsOverTheWireShapeTheAlertsAndSurviveARestart) {
    StartServer();
    WireTestClient client;
    ASSERT_TRUE(client.Connect(m_server->port()));
    ASSERT_TRUE(client.Send(Login()));
    Json::Value reply;
    ASSERT_TRUE(client.NextOfType("login", reply));

    // The catalogue is large enough to travel compressed.
    ASSERT_TRUE(client.Send(Message({{"type", "alarms"}})));
    ASSERT_TRUE(client.NextOfType("alarms", reply));
    // Tells about the message read last, so it has to be asked before the next one is read.
    EXPECT_TRUE(client.lastCompressed());
    EXPECT_EQ(reply["arrAlarms"], BuildCatalogueJson());
    // No reply is awaited for this one; the log line checked further down shows that it arrived.
    ASSERT_TRUE(client.Send(Message({{"type", "alarmsAck"}})));

    const char* chosen = "<1><2><11><12><31><32>";
    ASSERT_TRUE(client.Send(Message({{"type", "setNotify"}, {"notifys", chosen}})));
    ASSERT_TRUE(client.NextOfType("setNotify", reply));
    EXPECT_EQ(MemberText(reply, "ret"), "0");
    EXPECT_FALSE(client.lastCompressed());  // small messages go plain
    ASSERT_TRUE(
        client.Send(Message({{"type", "setFilter"}, {"market", "10"}, {"notifyCnt", "1"}})));
    ASSERT_TRUE(client.NextOfType("setFilter", reply));
    EXPECT_EQ(MemberText(reply, "ret"), "0");
    // A market of 0 is refused with ret 1 and a reason. The settings accepted just before must
    // survive the refusal: the login after the restart still reports market 10.
    ASSERT_TRUE(client.Send(Message({{"type", "setFilter"}, {"market", "0"}, {"notifyCnt", "1"}})));
    ASSERT_TRUE(client.NextOfType("setFilter", reply));
    EXPECT_EQ(MemberText(reply, "ret"), "1");
    EXPECT_FALSE(MemberText(reply, "errMsg").empty());
    EXPECT_TRUE(WaitUntil([&] { return Logged("catalogue acknowledged"); }));

    // Alerts carry the name of their kind and not its id, so the choice is checked by name. This
    // set and the ids in chosen have to be changed together.
    const std::set<std::string> names = {
        FindAlertKind(kRapidRise)->name,   FindAlertKind(kRapidFall)->name,
        FindAlertKind(kBigBuyOrder)->name, FindAlertKind(kBigSellOrder)->name,
        FindAlertKind(kDayHigh)->name,     FindAlertKind(kDayLow)->name};
    std::set<std::string> codes;
    for (int i = 0; i < 6; ++i) {
        Json::Value alert;
        // Six kinds, two boards and one alert per stock leave far fewer alerts than the defaults,
        // hence the longer wait.
        ASSERT_TRUE(client.NextOfType("stock", alert, 15000)) << i;
        EXPECT_EQ(names.count(MemberText(alert, "tp")), 1u) << MemberText(alert, "tp");
        const Board board = BoardOfCode(MemberText(alert, "co"));
        // The accepted market value of 10 lets through these two boards and no others.
        EXPECT_TRUE(board == Board::kShenzhenMain || board == Board::kChiNext)
            << MemberText(alert, "co");
        // With notifyCnt at 1 a stock may be alerted once only. insert reports false for a code
        // already in the set, which is how a second alert is caught.
        EXPECT_TRUE(codes.insert(MemberText(alert, "co")).second) << "cap of 1 exceeded";
    }
    StopServer();

    // A new server on the same state file knows the client's choices.
    StartServer();
    WireTestClient again;
    ASSERT_TRUE(again.Connect(m_server->port()));
    // The settings were stored under the id in capitals. Logging in with small letters must find
    // the same client.
    ASSERT_TRUE(again.Send(Login("1a2b3c4d")));
    ASSERT_TRUE(again.NextOfType("login", reply));
    // The list comes back character for character as it was sent.
    EXPECT_EQ(MemberText(reply, "notifys"), chosen);
    EXPECT_EQ(MemberText(reply, "market"), "10");
    EXPECT_EQ(MemberText(reply, "notifyCnt"), "1");
    StopServer();
}

// A refusal is still a full login reply, with a reason and a dl member, and it must reach the
// client before the server closes the connection.
TEST_F(LoopbackTest, RefusedLoginIsAnsweredThenClosed) {
    StartServer();
    WireTestClient client;
    ASSERT_TRUE(client.Connect(m_server->port()));
    ASSERT_TRUE(client.Send(Login("not-an-id")));
    Json::Value reply;
    ASSERT_TRUE(client.Next(reply));
    EXPECT_EQ(MemberText(reply, "success"), "-1");
    EXPECT_FALSE(MemberText(reply, "errMsg").empty());
    EXPECT_FALSE(MemberText(reply, "dl").empty());
    EXPECT_TRUE(client.WaitClosed());
    EXPECT_TRUE(Logged("#1 login refused"));
    StopServer();
}

TEST_F(LoopbackTest, ABadLengthDropsThatClientOnly) {
    StartServer();
    WireTestClient good;
    ASSERT_TRUE(good.Connect(m_server->port()));
    ASSERT_TRUE(good.Send(Login()));
    Json::Value reply;
    ASSERT_TRUE(good.NextOfType("login", reply));

    WireTestClient bad;
    ASSERT_TRUE(bad.Connect(m_server->port()));
    // Low byte first: 0x88 + 0x13 * 256 = 136 + 4864 = 5000. Written as a list of characters
    // because a plain string literal would end at the first zero byte.
    const std::string header = {'\x88', '\x13', '\0', '\0'};  // 5000 > 2044
    // Only 64 of the 5000 announced bytes follow, so the server has to decide on the length alone
    // and not wait for the rest.
    ASSERT_TRUE(bad.SendRaw(header + std::string(64, 'x')));
    EXPECT_TRUE(bad.WaitClosed());
    EXPECT_TRUE(Logged("#2 dropped: bad frame length"));

    Json::Value alert;
    EXPECT_TRUE(good.NextOfType("stock", alert));
    EXPECT_TRUE(good.connected());
    // Waited for, since the server may take a moment to remove the dropped connection from its
    // count.
    EXPECT_TRUE(WaitUntil([&] { return m_server->connectionCount() == 1; }));
    StopServer();
}

TEST_F(LoopbackTest, DeeplyNestedRequestsAreIgnoredAndTheServerStaysUp) {
    // JsonCpp refuses more than 1,000 levels by throwing; one such frame must
    // neither end the server nor that client's connection.
    StartServer();
    struct Case {
        int depth;  // arrays inside the login object
        bool accepted;
    } cases[] = {{999, true}, {1000, false}, {1001, false}, {10000, false}};
    // The login object is a level itself: 999 arrays inside it make exactly 1,000 levels and pass,
    // 1000 arrays make 1,001 and are refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        WireTestClient client;
        ASSERT_TRUE(client.Connect(m_server->port()));
        // The brackets balance, so the text is valid JSON at every depth and only the nesting can
        // be the reason for a refusal.
        const std::string nested =
            "{\"type\":\"login\",\"id\":\"1A2B3C4D\",\"ver\":\"217\","
            "\"win\":\"x\",\"x\":" +
            std::string(c.depth, '[') + std::string(c.depth, ']') + "}\n";
        std::string frame;
        ASSERT_TRUE(EncodeClientFrame(nested, frame));
        ASSERT_TRUE(client.SendRaw(frame));
        if (!c.accepted) {
            // Ignored: the same connection still logs in afterwards.
            ASSERT_TRUE(client.Send(Login()));
        }
        Json::Value reply;
        ASSERT_TRUE(client.NextOfType("login", reply));
        // In the refused cases this answers the second, plain login, which shows that the
        // connection outlived the bad frame.
        EXPECT_EQ(MemberText(reply, "success"), "1");
        EXPECT_TRUE(client.connected());
    }
    EXPECT_TRUE(Logged("ignored a frame that is not a JSON object"));
    StopServer();
}

TEST_F(LoopbackTest, ACorruptStateFileStillServesDefaults) {
    {
        // The inner block matters: the destructor of QFile flushes and closes the file before the
        // server reads it. The text breaks off inside the entry of the very id that logs in below,
        // so a half-read entry could show in the reply.
        QFile file(m_options.statePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"clients\":{\"1A2B3C4D\":{\"mar");
    }
    StartServer();
    EXPECT_TRUE(Logged("unreadable"));
    WireTestClient client;
    ASSERT_TRUE(client.Connect(m_server->port()));
    ASSERT_TRUE(client.Send(Login()));
    Json::Value reply;
    ASSERT_TRUE(client.NextOfType("login", reply));
    EXPECT_EQ(MemberText(reply, "success"), "1");
    EXPECT_EQ(MemberText(reply, "market"), "15");
    EXPECT_EQ(MemberText(reply, "notifyCnt"), "10");
    // The unreadable file is kept under another name, not thrown away.
    EXPECT_TRUE(QFile::exists(m_options.statePath + ".corrupt"));
    StopServer();
}

TEST_F(LoopbackTest, LoginsPointAtTheHelpPageTheServerServes) {
    AlertServer& server = StartServer();
    ASSERT_NE(server.helpPort(), 0);
    EXPECT_NE(server.helpPort(), server.port());
    const std::string url = "http://127.0.0.1:" + std::to_string(server.helpPort()) + "/help";
    // LineOf gives the position of a log line, which lets the test check that the help page is
    // announced after the alert port.
    const int listening = LineOf("listening on 127.0.0.1:" + std::to_string(server.port()));
    const int help = LineOf("help page on " + url);
    ASSERT_GE(listening, 0);
    EXPECT_GT(help, listening);

    WireTestClient accepted;
    EXPECT_EQ(LoginUrl(accepted), url);
    WireTestClient refused;
    ASSERT_TRUE(refused.Connect(server.port()));
    ASSERT_TRUE(refused.Send(Login("not-an-id")));
    Json::Value reply;
    ASSERT_TRUE(refused.NextOfType("login", reply));
    // A refused client is told the help address as well.
    EXPECT_EQ(MemberText(reply, "url"), url);

    // The address works.
    std::string bytes;
    // Exchange succeeds only if the server closes the connection, so this also checks that the
    // page is served without keeping the connection open, though the request does not ask for
    // that.
    ASSERT_TRUE(Exchange(
        server.helpPort(),
        "GET /help HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.helpPort()) + "\r\n\r\n",
        bytes));
    HttpReply page;
    ASSERT_TRUE(ParseHttpReply(bytes, page));
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("<title>Tolvane 演示帮助</title>"), std::string::npos);

    // Stopping ends the help page too.
    const int before = m_stoppedCount;
    // Stop is called directly and not through StopServer, because the server object is still
    // needed to ask for its help port afterwards. Stopping finishes later, when the count goes up.
    server.Stop();
    EXPECT_TRUE(WaitUntil([&] { return m_stoppedCount > before; }));
    EXPECT_EQ(server.helpPort(), 0);
    m_server.reset();
}

// The order of precedence: a URL given by the user wins even while the page is served, then comes
// the served page, then the default. With the port taken and a URL given, helpPort() is 0 and
// clients still hear the given URL.
TEST_F(LoopbackTest, HelpPageOptionsDecideTheLoginUrl) {
    // Has to outlive the table below, which keeps pointers into it.
    const std::string fallback = ServerOptions().url;
    QTcpServer holder;  // keeps a port taken
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    const struct {
        const char* what;
        bool urlGiven;
        bool helpPage;
        bool portTaken;
        bool served;
        const char* url;  // nullptr: the served page's
    } cases[] = {
        {"served", false, true, false, true, nullptr},
        {"--url wins", true, true, false, true, "https://help.example/x"},
        {"--no-help-page", false, false, false, false, fallback.c_str()},
        {"--no-help-page and --url", true, false, false, false, "https://help.example/x"},
        {"help port taken", false, true, true, false, fallback.c_str()},
        {"help port taken and --url", true, true, true, false, "https://help.example/x"},
    };
    // Each case starts again from this copy; otherwise a URL or a taken port would carry over into
    // the next.
    const ServerOptions base = m_options;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Logged searches all lines kept so far, so a line from the case before could satisfy or
        // spoil the checks.
        m_lines.clear();
        m_options = base;
        if (c.urlGiven) {
            m_options.url = "https://help.example/x";
            m_options.urlGiven = true;
        }
        m_options.helpPage = c.helpPage;
        if (c.portTaken) m_options.helpPort = holder.serverPort();
        AlertServer& server = StartServer();
        EXPECT_EQ(server.helpPort() != 0, c.served);
        // Compared with the flag, so the line must be absent when the page is not served, not just
        // present when it is.
        EXPECT_EQ(Logged("help page on http://127.0.0.1:"), c.served);
        EXPECT_EQ(Logged("help page not served: cannot listen on port " +
                         std::to_string(holder.serverPort())),
                  c.portTaken);
        // Built after the start, since the help port is known only then.
        const std::string expected =
            c.url != nullptr ? c.url
                             : "http://127.0.0.1:" + std::to_string(server.helpPort()) + "/help";
        EXPECT_EQ(server.loginUrl(), expected);
        WireTestClient client;
        EXPECT_EQ(LoginUrl(client), expected);
        if (c.portTaken) {
            // Without its help page the server still pushes alerts.
            Json::Value alert;
            EXPECT_TRUE(client.NextOfType("stock", alert));
        }
        StopServer();
    }
}

TEST_F(LoopbackTest, ListeningElsewhereServesTheAlertsAndTheHelpPageThereOnly) {
    // 127.0.0.3 stands for the address of a home network: another address
    // of this machine than the one clients use by default.
    m_options.listen = "127.0.0.3";
    AlertServer& server = StartServer();
    EXPECT_TRUE(Logged("listening on 127.0.0.3:" + std::to_string(server.port())));
    EXPECT_TRUE(Logged("help page on http://127.0.0.3:"));

    WireTestClient there;
    ASSERT_TRUE(there.Connect(server.port(), "127.0.0.3"));
    ASSERT_TRUE(there.Send(Login()));
    Json::Value reply;
    ASSERT_TRUE(there.NextOfType("login", reply));
    EXPECT_EQ(MemberText(reply, "url"),
              "http://127.0.0.3:" + std::to_string(server.helpPort()) + "/help");

    QTcpSocket elsewhere;
    elsewhere.connectToHost(QHostAddress::LocalHost, server.port());
    // The system completes a connection to a listening socket by itself, without the server's
    // event loop, so a failure here means that nobody listens on that address, not that this
    // blocking wait holds the server up.
    EXPECT_FALSE(elsewhere.waitForConnected(2000));
    StopServer();
}

TEST_F(LoopbackTest, StoppingWithoutClientsStillFinishes) {
    StartServer();
    StopServer();
    // Exactly one stop is reported, even with no client whose closing could trigger it.
    EXPECT_EQ(m_stoppedCount, 1);
    EXPECT_TRUE(Logged("stopping: bye to 0 clients"));
}

}  // namespace
}  // namespace tolvane::test
