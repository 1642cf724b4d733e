/*
 * Sends raw request bytes to a port on the loopback address, gathers what comes back until the
 * peer closes, and separately splits such bytes into status, headers and body. The exchange does
 * not look at the content, so malformed replies reach the parser unchanged. The parser is strict
 * and returns false at the first departure from the form it expects, with the reply possibly part
 * filled.
 */
#include "http_test_client.h"

#include "wait.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <cctype>

namespace tolvane::test {

namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

bool ParseHttpReply(const std::string& bytes, HttpReply& reply) {
    const std::size_t headEnd = bytes.find("\r\n\r\n");
    if (headEnd == std::string::npos) return false;
    // Keeps the CRLF of the last header line, so the search for a line end in the loop below
    // always finds one.
    const std::string head = bytes.substr(0, headEnd + 2);
    reply = HttpReply();
    reply.body = bytes.substr(headEnd + 4);
    std::size_t at = 0;
    bool first = true;
    while (at < head.size()) {
        const std::size_t end = head.find("\r\n", at);
        const std::string line = head.substr(at, end - at);
        at = end + 2;
        if (line.find_first_of("\r\n") != std::string::npos) return false;
        if (first) {
            first = false;
            reply.statusLine = line;
            // The shortest line that passes is "HTTP/1.1 200 " with 13 characters: the space at
            // index 12 is required even when no reason follows.
            if (line.size() < 13 || line.compare(0, 9, "HTTP/1.1 ") != 0 || line[12] != ' ') {
                return false;
            }
            for (std::size_t i = 9; i < 12; ++i) {
                if (!std::isdigit(static_cast<unsigned char>(line[i]))) return false;
            }
            reply.status = std::stoi(line.substr(9, 3));
            continue;
        }
        const std::size_t colon = line.find(": ");
        if (colon == std::string::npos || colon == 0) return false;
        // A header sent twice would leave the client guessing.
        if (!reply.headers.emplace(Lower(line.substr(0, colon)), line.substr(colon + 2)).second) {
            return false;
        }
    }
    return !first;
}

bool Exchange(quint16 port, const std::string& request, std::string& response, int timeoutMs) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // Stops on a failed connection too, so a refused port does not use up the whole wait.
    WaitUntil([&] {
        return socket.state() == QAbstractSocket::ConnectedState ||
               socket.state() == QAbstractSocket::UnconnectedState;
    });
    if (socket.state() != QAbstractSocket::ConnectedState) return false;
    socket.write(request.data(), static_cast<qint64>(request.size()));
    response.clear();
    // The peer's close marks the end of the response. On a timeout the result is false, but
    // response still holds what arrived.
    const bool closed = WaitUntil(
        [&] {
            response += socket.readAll().toStdString();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        timeoutMs);
    response += socket.readAll().toStdString();
    return closed;
}

}  // namespace tolvane::test
