#include "test_peer.h"

#include "wire/json_text.h"
#include "wire/message_frame.h"

#include <cstring>

namespace tolvane::test {

TestPeer::TestPeer() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            if (client_) client_->deleteLater();
            client_ = s;
            buffer_.clear();
            received_.clear();
            ++connections_;
            connect(s, &QTcpSocket::readyRead, this, [this, s] {
                if (s == client_) onData();
            });
        }
    });
}

int TestPeer::countRequests(const std::string& type) const {
    int n = 0;
    for (const Json::Value& v : received_) n += MemberText(v, "type") == type;
    return n;
}

void TestPeer::onData() {
    buffer_.append(client_->readAll());
    while (buffer_.size() >= 4) {
        std::int32_t n = 0;
        std::memcpy(&n, buffer_.constData(), 4);  // little-endian host
        if (n < 0 || n > 8192) {
            closeClient();
            return;
        }
        if (buffer_.size() < 4 + n) return;
        std::string text;
        Json::Value message;
        if (DecodeClientBody(reinterpret_cast<const std::uint8_t*>(buffer_.constData()) + 4,
                             std::size_t(n), text) &&
            ParseJson(text, message)) {
            received_.push_back(message);
        }
        buffer_.remove(0, 4 + n);
    }
}

void TestPeer::send(const Json::Value& message, bool compress) {
    std::string frame;
    std::string text = WriteCompactJson(message);
    text.pop_back();  // the server's payload carries no line feed
    if (EncodeServerFrame(text, compress, frame))
        sendRaw(QByteArray(frame.data(), qsizetype(frame.size())));
}

void TestPeer::sendRaw(const QByteArray& bytes) {
    if (!client_) return;
    client_->write(bytes);
    client_->flush();
}

void TestPeer::closeClient() {
    if (!client_) return;
    client_->abort();
    client_->deleteLater();
    client_ = nullptr;
    received_.clear();  // requests belong to the connection that sent them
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

}  // namespace tolvane::test
