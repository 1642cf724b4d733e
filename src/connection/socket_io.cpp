/*
 * Wraps the blocking TCP calls of Winsock and POSIX sockets in one set of functions, with failures
 * turned into false, -1 or kInvalidSocket. On Windows StartSocketLayer has to succeed first; after
 * that a socket is opened, given its options, connected, used for sending and receiving, then shut
 * down and closed. Apart from the remembered Winsock start no state is kept here: the caller owns
 * the socket and must close it, also when connecting failed.
 */
#include "connection/socket_io.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#endif

#include <climits>

namespace tolvane {

namespace {
#ifdef _WIN32
SOCKET Native(NativeSocket s) { return static_cast<SOCKET>(s); }
// Winsock takes lengths as int, so a larger size is capped at INT_MAX and the call moves only part
// of the data.
int Chunk(std::size_t n) { return n > INT_MAX ? INT_MAX : static_cast<int>(n); }
#endif
}  // namespace

bool StartSocketLayer() {
#ifdef _WIN32
    // A function-local static runs WSAStartup once, even with several threads calling; a failure
    // is remembered too and not tried again.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
#else
    return true;
#endif
}

NativeSocket OpenTcpSocket() {
#ifdef _WIN32
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    return s == INVALID_SOCKET ? kInvalidSocket : static_cast<NativeSocket>(s);
#else
    // SOCK_CLOEXEC keeps the descriptor from leaking into programs started with exec.
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    return s < 0 ? kInvalidSocket : s;
#endif
}

// Every option is tried even after one fails, since &= does not short-circuit; false means at
// least one was not set. A timeout of 0 lets receives wait without limit.
bool SetClientSocketOptions(NativeSocket socket, int receiveTimeoutMs) {
    bool ok = true;
    const int on = 1;
    linger lingerOpt{};
    // Linger switched on with zero seconds makes closing drop unsent data and reset the connection
    // instead of lingering.
    lingerOpt.l_onoff = 1;
    lingerOpt.l_linger = 0;
#ifdef _WIN32
    const DWORD timeout = static_cast<DWORD>(receiveTimeoutMs);
    ok &= setsockopt(Native(socket), SOL_SOCKET, SO_RCVTIMEO,
                     reinterpret_cast<const char*>(&timeout), sizeof timeout) == 0;
    ok &= setsockopt(Native(socket), IPPROTO_TCP, TCP_NODELAY,
                     reinterpret_cast<const char*>(&on), sizeof on) == 0;
    ok &= setsockopt(Native(socket), SOL_SOCKET, SO_LINGER,
                     reinterpret_cast<const char*>(&lingerOpt), sizeof lingerOpt) == 0;
#else
    timeval timeout{};
    timeout.tv_sec = receiveTimeoutMs / 1000;
    // The remainder goes in as microseconds: 2500 ms becomes 2 s and 500000 us.
    timeout.tv_usec = (receiveTimeoutMs % 1000) * 1000;
    ok &= setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) == 0;
    ok &= setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0;
    ok &= setsockopt(socket, SOL_SOCKET, SO_LINGER, &lingerOpt, sizeof lingerOpt) == 0;
#endif
    return ok;
}

bool ConnectIpv4(NativeSocket socket, const std::string& host, std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // Only a dotted IPv4 address is accepted; a host name fails here, as no lookup is done.
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) return false;
#ifdef _WIN32
    return connect(Native(socket), reinterpret_cast<const sockaddr*>(&address),
                   sizeof address) == 0;
#else
    int rc;
    do {
        rc = connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
#endif
}

// May send fewer bytes than asked, so the caller has to go on from the returned count; -1 means
// failure.
long SendOnce(NativeSocket socket, const void* data, std::size_t length) {
#ifdef _WIN32
    return send(Native(socket), static_cast<const char*>(data), Chunk(length), 0);
#else
    ssize_t rc;
    do {
        // Without MSG_NOSIGNAL, sending to a connection the peer has closed would raise SIGPIPE
        // and by default end the process.
        rc = send(socket, data, length, MSG_NOSIGNAL);
    } while (rc < 0 && errno == EINTR);
    return static_cast<long>(rc);
#endif
}

// Returns the bytes read, 0 once the peer has closed its side, or -1 on failure, which includes
// the receive timeout running out.
long ReceiveSome(NativeSocket socket, void* buffer, std::size_t capacity) {
#ifdef _WIN32
    int rc = recv(Native(socket), static_cast<char*>(buffer), Chunk(capacity), 0);
    return rc == SOCKET_ERROR ? -1 : rc;
#else
    ssize_t rc;
    do {
        rc = recv(socket, buffer, capacity, 0);
    } while (rc < 0 && errno == EINTR);
    return rc < 0 ? -1 : static_cast<long>(rc);
#endif
}

long ReceiveWaiting(NativeSocket socket, void* buffer, std::size_t capacity) {
#ifdef _WIN32
    u_long pending = 0;
    if (ioctlsocket(Native(socket), FIONREAD, &pending) != 0) return -1;
    if (pending == 0) return kNothingWaiting;
    // Bytes are already pending, so this receive does not wait.
    return ReceiveSome(socket, buffer, capacity);
#else
    ssize_t rc;
    do {
        // MSG_DONTWAIT affects this one call; the socket itself stays blocking for ReceiveSome.
        rc = recv(socket, buffer, capacity, MSG_DONTWAIT);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) return (errno == EAGAIN || errno == EWOULDBLOCK) ? kNothingWaiting : -1;
    return static_cast<long>(rc);
#endif
}

// Ends both directions but leaves the handle allocated; CloseSocket is still needed.
void ShutdownSocket(NativeSocket socket) {
#ifdef _WIN32
    shutdown(Native(socket), SD_BOTH);
#else
    shutdown(socket, SHUT_RDWR);
#endif
}

void CloseSocket(NativeSocket socket) {
#ifdef _WIN32
    closesocket(Native(socket));
#else
    close(socket);
#endif
}

}  // namespace tolvane
