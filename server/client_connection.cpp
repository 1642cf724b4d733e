#include "client_connection.h"

#include "wire/json_text.h"
#include "wire/message_frame.h"
#include "server_log.h"

#include <QTcpSocket>

namespace tolvane::server {

namespace {

// Payloads above this go compressed; below it compression gains little.
constexpr std::size_t kCompressAbove = 512;
// A client that lets this much pile up unread is dropped rather than let
// the server's memory grow without end.
constexpr qint64 kMaxUnsentBytes = 4 * 1024 * 1024;
constexpr int kReadChunk = 16 * 1024;
// The keep-alive: a type the client does not handle, so it only resets the
// client's read time-out.
constexpr const char* kTypePing = "ping";

std::string PayloadText(const Json::Value& message) {
    std::string text = WriteCompactJson(message);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace

ClientConnection::ClientConnection(QTcpSocket* socket, int number, ClientDirectory& clients,
                                   const ServerOptions& options, Session::Clock clock,
                                   const ServerLog& log, QObject* parent)
    : QObject(parent),
      socket_(socket),
      number_(number),
      session_(clients, options, std::move(clock)),
      log_(log) {
    socket_->setParent(this);
    keepAlive_.setInterval(options.keepAliveMs);
    connect(&keepAlive_, &QTimer::timeout, this, [this] {
        Json::Value ping(Json::objectValue);
        ping["type"] = kTypePing;
        Send(ping);
    });
    connect(socket_, &QTcpSocket::readyRead, this, &ClientConnection::OnReadyRead);
    connect(socket_, &QTcpSocket::disconnected, this, &ClientConnection::OnDisconnected);
    Log("connect " + socket_->peerAddress().toString().toStdString() + ":" +
        std::to_string(socket_->peerPort()));
}

ClientConnection::~ClientConnection() {
    // The socket is a child and goes after us: nothing of it may reach us then.
    socket_->disconnect(this);
}

void ClientConnection::Log(const std::string& text) const {
    log_.Line("#" + std::to_string(number_) + " " + text);
}

bool ClientConnection::Send(const Json::Value& message) {
    if (closing_) return false;
    const std::string payload = PayloadText(message);
    std::string frame;
    bool framed = EncodeServerFrame(payload, payload.size() > kCompressAbove, frame);
    if (!framed) {
        // Too long plain: compressed it may still fit.
        framed = EncodeServerFrame(payload, true, frame);
    }
    if (!framed) {
        Log("not sent: \"" + MemberText(message, "type") + "\" does not fit one frame");
        return false;
    }
    socket_->write(frame.data(), static_cast<qint64>(frame.size()));
    if (socket_->bytesToWrite() > kMaxUnsentBytes) {
        Drop("dropped: not reading");
        return false;
    }
    return true;
}

void ClientConnection::OnReadyRead() {
    char chunk[kReadChunk];
    while (!closing_) {
        const qint64 n = socket_->read(chunk, sizeof chunk);
        if (n <= 0) break;
        reader_.Append(chunk, static_cast<std::size_t>(n));
        std::string text;
        for (;;) {
            const ClientFrameReader::Result result = reader_.Next(text);
            if (result == ClientFrameReader::Result::kNeedMore) break;
            if (result == ClientFrameReader::Result::kBadLength) {
                Drop("dropped: bad frame length");
                return;
            }
            if (result == ClientFrameReader::Result::kUndecodable) {
                Log("skipped a frame that does not decode");
                continue;
            }
            Handle(text);
            if (closing_) return;
        }
    }
}

void ClientConnection::Handle(const std::string& text) {
    Json::Value request;
    if (!ParseJson(text, request) || !request.isObject()) {
        Log("ignored a frame that is not a JSON object");
        return;
    }
    const bool wasLoggedIn = session_.LoggedIn();
    const Session::Outcome outcome = session_.Handle(request);
    if (!outcome.log.empty()) Log(outcome.log);
    for (const Json::Value& reply : outcome.replies) Send(reply);
    if (outcome.close) {
        closing_ = true;
        keepAlive_.stop();
        socket_->disconnectFromHost();
        return;
    }
    if (session_.LoggedIn() && !wasLoggedIn) keepAlive_.start();
}

void ClientConnection::Drop(const std::string& reason) {
    Log(reason);
    closing_ = true;
    keepAlive_.stop();
    socket_->abort();
    OnDisconnected();
}

void ClientConnection::SayBye() {
    if (closing_) return;
    Json::Value bye(Json::objectValue);
    bye["type"] = protocol::kTypeBye;
    Send(bye);
    Log("bye");
    closing_ = true;
    keepAlive_.stop();
    socket_->flush();
    // Writes what is still queued, then closes.
    socket_->disconnectFromHost();
}

void ClientConnection::OnDisconnected() {
    if (closedSignalled_) return;
    closedSignalled_ = true;
    closing_ = true;
    keepAlive_.stop();
    Log("disconnect");
    emit closed(this);
}

}  // namespace tolvane::server
