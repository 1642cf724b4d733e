#include "client_connection.h"

#include "core/wire/json_text.h"
#include "core/wire/message_frame.h"
#include "help_http_server.h"
#include "server_log.h"
#include "socket_reset.h"

#include <QTcpSocket>

#include <algorithm>
#include <exception>

namespace tolvane::server {

namespace {

// Payloads above this go compressed; below it compression gains little.
constexpr std::size_t kCompressAbove = 512;
constexpr int kReadChunk = 16 * 1024;
// A real client sends a handful of requests a connection and no broken frames;
// past these a connection is a fault or an attack, and is dropped before its
// answers, log lines and settings writes cost the others.
constexpr int kMaxBadFrames = 16;
constexpr double kRequestBurst = 100;
constexpr double kRequestsPerSecond = 10;
// How long a closing connection may leave its last replies unread.
constexpr int kCloseDeadlineMs = 5000;
// Left alone, the system lets a stalled reader's share of the backlog grow to
// megabytes, out of sight of the unsent limit; a few seconds of alerts is plenty.
constexpr int kSocketSendBuffer = 16 * 1024;
// The keep-alive: a type the client does not handle, so it only resets the
// client's read time-out.
constexpr const char* kTypePing = "ping";

std::string PayloadText(const Json::Value& message) {
    std::string text = WriteCompactJson(message);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// A server listening beyond loopback serves its help page there too: a client
// on another computer must be sent the address it reaches the page on.
ServerOptions OptionsFor(const ServerOptions& options, const QTcpSocket& socket) {
    ServerOptions own = options;
    if (options.servedHelpPort != 0) {
        own.url = HelpPageUrl(socket.localAddress(), options.servedHelpPort);
    }
    return own;
}

}  // namespace

ClientConnection::ClientConnection(QTcpSocket* socket, int number, ClientDirectory& clients,
                                   const ServerOptions& options, Conversation::Clock clock,
                                   const ServerLog& log, QObject* parent)
    : QObject(parent),
      m_socket(socket),
      m_number(number),
      m_options(OptionsFor(options, *socket)),
      m_conversation(clients, m_options, std::move(clock)),
      m_log(log),
      m_requestAllowance(kRequestBurst),
      m_maxUnsentBytes(options.maxUnsentBytes) {
    m_socket->setParent(this);
    m_socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSocketSendBuffer);
    m_keepAlive.setInterval(options.keepAliveMs);
    connect(&m_keepAlive, &QTimer::timeout, this, [this] {
        Json::Value ping(Json::objectValue);
        ping["type"] = kTypePing;
        Send(ping);
    });
    // Silent or half-sent connections would otherwise hold their socket for good.
    m_loginDeadline.setSingleShot(true);
    const int loginTimeoutMs = options.loginTimeoutMs;
    connect(&m_loginDeadline, &QTimer::timeout, this, [this, loginTimeoutMs] {
        Drop("dropped: no login within " + std::to_string(loginTimeoutMs) + " ms");
    });
    m_loginDeadline.start(loginTimeoutMs);
    m_closeDeadline.setSingleShot(true);
    connect(&m_closeDeadline, &QTimer::timeout, this,
            [this] { Drop("dropped: last replies not taken"); });
    m_sinceRefill.start();
    connect(m_socket, &QTcpSocket::readyRead, this, &ClientConnection::OnReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &ClientConnection::OnDisconnected);
    Log("connect " + m_socket->peerAddress().toString().toStdString() + ":" +
        std::to_string(m_socket->peerPort()));
}

ClientConnection::~ClientConnection() {
    // The socket is a child and goes after us: nothing of it may reach us then.
    m_socket->disconnect(this);
}

qint64 ClientConnection::unsentBytes() const { return m_socket->bytesToWrite(); }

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
    if (m_socket->bytesToWrite() > m_maxUnsentBytes) {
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
            if (!TakeRequest()) return;
            if (result == ClientFrameReader::Result::kUndecodable) {
                Log("skipped a frame that does not decode");
                if (!CountBadFrame()) return;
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
        CountBadFrame();
        return;
    }
    const bool wasLoggedIn = m_conversation.loggedIn();
    Conversation::Outcome outcome;
    try {
        outcome = m_conversation.Handle(request);
    } catch (const std::exception& e) {
        // One client's odd request must never take the server down for all.
        Log(std::string("ignored a request that could not be handled: ") + LoggableText(e.what()));
        CountBadFrame();
        return;
    }
    if (!outcome.log.empty()) Log(outcome.log);
    for (const Json::Value& reply : outcome.replies) Send(reply);
    if (m_closing) return;  // dropped while sending
    if (outcome.close) {
        CloseAfterWriting();
        return;
    }
    // Unknown types after login may come from a newer client; before login
    // nothing but a login has any use.
    if (outcome.ignored && !m_conversation.loggedIn() && !CountBadFrame()) return;
    if (m_conversation.loggedIn() && !wasLoggedIn) {
        m_loginDeadline.stop();
        m_keepAlive.start();
    }
}

bool ClientConnection::CountBadFrame() {
    if (m_closing) return false;
    if (++m_badFrames <= kMaxBadFrames) return true;
    Drop("dropped: too many bad frames");
    return false;
}

bool ClientConnection::TakeRequest() {
    const double seconds = static_cast<double>(m_sinceRefill.restart()) / 1000.0;
    m_requestAllowance = std::min(kRequestBurst, m_requestAllowance + seconds * kRequestsPerSecond);
    if (m_requestAllowance >= 1) {
        m_requestAllowance -= 1;
        return true;
    }
    Drop("dropped: too many requests");
    return false;
}

void ClientConnection::CloseAfterWriting() {
    m_closing = true;
    m_keepAlive.stop();
    m_loginDeadline.stop();
    m_closeDeadline.start(kCloseDeadlineMs);
    m_socket->disconnectFromHost();
}

void ClientConnection::Drop(const std::string& reason) {
    if (m_closedSignalled) return;
    Log(reason);
    m_closing = true;
    m_keepAlive.stop();
    m_loginDeadline.stop();
    m_closeDeadline.stop();
    // A reset: what is still queued for a client we give up on would
    // otherwise keep the system's buffers busy for minutes.
    ResetOnClose(m_socket->socketDescriptor());
    m_socket->abort();
    OnDisconnected();
}

void ClientConnection::SayBye() {
    if (m_closing) return;
    Json::Value bye(Json::objectValue);
    bye["type"] = protocol::kTypeBye;
    if (!Send(bye) && m_closing) return;  // dropped: it was not reading
    Log("bye");
    m_socket->flush();
    CloseAfterWriting();
}

void ClientConnection::OnDisconnected() {
    if (m_closedSignalled) return;
    m_closedSignalled = true;
    m_closing = true;
    m_keepAlive.stop();
    m_loginDeadline.stop();
    m_closeDeadline.stop();
    Log("disconnect");
    emit closed(this);
}

}  // namespace tolvane::server
