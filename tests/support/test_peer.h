#pragma once
// A scripted alert-server peer on 127.0.0.1 for tests that run the client's
// real connection: it records the client's requests and sends what the test
// tells it to, on the test's event loop.
#include <json/value.h>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <string>
#include <vector>

namespace tolvane::test {

// A port on 127.0.0.1 where nothing listens: a connect there is refused.
quint16 ClosedLoopbackPort();

class TestPeer : public QObject {
    Q_OBJECT
public:
    TestPeer();
    quint16 port() const { return m_server.serverPort(); }

    // Requests received from the current client, in order.
    const std::vector<Json::Value>& received() const { return m_received; }
    int connections() const { return m_connections; }

    int CountRequests(const std::string& type) const;

    void Send(const Json::Value& message, bool compress = false);
    // Many messages in one write, as a flooding server's come.
    void Send(const std::vector<Json::Value>& messages);
    void SendRaw(const QByteArray& bytes);
    void CloseClient();  // the server ends the connection

private:
    void OnData();

    QTcpServer m_server;
    QTcpSocket* m_client = nullptr;
    QByteArray m_buffer;
    std::vector<Json::Value> m_received;
    int m_connections = 0;
};

// {"type":"login","success":"1",...} with the given extras.
Json::Value AcceptedLogin(const std::string& trading = "1");

// A catalogue of alert kinds as the server sends it: items 1 "涨速" and 2 "跌速".
Json::Value TwoKinds();

}  // namespace tolvane::test
