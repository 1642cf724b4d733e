/*
 * Wraps Winsock calls behind the portable NativeSocket functions, turning its error codes into
 * plain results. StartSocketLayer has to succeed before a socket is opened. A connect runs in two
 * steps: BeginConnect switches the socket to non-blocking and starts it, then FinishConnect waits
 * for the outcome and restores blocking mode, which the send and receive functions then work in.
 */
#include "core/connection/socket_io.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <climits>

// Winsock 2.2.
namespace tolvane {

namespace {
SOCKET Native(NativeSocket s) { return static_cast<SOCKET>(s); }
// Winsock takes lengths as int, so a larger request is cut: 3000000000 bytes become 2147483647,
// and the returned count tells how far it got.
int Chunk(std::size_t n) { return n > INT_MAX ? INT_MAX : static_cast<int>(n); }
}  // namespace

bool StartSocketLayer() {
    // The static runs WSAStartup once, even with several threads calling; a failure is remembered
    // too and not retried.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

NativeSocket OpenTcpSocket() {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    return s == INVALID_SOCKET ? kInvalidSocket : static_cast<NativeSocket>(s);
}

bool SetClientSocketOptions(NativeSocket socket, int receiveTimeoutMs) {
    bool ok = true;
    const int on = 1;
    linger lingerOpt{};
    // On with zero seconds makes closesocket reset the connection at once and drop unsent data.
    lingerOpt.l_onoff = 1;
    lingerOpt.l_linger = 0;
    // Winsock wants this timeout as a DWORD of milliseconds, not a timeval; 0 waits without limit.
    const DWORD timeout = static_cast<DWORD>(receiveTimeoutMs);
    // With &= each option is still tried after an earlier one fails.
    ok &= setsockopt(Native(socket), SOL_SOCKET, SO_RCVTIMEO,
                     reinterpret_cast<const char*>(&timeout), sizeof timeout) == 0;
    ok &= setsockopt(Native(socket), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on),
                     sizeof on) == 0;
    ok &= setsockopt(Native(socket), SOL_SOCKET, SO_LINGER,
                     reinterpret_cast<const char*>(&lingerOpt), sizeof lingerOpt) == 0;
    return ok;
}

std::string ResolveIpv4(const std::string& host) {
    if (host.empty() || !StartSocketLayer()) return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return {};
    char text[INET_ADDRSTRLEN] = {};
    // Only the first address is used; its text is copied out before freeaddrinfo releases the
    // list.
    const auto* first = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    const bool ok = inet_ntop(AF_INET, &first->sin_addr, text, sizeof text) != nullptr;
    freeaddrinfo(found);
    return ok ? std::string(text) : std::string();
}

namespace {
bool SetBlocking(SOCKET s, bool blocking) {
    u_long nonBlocking = blocking ? 0 : 1;
    return ioctlsocket(s, FIONBIO, &nonBlocking) == 0;
}
}  // namespace

// UnderWay leaves the socket non-blocking, so FinishConnect must follow before ordinary blocking
// use. The address must be dotted IPv4 text, since no name is looked up here.
ConnectStart BeginConnect(NativeSocket socket, const std::string& address, std::uint16_t port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1) return ConnectStart::Failed;
    if (!SetBlocking(Native(socket), false)) return ConnectStart::Failed;
    if (connect(Native(socket), reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0)
        return SetBlocking(Native(socket), true) ? ConnectStart::Connected : ConnectStart::Failed;
    return WSAGetLastError() == WSAEWOULDBLOCK ? ConnectStart::UnderWay : ConnectStart::Failed;
}

bool FinishConnect(NativeSocket socket, const std::function<bool()>& wanted) {
    // A shutdown does not end a Winsock connect under way: the wait looks
    // again every 100 ms whether the connection is still wanted.
    for (;;) {
        // select overwrites both sets, so they are filled anew on each pass.
        fd_set writable, failed;
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        FD_SET(Native(socket), &writable);
        FD_SET(Native(socket), &failed);
        timeval slice{0, 100000};
        // Winsock ignores the first argument. It reports a refused connect in the except set and a
        // completed one in the write set.
        const int rc = select(0, nullptr, &writable, &failed, &slice);
        if (rc == SOCKET_ERROR) return false;
        if (rc > 0) {
            if (FD_ISSET(Native(socket), &failed)) return false;
            return SetBlocking(Native(socket), true);
        }
        // An empty wanted means waiting until the connect itself ends.
        if (wanted && !wanted()) return false;
    }
}

long SendOnce(NativeSocket socket, const void* data, std::size_t length) {
    return send(Native(socket), static_cast<const char*>(data), Chunk(length), 0);
}

long ReceiveSome(NativeSocket socket, void* buffer, std::size_t capacity) {
    int rc = recv(Native(socket), static_cast<char*>(buffer), Chunk(capacity), 0);
    return rc == SOCKET_ERROR ? -1 : rc;
}

long ReceiveWaiting(NativeSocket socket, void* buffer, std::size_t capacity) {
    u_long pending = 0;
    // Asking for the waiting byte count first keeps recv from blocking when nothing has arrived.
    if (ioctlsocket(Native(socket), FIONREAD, &pending) != 0) return -1;
    if (pending == 0) return kNothingWaiting;
    return ReceiveSome(socket, buffer, capacity);
}

void ShutdownSocket(NativeSocket socket) { shutdown(Native(socket), SD_BOTH); }

void CloseSocket(NativeSocket socket) { closesocket(Native(socket)); }

}  // namespace tolvane
