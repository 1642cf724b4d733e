#include "help_http_server.h"

#include "core/wire/protocol.h"
#include "help_http_reply.h"

#include <QDateTime>
#include <QHostAddress>
#include <QTcpSocket>

#include <algorithm>

namespace tolvane::server {

namespace {

// Also the most Qt keeps buffered for a connection: once the request is
// answered nothing more is read, and the sender is held back by TCP.
constexpr qint64 kReadChunk = 4096;

}  // namespace

HelpHttpConnection::HelpHttpConnection(QTcpSocket* socket, const std::string& page,
                                       int headTimeoutMs, QObject* parent)
    : QObject(parent), m_socket(socket), m_page(page) {
    m_socket->setParent(this);
    m_socket->setReadBufferSize(kReadChunk);
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(headTimeoutMs);
    connect(&m_deadline, &QTimer::timeout, this, &HelpHttpConnection::Abort);
    connect(m_socket, &QTcpSocket::readyRead, this, &HelpHttpConnection::OnReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &HelpHttpConnection::OnDisconnected);
    m_deadline.start();
}

HelpHttpConnection::~HelpHttpConnection() {
    // The socket is a child and goes after us: nothing of it may reach us then.
    m_socket->disconnect(this);
}

void HelpHttpConnection::OnReadyRead() {
    if (m_answered) return;
    char chunk[kReadChunk];
    // One byte past the limit is enough to know the head is too large.
    while (m_received.size() <= kMaxRequestHeadBytes) {
        const qint64 room = static_cast<qint64>(kMaxRequestHeadBytes + 1 - m_received.size());
        const qint64 n = m_socket->read(chunk, std::min(room, kReadChunk));
        if (n <= 0) break;
        m_received.append(chunk, static_cast<std::size_t>(n));
    }
    HttpResponse response;
    if (!AnswerReceived(m_received, m_page, response)) return;
    m_answered = true;
    const std::string bytes =
        SerializeResponse(response, HttpDate(QDateTime::currentSecsSinceEpoch()));
    // The same time again for the response to leave; then the client is dropped.
    m_deadline.start();
    m_socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
    // Closes once everything is written.
    m_socket->disconnectFromHost();
}

void HelpHttpConnection::Abort() {
    m_deadline.stop();
    m_socket->abort();
    // abort() reports nothing for a socket that was no longer connected.
    OnDisconnected();
}

void HelpHttpConnection::OnDisconnected() {
    if (m_closedSignalled) return;
    m_closedSignalled = true;
    m_deadline.stop();
    emit closed(this);
}

HelpHttpServer::HelpHttpServer(std::string page, int headTimeoutMs, QObject* parent)
    : QObject(parent), m_page(std::move(page)), m_headTimeoutMs(headTimeoutMs) {
    connect(&m_listener, &QTcpServer::newConnection, this, &HelpHttpServer::OnNewConnection);
}

HelpHttpServer::~HelpHttpServer() {
    // Connections are children; make sure none reports back while we go.
    for (HelpHttpConnection* connection : m_connections) connection->disconnect(this);
}

bool HelpHttpServer::Listen(const QHostAddress& address, quint16 port, QString* error) {
    if (!m_listener.listen(address, port)) {
        if (error != nullptr) *error = m_listener.errorString();
        return false;
    }
    return true;
}

void HelpHttpServer::Close() {
    m_listener.close();
    // Abort reports back and shrinks the list; walk a copy.
    const std::vector<HelpHttpConnection*> open = m_connections;
    for (HelpHttpConnection* connection : open) connection->Abort();
}

std::string HelpHttpServer::url() const {
    if (!m_listener.isListening()) return {};
    return HelpPageUrl(m_listener.serverAddress(), m_listener.serverPort());
}

void HelpHttpServer::OnNewConnection() {
    while (QTcpSocket* socket = m_listener.nextPendingConnection()) {
        if (m_connections.size() >= kMaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* connection = new HelpHttpConnection(socket, m_page, m_headTimeoutMs, this);
        connect(connection, &HelpHttpConnection::closed, this, &HelpHttpServer::OnClosed);
        m_connections.push_back(connection);
    }
}

void HelpHttpServer::OnClosed(HelpHttpConnection* connection) {
    m_connections.erase(std::remove(m_connections.begin(), m_connections.end(), connection),
                        m_connections.end());
    connection->deleteLater();
}

std::string HelpPageUrl(const QHostAddress& address, quint16 port) {
    bool mapped = false;
    const QHostAddress v4(address.toIPv4Address(&mapped));
    const QString host = mapped ? v4.toString()
                         : address.protocol() == QAbstractSocket::IPv6Protocol
                             ? "[" + address.toString() + "]"
                             : address.toString();
    return "http://" + host.toStdString() + ":" + std::to_string(port) + "/help";
}

}  // namespace tolvane::server
