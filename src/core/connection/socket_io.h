#pragma once
// A thin layer over blocking BSD sockets (Winsock on Windows) for the client's
// one TCP connection.
#include <cstddef>
#include <cstdint>
#include <functional>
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

// Starts connecting to an IPv4 address in dotted text without waiting for
// the server: a connect that has started can be ended by ShutdownSocket
// from another thread, so whoever shuts the socket down starts it under the
// same lock (see SocketRegistry::BeginConnectAs).
enum class ConnectStart { Connected, UnderWay, Failed };
ConnectStart BeginConnect(NativeSocket socket, const std::string& address, std::uint16_t port);
// Waits until a connect under way has ended, however long the system tries
// (a server that does not answer: minutes), and makes the socket blocking
// again. True when it is connected. ShutdownSocket ends the wait at once on
// POSIX systems; elsewhere `wanted` is asked every 100 ms and a false ends it.
bool FinishConnect(NativeSocket socket, const std::function<bool()>& wanted);

// One send call. Returns the bytes accepted, or -1 on error. Never raises
// SIGPIPE: a peer that went away shows up as a failed send.
long SendOnce(NativeSocket socket, const void* data, std::size_t length);

// One receive call: bytes read, 0 when the peer closed, -1 on error or
// time-out. An interrupted call is retried.
long ReceiveSome(NativeSocket socket, void* buffer, std::size_t capacity);
// Like ReceiveSome, but never waits: kNothingWaiting when no byte has arrived.
inline constexpr long kNothingWaiting = -2;
long ReceiveWaiting(NativeSocket socket, void* buffer, std::size_t capacity);

// Ends both directions; wakes a thread blocked in ReceiveSome or
// FinishConnect on this socket.
void ShutdownSocket(NativeSocket socket);

void CloseSocket(NativeSocket socket);

}  // namespace tolvane
