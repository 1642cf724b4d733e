// The help page server over 127.0.0.1 with real sockets: answers, closes,
// and copes with many clients, clients that leave early and clients that
// send nothing.
#include "help_http_server.h"
#include "help_page.h"
#include "http_test_client.h"
#include "wait.h"

#include <gtest/gtest.h>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <string>
#include <vector>

namespace tolvane::test {
namespace {

using namespace tolvane::server;

// Runs HelpHttpServer on a loopback port and talks to it through real sockets. The fixture's Start
// brings the server up on a free port and Connect opens a client that has sent nothing. Tests that
// need one plain request use Exchange, and the others hold their sockets themselves to control
// when bytes are sent and when the connection ends. The two sides notice connects and closes at
// different moments, so most checks on connection state go through WaitUntil and are not made at
// once.
constexpr const char* kGetHelp = "GET /help HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// Holds the page and the server for one test. Each test calls Start itself, because one needs a
// shorter timeout and the last builds a server of its own.
class HelpHttpServerTest : public ::testing::Test {
protected:
    // Port 0 lets the system pick a free port, so runs do not collide; the real one is read from
    // port(). A failed listen is reported with EXPECT because GoogleTest's ASSERT macros cannot be
    // used in a function that returns a value.
    HelpHttpServer& Start(int headTimeoutMs = HelpHttpServer::kHeadTimeoutMs) {
        server = std::make_unique<HelpHttpServer>(page, headTimeoutMs);
        QString error;
        EXPECT_TRUE(server->Listen(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
        return *server;
    }

    // A client connected to the server, nothing sent yet.
    std::unique_ptr<QTcpSocket> Connect() {
        // Returns once the client side is connected. The server may not have counted the
        // connection yet, so tests that depend on the count wait for it separately.
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, server->port());
        EXPECT_TRUE(WaitUntil([&] { return socket->state() == QAbstractSocket::ConnectedState; }));
        return socket;
    }

    // Declared before the server and so destroyed after it, which keeps the text alive for as long
    // as the server exists.
    const std::string page = BuildHelpPage();
    std::unique_ptr<HelpHttpServer> server;
};

TEST_F(HelpHttpServerTest, AnswersEachRequestAndCloses) {
    Start();
    EXPECT_EQ(server->url(), "http://127.0.0.1:" + std::to_string(server->port()) + "/help");
    // The two 9 KiB heads differ only in whether the end arrives: both get 431, so the server does
    // not wait for the end of a head that is already too large.
    const struct {
        const char* what;
        std::string request;
        int status;
        std::string body;  // "-": a plain text, whatever it says
    } cases[] = {
        {"the page", kGetHelp, 200, page},
        {"the page at /", "GET /?x=1 HTTP/1.0\r\n\r\n", 200, page},
        {"headers only", "HEAD /help HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 200, ""},
        {"no icon", "GET /favicon.ico HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 404, "-"},
        {"a 9 KiB head", "GET / HTTP/1.1\r\nHost: h\r\nX-Pad: " + std::string(9 * 1024, 'a'), 431,
         "-"},
        {"a 9 KiB head with its end",
         "GET / HTTP/1.1\r\nHost: h\r\nX-Pad: " + std::string(9 * 1024, 'a') + "\r\n\r\n", 431,
         "-"},
        {"a body after the head",
         "POST /help HTTP/1.1\r\nHost: h\r\nContent-Length: 5\r\n\r\nhello", 405, "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes;
        ASSERT_TRUE(Exchange(server->port(), c.request, bytes));
        HttpReply reply;
        ASSERT_TRUE(ParseHttpReply(bytes, reply)) << bytes.substr(0, 200);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.headers["connection"], "close");
        EXPECT_EQ(reply.headers["cache-control"], "no-store");
        EXPECT_EQ(reply.headers["x-content-type-options"], "nosniff");
        // The server uses the real time here, so only the presence of the date can be checked.
        EXPECT_FALSE(reply.headers["date"].empty());
        if (c.status == 200) {
            EXPECT_EQ(reply.headers["content-type"], "text/html; charset=utf-8");
            EXPECT_EQ(reply.headers["content-length"], std::to_string(page.size()));
            EXPECT_EQ(reply.body, c.body);
        } else {
            EXPECT_EQ(reply.headers["content-type"], "text/plain; charset=utf-8");
            EXPECT_EQ(reply.headers["content-length"], std::to_string(reply.body.size()));
            EXPECT_FALSE(reply.body.empty());
        }
    }
    // The client can see its connection closed before the server has dropped it from the count,
    // hence the wait.
    EXPECT_TRUE(WaitUntil([&] { return server->connectionCount() == 0; }));
}

TEST_F(HelpHttpServerTest, ManyClientsAtOnceAllGetThePage) {
    Start();
    constexpr int kClients = 20;
    const std::string request = kGetHelp;
    // The second piece starts where the first stops, so the two always add up to the whole
    // request.
    const std::size_t half = request.size() / 2;
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(Connect());
        clients.back()->write(request.substr(0, half).c_str());
    }
    // Every one is open at the same time, each holding half a request.
    ASSERT_TRUE(WaitUntil([&] { return server->connectionCount() == kClients; }));
    // The second halves in the opposite order.
    for (int i = kClients - 1; i >= 0; --i) clients[i]->write(request.substr(half).c_str());
    // Collects the bytes of each client across many polls, since a page may arrive in several
    // pieces.
    std::vector<std::string> received(kClients);
    ASSERT_TRUE(WaitUntil([&] {
        bool allClosed = true;
        for (int i = 0; i < kClients; ++i) {
            received[i] += clients[i]->readAll().toStdString();
            // A response is finished only when the server has closed the connection, so the wait
            // goes on until every socket is unconnected.
            if (clients[i]->state() != QAbstractSocket::UnconnectedState) allClosed = false;
        }
        return allClosed;
    }));
    for (int i = 0; i < kClients; ++i) {
        // One last read for bytes that were still buffered when the wait ended.
        received[i] += clients[i]->readAll().toStdString();
        HttpReply reply;
        ASSERT_TRUE(ParseHttpReply(received[i], reply)) << i;
        EXPECT_EQ(reply.status, 200) << i;
        EXPECT_EQ(reply.body, page) << i;
    }
    EXPECT_TRUE(WaitUntil([&] { return server->connectionCount() == 0; }));
}

TEST_F(HelpHttpServerTest, ClientsThatLeaveEarlyDoNoHarm) {
    Start();
    const std::string request = kGetHelp;
    const struct {
        const char* what;
        std::string sent;
        bool abort;  // a reset rather than an orderly close
    } cases[] = {
        {"nothing sent", "", false},
        {"half a head, then closed", request.substr(0, 10), false},
        {"half a head, then reset", request.substr(0, 10), true},
        {"a whole request, gone before the answer", request, true},
        {"a whole request, closed before the answer", request, false},
        {"too large a head, then reset", std::string(9 * 1024, 'a'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QTcpSocket> client = Connect();
        client->write(c.sent.data(), static_cast<qint64>(c.sent.size()));
        // Pushes the bytes out before the abort below, which throws away whatever is still waiting
        // in the socket's buffer.
        client->flush();
        if (c.abort) {
            client->abort();
        } else {
            // An orderly close, which lets pending bytes go out first, unlike the abort above.
            client->disconnectFromHost();
        }
        client.reset();
        // Waiting inside the loop keeps the cases apart: the next client connects only when no
        // connection is left over from this one.
        EXPECT_TRUE(WaitUntil([&] { return server->connectionCount() == 0; }));
    }
    // The server still answers.
    std::string bytes;
    ASSERT_TRUE(Exchange(server->port(), kGetHelp, bytes));
    HttpReply reply;
    ASSERT_TRUE(ParseHttpReply(bytes, reply));
    EXPECT_EQ(reply.status, 200);
}

TEST_F(HelpHttpServerTest, ClientsThatDoNotFinishTheirHeadAreDropped) {
    // 200 ms in place of the default head timeout, so the test does not have to sit through the
    // full wait.
    Start(200);
    // The second request has complete header lines but lacks the empty line that ends the head, so
    // sending something is not enough to be kept.
    for (const std::string sent : {"", "GET /help HTTP/1.1\r\nHost: 127.0.0.1\r\n"}) {
        SCOPED_TRACE(sent);
        std::unique_ptr<QTcpSocket> client = Connect();
        client->write(sent.data(), static_cast<qint64>(sent.size()));
        std::string received;
        EXPECT_TRUE(WaitUntil([&] {
            received += client->readAll().toStdString();
            return client->state() == QAbstractSocket::UnconnectedState;
        }));
        // The connection is closed without any response, not even an error status.
        EXPECT_EQ(received, "");
        EXPECT_TRUE(WaitUntil([&] { return server->connectionCount() == 0; }));
    }
}

TEST_F(HelpHttpServerTest, ConnectionsBeyondTheLimitAreTurnedAway) {
    Start();
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    // Fills every place with a connection that sends nothing; they stay open because the default
    // head timeout applies here.
    for (std::size_t i = 0; i < HelpHttpServer::kMaxConnections; ++i) idle.push_back(Connect());
    ASSERT_TRUE(WaitUntil([&] { return server->connectionCount() == idle.size(); }));

    // Written at once: the server may turn it away before it looks connected here.
    auto extra = std::make_unique<QTcpSocket>();
    extra->connectToHost(QHostAddress::LocalHost, server->port());
    extra->write(kGetHelp);
    EXPECT_TRUE(WaitUntil([&] { return extra->state() == QAbstractSocket::UnconnectedState; }));
    // Turned away without a reply, although a complete request had been written.
    EXPECT_EQ(extra->readAll(), "");

    // One leaves: room for a new one, and those still waiting are served.
    idle.back()->abort();
    idle.pop_back();
    // The freed place counts only once the server has noticed the reset. Without this wait the
    // next request could still find the server full.
    ASSERT_TRUE(WaitUntil([&] { return server->connectionCount() == idle.size(); }));
    std::string bytes;
    ASSERT_TRUE(Exchange(server->port(), kGetHelp, bytes));
    HttpReply reply;
    ASSERT_TRUE(ParseHttpReply(bytes, reply));
    EXPECT_EQ(reply.status, 200);
    // The oldest idle client kept its place all along and gets its answer now that it sends a
    // request.
    idle.front()->write(kGetHelp);
    std::string received;
    EXPECT_TRUE(WaitUntil([&] {
        received += idle.front()->readAll().toStdString();
        return idle.front()->state() == QAbstractSocket::UnconnectedState;
    }));
    ASSERT_TRUE(ParseHttpReply(received, reply));
    EXPECT_EQ(reply.status, 200);
}

TEST_F(HelpHttpServerTest, CloseDropsOpenConnectionsAndStopsListening) {
    Start();
    // Kept from before the close, so the last check can try the same port again.
    const quint16 port = server->port();
    std::unique_ptr<QTcpSocket> client = Connect();
    ASSERT_TRUE(WaitUntil([&] { return server->connectionCount() == 1; }));
    server->Close();
    EXPECT_TRUE(WaitUntil([&] { return client->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(server->connectionCount(), 0u);
    EXPECT_FALSE(server->isListening());
    // An empty url is how the server shows that it has no address to offer; the test below expects
    // the same after a failed listen.
    EXPECT_EQ(server->url(), "");
    std::string bytes;
    EXPECT_FALSE(Exchange(port, kGetHelp, bytes));
}

TEST_F(HelpHttpServerTest, ATakenPortIsRefusedWithAReason) {
    // Occupies a port chosen by the system, so the conflict does not depend on a fixed number
    // being in use.
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    // Built directly and not through Start, which would report the expected failure to listen as a
    // test failure.
    HelpHttpServer help(page);
    QString error;
    EXPECT_FALSE(help.Listen(QHostAddress::LocalHost, holder.serverPort(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(help.isListening());
    EXPECT_EQ(help.url(), "");
}

}  // namespace
}  // namespace tolvane::test
