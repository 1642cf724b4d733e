#pragma once
// One client's TCP connection: reads its frames, lets its Conversation answer,
// sends alerts and keep-alives, and says "bye" when the server stops.
#include "client_frame_reader.h"
#include "conversation.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <json/value.h>

#include <string>

class QTcpSocket;

namespace tolvane::server {

class ServerLog;

class ClientConnection : public QObject {
    Q_OBJECT
public:
    // Takes the socket over (it becomes a child of the connection).
    ClientConnection(QTcpSocket* socket, int number, ClientDirectory& clients,
                     const ServerOptions& options, Conversation::Clock clock, const ServerLog& log,
                     QObject* parent = nullptr);
    ~ClientConnection() override;

    int number() const { return m_number; }
    bool loggedIn() const { return m_conversation.loggedIn() && !m_closing; }
    // Open and not logged in yet: the first to make room when the server is full.
    bool awaitingLogin() const { return !m_conversation.loggedIn() && !m_closing; }
    const std::string& clientId() const { return m_conversation.clientId(); }
    // What was sent and still waits in the server for the client to take it.
    qint64 unsentBytes() const;
    // Received bytes not yet cut into a whole frame.
    std::size_t unreadBytes() const { return m_reader.buffered(); }

    // Sends one message. False when it could not be framed or the
    // connection is closing.
    bool Send(const Json::Value& message);

    // Sends {"type":"bye"}, pushes it out and closes the connection.
    void SayBye();

    // Closes the connection at once, logging why.
    void Drop(const std::string& reason);

signals:
    // The connection is gone; the owner deletes it.
    void closed(tolvane::server::ClientConnection* connection);

private:
    void OnReadyRead();
    void OnDisconnected();
    void Handle(const std::string& text);
    // One more frame that served no purpose; false when that was one too many
    // and the connection is dropped.
    bool CountBadFrame();
    // Takes one request from the connection's allowance; false when it is
    // used up and the connection is dropped.
    bool TakeRequest();
    // Closes once what is queued is written, or drops after a deadline when
    // the client does not take it.
    void CloseAfterWriting();
    void Log(const std::string& text) const;

    QTcpSocket* m_socket;
    int m_number;
    ServerOptions m_options;  // the server's, with the help address this client reaches
    Conversation m_conversation;
    ClientFrameReader m_reader;
    const ServerLog& m_log;
    QTimer m_keepAlive;
    QTimer m_loginDeadline;
    QTimer m_closeDeadline;
    QElapsedTimer m_sinceRefill;
    double m_requestAllowance;
    int m_badFrames = 0;
    const qint64 m_maxUnsentBytes;
    bool m_closing = false;
    bool m_closedSignalled = false;
};

}  // namespace tolvane::server
