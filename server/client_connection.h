#pragma once
// One client's TCP connection: reads its frames, lets its Session answer,
// sends alerts and keep-alives, and says "bye" when the server stops.
#include "client_frame_reader.h"
#include "session.h"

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
                     const ServerOptions& options, Session::Clock clock, const ServerLog& log,
                     QObject* parent = nullptr);
    ~ClientConnection() override;

    int number() const { return m_number; }
    bool loggedIn() const { return m_session.loggedIn() && !m_closing; }
    const std::string& clientId() const { return m_session.clientId(); }

    // Sends one message. False when it could not be framed or the
    // connection is closing.
    bool Send(const Json::Value& message);

    // Sends {"type":"bye"}, pushes it out and closes the connection.
    void SayBye();

signals:
    // The connection is gone; the owner deletes it.
    void closed(tolvane::server::ClientConnection* connection);

private:
    void OnReadyRead();
    void OnDisconnected();
    void Handle(const std::string& text);
    void Drop(const std::string& reason);
    void Log(const std::string& text) const;

    QTcpSocket* m_socket;
    int m_number;
    Session m_session;
    ClientFrameReader m_reader;
    const ServerLog& m_log;
    QTimer m_keepAlive;
    bool m_closing = false;
    bool m_closedSignalled = false;
};

}  // namespace tolvane::server
