#include "client_connection.h"

#include "server_log.h"
#include "wire/json_text.h"
#include "wire/message_frame.h"

#include <QTcpSocket>

#include <exception>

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
      m_socket(socket),
      m_number(number),
      m_session(clients, options, std::move(clock)),
      m_log(log) {
    m_socket->setParent(this);
    m_keepAlive.setInterval(options.keepAliveMs);
    connect(&m_keepAlive, &QTimer::timeout, this, [this] {
        Json::Value ping(Json::objectValue);
        ping["type"] = kTypePing;
        Send(ping);
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &ClientConnection::OnReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &ClientConnection::OnDisconnected);
    Log("connect " + m_socket->peerAddress().toString().toStdString() + ":" +
        std::to_string(m_socket->peerPort()));
}

ClientConnection::~ClientConnection() {
    // The socket is a child and goes after us: nothing of it may reach us then.
    m_socket->disconnect(this);
}

void ClientConnection::Log(const std::string& text) const {
    m_log.Line("#" + std::to_string(m_number) + " " + text);
}

bool ClientConnection::Send(const Json::Value& message) {
    if (m_closing) return false;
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
    m_socket->write(frame.data(), static_cast<qint64>(frame.size()));
    if (m_socket->bytesToWrite() > kMaxUnsentBytes) {
        Drop("dropped: not reading");
        return false;
    }
    return true;
}

void ClientConnection::OnReadyRead() {
    char chunk[kReadChunk];
    while (!m_closing) {
        const qint64 n = m_socket->read(chunk, sizeof chunk);
        if (n <= 0) break;
        m_reader.Append(chunk, static_cast<std::size_t>(n));
        std::string text;
        for (;;) {
            const ClientFrameReader::Result result = m_reader.Next(text);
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
            if (m_closing) return;
        }
    }
}

void ClientConnection::Handle(const std::string& text) {
    Json::Value request;
    if (!ParseJson(text, request) || !request.isObject()) {
        Log("ignored a frame that is not a JSON object");
        return;
    }
    const bool wasLoggedIn = m_session.loggedIn();
    Session::Outcome outcome;
    try {
        outcome = m_session.Handle(request);
    } catch (const std::exception& e) {
        // One client's odd request must never take the server down for all.
        Log(std::string("ignored a request that could not be handled: ") + e.what());
        return;
    }
    if (!outcome.log.empty()) Log(outcome.log);
    for (const Json::Value& reply : outcome.replies) Send(reply);
    if (outcome.close) {
        m_closing = true;
        m_keepAlive.stop();
        m_socket->disconnectFromHost();
        return;
    }
    if (m_session.loggedIn() && !wasLoggedIn) m_keepAlive.start();
}

void ClientConnection::Drop(const std::string& reason) {
    Log(reason);
    m_closing = true;
    m_keepAlive.stop();
    m_socket->abort();
    OnDisconnected();
}

void ClientConnection::SayBye() {
    if (m_closing) return;
    Json::Value bye(Json::objectValue);
    bye["type"] = protocol::kTypeBye;
    Send(bye);
    Log("bye");
    m_closing = true;
    m_keepAlive.stop();
    m_socket->flush();
    // Writes what is still queued, then closes.
    m_socket->disconnectFromHost();
}

void ClientConnection::OnDisconnected() {
    if (m_closedSignalled) return;
    m_closedSignalled = true;
    m_closing = true;
    m_keepAlive.stop();
    Log("disconnect");
    emit closed(this);
}

}  // namespace tolvane::server
