/*
 * Plays the server's side of a real loopback connection. Bytes from the current client gather in a
 * buffer, OnData cuts them into frames of a 4-byte length and a body, and the decoded requests
 * wait in a list for the test to read or count. Both Send forms frame their messages and pass them
 * to SendRaw, which does nothing without a client. Requests arrive through socket signals, so the
 * test must keep the event loop running to see them.
 */
#include "test_peer.h"

#include "core/wire/json_text.h"
#include "core/wire/message_frame.h"

#include <cstring>

namespace tolvane::test {

quint16 ClosedLoopbackPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // Read before close(): a closed server reports port 0.
    const quint16 port = probe.serverPort();
    probe.close();  // nothing listens there any more
    return port;
}

TestPeer::TestPeer() {
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = m_server.nextPendingConnection()) {
            // The newest connection replaces the one before. Its buffer must start empty, or half
            // a frame left by the old client would be read as the start of the new stream; late
            // data from the old socket fails the check against m_client below.
            if (m_client) m_client->deleteLater();
            m_client = s;
            m_buffer.clear();
            m_received.clear();
            ++m_connections;
            connect(s, &QTcpSocket::readyRead, this, [this, s] {
                if (s == m_client) OnData();
            });
        }
    });
}

int TestPeer::CountRequests(const std::string& type) const {
    int n = 0;
    for (const Json::Value& v : m_received) n += MemberText(v, "type") == type;
    return n;
}

void TestPeer::OnData() {
    m_buffer.append(m_client->readAll());
    while (m_buffer.size() >= 4) {
        std::int32_t n = 0;
        std::memcpy(&n, m_buffer.constData(), 4);  // little-endian host
        if (n < 0 || n > 8192) {
            CloseClient();
            return;
        }
        // A body of 10 bytes needs 14 in the buffer; with fewer, the part stays until the next
        // readyRead completes it.
        if (m_buffer.size() < 4 + n) return;
        std::string text;
        Json::Value message;
        if (DecodeClientBody(reinterpret_cast<const std::uint8_t*>(m_buffer.constData()) + 4,
                             std::size_t(n), text) &&
            ParseJson(text, message)) {
            m_received.push_back(message);
        }
        // Also removes a body that could not be decoded or parsed, so that the next length is read
        // from the right place.
        m_buffer.remove(0, 4 + n);
    }
}

void TestPeer::Send(const Json::Value& message, bool compress) {
    std::string frame;
    std::string text = WriteCompactJson(message);
    text.pop_back();  // the server's payload carries no line feed
    if (EncodeServerFrame(text, compress, frame))
        SendRaw(QByteArray(frame.data(), qsizetype(frame.size())));
}

void TestPeer::Send(const std::vector<Json::Value>& messages) {
    QByteArray bytes;
    for (const Json::Value& message : messages) {
        std::string frame;
        std::string text = WriteCompactJson(message);
        text.pop_back();
        if (EncodeServerFrame(text, false, frame))
            bytes.append(frame.data(), qsizetype(frame.size()));
    }
    SendRaw(bytes);
}

void TestPeer::SendRaw(const QByteArray& bytes) {
    if (!m_client) return;
    m_client->write(bytes);
    m_client->flush();
}

void TestPeer::CloseClient() {
    if (!m_client) return;
    // abort() drops unsent bytes and closes at once. The delete is deferred because OnData can
    // call this from within the socket's own readyRead.
    m_client->abort();
    m_client->deleteLater();
    m_client = nullptr;
    m_received.clear();  // requests belong to the connection that sent them
}

Json::Value AcceptedLogin(const std::string& trading) {
    Json::Value v(Json::objectValue);
    v["type"] = "login";
    v["success"] = "1";
    v["url"] = "http://127.0.0.1/help";
    v["notifys"] = "<1><2>";
    v["market"] = "15";
    v["notifyCnt"] = "3";
    v["updateNs"] = "0";
    v["latestVer"] = "217";
    v["updateMsg"] = "";
    v["dl"] = "";
    v["trading"] = trading;
    v["forceUpdt"] = "0";
    return v;
}

Json::Value TwoKinds() {
    Json::Value catalogue(Json::arrayValue);
    for (int idx : {1, 2}) {
        Json::Value entry(Json::objectValue);
        entry["tp"] = "item";
        entry["name"] = idx == 1 ? "涨速" : "跌速";
        entry["idx"] = idx;
        catalogue.append(entry);
    }
    return catalogue;
}

}  // namespace tolvane::test
