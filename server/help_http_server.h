#pragma once
// The help page over HTTP on 127.0.0.1, so the client's "帮助" works offline
// in the demo: one fixed page, one request per connection, each connection
// closed after its response.
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

#include <cstddef>
#include <string>
#include <vector>

class QTcpSocket;

namespace tolvane::server {

// One connection: reads the request head (bounded in size and in time),
// writes the answer and closes.
class HelpHttpConnection : public QObject {
    Q_OBJECT
public:
    // Takes the socket over (it becomes a child of the connection). page
    // must outlive the connection. Without a whole request head within
    // headTimeoutMs the connection is dropped.
    HelpHttpConnection(QTcpSocket* socket, const std::string& page, int headTimeoutMs,
                       QObject* parent = nullptr);
    ~HelpHttpConnection() override;

    // Drops the connection at once.
    void Abort();

signals:
    // The connection is gone; the owner deletes it.
    void closed(tolvane::server::HelpHttpConnection* connection);

private:
    void OnReadyRead();
    void OnDisconnected();

    QTcpSocket* m_socket;
    const std::string& m_page;
    std::string m_received;
    QTimer m_deadline;
    bool m_answered = false;
    bool m_closedSignalled = false;
};

class HelpHttpServer : public QObject {
    Q_OBJECT
public:
    static constexpr int kHeadTimeoutMs = 10000;
    // More at once are turned away, so that a flood of idle connections
    // cannot use up what the alert server in the same process needs.
    static constexpr std::size_t kMaxConnections = 64;

    explicit HelpHttpServer(std::string page, int headTimeoutMs = kHeadTimeoutMs,
                            QObject* parent = nullptr);
    ~HelpHttpServer() override;

    // Listens on address:port (0: any free port). False (with the reason)
    // when the port can't be had.
    bool Listen(const QHostAddress& address, quint16 port, QString* error);

    // Stops listening and drops every open connection.
    void Close();

    bool isListening() const { return m_listener.isListening(); }
    quint16 port() const { return m_listener.serverPort(); }
    // "http://ADDRESS:PORT/help" while listening, else empty.
    std::string url() const;
    std::size_t connectionCount() const { return m_connections.size(); }

private:
    void OnNewConnection();
    void OnClosed(HelpHttpConnection* connection);

    std::string m_page;
    int m_headTimeoutMs;
    QTcpServer m_listener;
    std::vector<HelpHttpConnection*> m_connections;
};

// The help page's address as a client that reached the server on this
// address sees it.
std::string HelpPageUrl(const QHostAddress& address, quint16 port);

}  // namespace tolvane::server
