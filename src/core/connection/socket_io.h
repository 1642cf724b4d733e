#pragma once
// A thin layer over blocking BSD sockets (Winsock on Windows) for the client's
// one TCP connection.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tolvane {

// A descriptor on POSIX systems, a SOCKET (an unsigned pointer-sized value
// whose INVALID_SOCKET is all ones) on Windows: both fit, and -1 is "none".
using NativeSocket = std::intptr_t;
inline constexpr NativeSocket kInvalidSocket = -1;

// Starts the socket layer (Winsock 2.2) once per process; always true elsewhere.
bool StartSocketLayer();

// An IPv4 TCP stream socket, or kInvalidSocket.
NativeSocket OpenTcpSocket();

// The client connection's options: receive time-out, TCP_NODELAY, and linger
// on with 0 s so that closing resets the connection at once. False when one
// of them could not be set (the connection works without them).
bool SetClientSocketOptions(NativeSocket socket, int receiveTimeoutMs);

// The first IPv4 address of a host name ("localhost", "alerts.lan") or of an
// address in dotted text, as dotted text; "" when it has none. Asks the
// system's resolver, so it may wait for a name server.
std::string ResolveIpv4(const std::string& host);

// Blocking connect to a host's IPv4 address (a name is resolved first).
// False when the host has no IPv4 address or the connect fails.
bool ConnectIpv4(NativeSocket socket, const std::string& host, std::uint16_t port);

// One send call. Returns the bytes accepted, or -1 on error. Never raises
// SIGPIPE: a peer that went away shows up as a failed send.
long SendOnce(NativeSocket socket, const void* data, std::size_t length);

// One receive call: bytes read, 0 when the peer closed, -1 on error or
// time-out. An interrupted call is retried.
long ReceiveSome(NativeSocket socket, void* buffer, std::size_t capacity);
// Like ReceiveSome, but never waits: kNothingWaiting when no byte has arrived.
inline constexpr long kNothingWaiting = -2;
long ReceiveWaiting(NativeSocket socket, void* buffer, std::size_t capacity);

// Ends both directions; wakes a thread blocked in ReceiveSome on this socket.
void ShutdownSocket(NativeSocket socket);

void CloseSocket(NativeSocket socket);

}  // namespace tolvane
