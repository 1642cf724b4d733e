/*
 * Wraps one non-blocking loopback TCP descriptor, with -1 standing for no socket. Open only starts
 * the connect, so a caller may send at once: SendAll treats a connection still in progress like a
 * full buffer and tries again while it waits. Ended asks the kernel for the TCP state and reads
 * nothing, so data from the server stays queued.
 */
#include "raw_socket.h"

#include "wait.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>

namespace tolvane::test {

RawSocket& RawSocket::operator=(RawSocket&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far is closed first, as overwriting it would leak it.
        Close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

bool RawSocket::Open(quint16 port, int receiveBuffer) {
    Close();
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0) return false;
    // Set before connect, because the TCP window scale is settled in the handshake.
    if (receiveBuffer > 0 &&
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer) != 0) {
        Close();
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
        errno != EINPROGRESS) {
        Close();
        return false;
    }
    return true;
}

bool RawSocket::SendAll(const std::string& bytes, int timeoutMs) {
    std::size_t sent = 0;
    bool failed = false;
    // True means there is nothing left to wait for, which covers both done and failed; the failed
    // flag tells them apart.
    const auto sendSome = [&] {
        while (sent < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
                continue;
            }
            // Still connecting, or no room until the server reads.
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOTCONN)) {
                return false;
            }
            failed = true;
            return true;
        }
        return true;
    };
    if (m_fd < 0) return false;
    // The wait's result can be ignored: after a timeout sent is still short of the size.
    if (!sendSome()) WaitUntil(sendSome, timeoutMs);
    return !failed && sent == bytes.size();
}

bool RawSocket::Ended() const {
    if (m_fd < 0) return true;
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(m_fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return true;
    // SYN_SENT is still on its way in; everything after ESTABLISHED means
    // the peer has closed or reset.
    return info.tcpi_state != TCP_ESTABLISHED && info.tcpi_state != TCP_SYN_SENT;
}

void RawSocket::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

}  // namespace tolvane::test
