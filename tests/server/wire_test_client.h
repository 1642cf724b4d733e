#pragma once
// A client for loopback tests: sends frames built the client's way and reads
// the server's frames by hand (header, inflate, unmask), independently of the
// client's own decoder.
#include <QTcpSocket>

#include <json/value.h>

#include <string>

namespace tolvane::test {

class WireTestClient {
public:
    bool Connect(quint16 port, const QString& host = "127.0.0.1");
    // Sends one request as a client frame (EncodeClientFrame).
    bool Send(const Json::Value& request);
    // Sends raw bytes as they are.
    bool SendRaw(const std::string& bytes);
    // The next whole message from the server, waiting up to timeoutMs.
    // False on time-out, a closed connection or a malformed frame.
    bool Next(Json::Value& message, int timeoutMs = 5000);
    // Waits for the next message of this type, skipping others (counted in skipped).
    bool NextOfType(const std::string& type, Json::Value& message, int timeoutMs = 5000,
                    int* skipped = nullptr);
    // Waits until the server has closed the connection.
    bool WaitClosed(int timeoutMs = 5000);
    bool connected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    bool frameError() const { return m_frameError; }
    // Whether the last message came in a compressed frame.
    bool lastCompressed() const { return m_lastCompressed; }

private:
    // One whole message from the bytes received so far, if they hold one.
    bool TakeFrame(Json::Value& message);
    // Reads what has arrived, then takes one whole message like TakeFrame.
    bool TakeArrived(Json::Value& message);
    // A malformed frame came or the connection is closed: nothing more will come.
    bool Ended() const;

    QTcpSocket m_socket;
    std::string m_buffer;
    bool m_frameError = false;
    bool m_lastCompressed = false;
};

}  // namespace tolvane::test
