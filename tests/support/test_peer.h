#pragma once
// A scripted alert-server peer on 127.0.0.1 for tests that run the client's
// real connection: it records the client's requests and sends what the test
// tells it to, on the test's event loop.
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <json/value.h>

#include <functional>
#include <string>
#include <vector>

namespace tolvane::test {

class TestPeer : public QObject {
    Q_OBJECT
public:
    TestPeer();
    quint16 port() const { return server_.serverPort(); }

    // Requests received from the current client, in order.
    const std::vector<Json::Value>& received() const { return received_; }
    int connections() const { return connections_; }

    int countRequests(const std::string& type) const;

    void send(const Json::Value& message, bool compress = false);
    void sendRaw(const QByteArray& bytes);
    void closeClient();   // the server ends the connection

private:
    void onData();

    QTcpServer server_;
    QTcpSocket* client_ = nullptr;
    QByteArray buffer_;
    std::vector<Json::Value> received_;
    int connections_ = 0;
};

// {"type":"login","success":"1",...} with the given extras.
Json::Value AcceptedLogin(const std::string& trading = "1");

}  // namespace tolvane::test
