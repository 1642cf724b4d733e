/*
 * Wraps the POSIX socket calls behind NativeSocket and keeps no state of its own. A connection
 * opens a socket, sets its options, starts a non-blocking connect and, when that is still under
 * way, waits for it in FinishConnect. Both connect paths put the socket back into blocking mode
 * before they report success, so that ReceiveSome can wait for data in the kernel.
 */
#include "core/connection/socket_io.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <cerrno>

// BSD sockets. Every call is retried when a signal interrupts it.
namespace tolvane {

namespace {
int Fd(NativeSocket socket) { return static_cast<int>(socket); }
}  // namespace

bool StartSocketLayer() { return true; }

NativeSocket OpenTcpSocket() {
    // SOCK_CLOEXEC keeps the descriptor out of programs started through exec.
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    return s < 0 ? kInvalidSocket : s;
}

bool SetClientSocketOptions(NativeSocket socket, int receiveTimeoutMs) {
    bool ok = true;
    const int on = 1;
    linger lingerOpt{};
    lingerOpt.l_onoff = 1;
    lingerOpt.l_linger = 0;
    timeval timeout{};
    timeout.tv_sec = receiveTimeoutMs / 1000;
    // 2500 ms becomes 2 s and 500000 us; 0 ms leaves receives without a time-out.
    timeout.tv_usec = (receiveTimeoutMs % 1000) * 1000;
    // The &= evaluates its right side every time, so one failed option does not keep the later
    // ones from being set.
    ok &= setsockopt(Fd(socket), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) == 0;
    ok &= setsockopt(Fd(socket), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0;
    ok &= setsockopt(Fd(socket), SOL_SOCKET, SO_LINGER, &lingerOpt, sizeof lingerOpt) == 0;
    return ok;
}

std::string ResolveIpv4(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return {};
    char text[INET_ADDRSTRLEN] = {};
    const auto* first = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    const bool ok = inet_ntop(AF_INET, &first->sin_addr, text, sizeof text) != nullptr;
    // Freed only after the address has been written to text, because first points into this list.
    freeaddrinfo(found);
    return ok ? std::string(text) : std::string();
}

namespace {
bool SetBlocking(int fd, bool blocking) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0) return false;
    // Only O_NONBLOCK changes; the other status flags are written back as read.
    return fcntl(fd, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) == 0;
}
}  // namespace

ConnectStart BeginConnect(NativeSocket socket, const std::string& address, std::uint16_t port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    // inet_pton returns 1 only for valid dotted text, so a host name has to go through ResolveIpv4
    // first.
    if (inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1) return ConnectStart::Failed;
    if (!SetBlocking(Fd(socket), false)) return ConnectStart::Failed;
    if (connect(Fd(socket), reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0)
        return SetBlocking(Fd(socket), true) ? ConnectStart::Connected : ConnectStart::Failed;
    // An interrupted connect goes on in the background, as one under way.
    return errno == EINPROGRESS || errno == EINTR ? ConnectStart::UnderWay : ConnectStart::Failed;
}

bool FinishConnect(NativeSocket socket, const std::function<bool()>&) {
    pollfd p{Fd(socket), POLLOUT, 0};
    int rc;
    do {
        rc = poll(&p, 1, -1);
    } while (rc < 0 && errno == EINTR);
    // poll also wakes for a failed connect; SO_ERROR then holds the reason, such as ECONNREFUSED.
    int error = 0;
    socklen_t length = sizeof error;
    if (rc != 1 || getsockopt(Fd(socket), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
        return false;
    // A shutdown can leave no error behind: only a peer makes it connected.
    sockaddr_in peer{};
    socklen_t peerLength = sizeof peer;
    if (getpeername(Fd(socket), reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) return false;
    return SetBlocking(Fd(socket), true);
}

long SendOnce(NativeSocket socket, const void* data, std::size_t length) {
    ssize_t rc;
    do {
        rc = send(Fd(socket), data, length, MSG_NOSIGNAL);
    } while (rc < 0 && errno == EINTR);
    return static_cast<long>(rc);
}

long ReceiveSome(NativeSocket socket, void* buffer, std::size_t capacity) {
    ssize_t rc;
    do {
        rc = recv(Fd(socket), buffer, capacity, 0);
    } while (rc < 0 && errno == EINTR);
    return rc < 0 ? -1 : static_cast<long>(rc);
}

long ReceiveWaiting(NativeSocket socket, void* buffer, std::size_t capacity) {
    ssize_t rc;
    do {
        // MSG_DONTWAIT applies to this call alone, so the socket stays blocking for ReceiveSome.
        rc = recv(Fd(socket), buffer, capacity, MSG_DONTWAIT);
    } while (rc < 0 && errno == EINTR);
    // An empty receive queue is kept apart from a real error; 0 still means that the peer closed.
    if (rc < 0) return (errno == EAGAIN || errno == EWOULDBLOCK) ? kNothingWaiting : -1;
    return static_cast<long>(rc);
}

// The descriptor stays open and its number stays taken until CloseSocket.
void ShutdownSocket(NativeSocket socket) { shutdown(Fd(socket), SHUT_RDWR); }

void CloseSocket(NativeSocket socket) { close(Fd(socket)); }

}  // namespace tolvane
