#pragma once
// One client's current connection socket and the two things the rest of the
// client does with it: send a request, and close the connection.
//
// The socket belongs to the worker that created it: only that worker closes
// it, exactly once. Everyone else reaches it through this registry, under a
// small lock, so that a descriptor number reused by a newer connection is never
// written to or shut down by mistake.
#include "core/connection/connection_state.h"
#include "core/connection/socket_io.h"

#include <json/value.h>

#include <cstdint>
#include <mutex>
#include <string>

namespace tolvane {

class SocketRegistry {
public:
    using Ticket = std::uint64_t;

    // Writes the request as compact JSON, builds one client frame and sends
    // it in one call on the current connection. False when there is no
    // connection, the request is too big for a frame (then nothing is sent),
    // or the send fails.
    bool SendJson(const Json::Value& request);

    // Ends the current connection from the user-interface thread ("bye",
    // refused login, quitting): shuts the socket down, which wakes the
    // worker's blocking receive at once, and forgets it, so later requests
    // fail. The worker still closes the descriptor itself. Harmless when
    // there is no connection.
    void CloseCurrentConnection();

    // The worker's side. A ticket names one registration, so a worker only
    // ever acts on the socket it registered itself.

    // Makes `socket` the current connection socket and returns its ticket.
    Ticket Adopt(NativeSocket socket);
    // True while the ticket's socket is still the current one (it has not
    // been closed through CloseCurrentConnection nor replaced by a newer worker).
    bool IsCurrent(Ticket ticket);
    // Sends a request on the ticket's socket if it is still current.
    bool SendJsonAs(Ticket ticket, const Json::Value& request);
    // Removes the ticket's socket from the registry if it is still current.
    // The caller closes the descriptor afterwards.
    void Retire(Ticket ticket);

private:
    bool SendFrameLocked(const std::string& frame);

    std::mutex m_mutex;
    NativeSocket m_socket = kInvalidSocket;
    Ticket m_ticket = 0;  // ticket of m_socket; 0 = none
    Ticket m_lastIssued = 0;
};

// What one client's connection shares between its worker threads and the
// user-interface thread. Each worker holds it as long as it runs.
struct ConnectionLink {
    ConnectionState state;
    SocketRegistry socket;
};

}  // namespace tolvane
