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
#include <utility>
#include <vector>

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
    // worker's blocking receive or connect at once, and forgets it, so later
    // requests fail. The worker still closes the descriptor itself. Harmless
    // when there is no connection.
    void CloseCurrentConnection();
    // The owner is going: every worker's socket is shut down (the current
    // one and any a newer connection replaced), and no later one is adopted.
    // Its workers then end at once.
    void CloseForGood();

    // The worker's side. A ticket names one registration, so a worker only
    // ever acts on the socket it registered itself.

    // Makes `socket` the current connection socket and returns its ticket;
    // 0 (and the socket is not taken) after CloseForGood.
    Ticket Adopt(NativeSocket socket);
    // True while the ticket's socket is still the current one (it has not
    // been closed through CloseCurrentConnection nor replaced by a newer worker).
    bool IsCurrent(Ticket ticket);
    // Starts the connect of the ticket's socket (see BeginConnect) if it is
    // still current; Failed otherwise. Under the lock: a close either comes
    // first, and nothing starts, or finds the connect under way and ends it.
    ConnectStart BeginConnectAs(Ticket ticket, const std::string& address, std::uint16_t port);
    // Sends a request on the ticket's socket if it is still current.
    bool SendJsonAs(Ticket ticket, const Json::Value& request);
    // Removes the ticket's socket from the registry (and from being the
    // current one). The caller closes the descriptor afterwards.
    void Retire(Ticket ticket);

private:
    bool SendFrameLocked(const std::string& frame);

    std::mutex m_mutex;
    NativeSocket m_socket = kInvalidSocket;
    Ticket m_ticket = 0;  // ticket of m_socket; 0 = none
    Ticket m_lastIssued = 0;
    // Every socket adopted and not yet retired, current or not: the ones
    // CloseForGood must wake.
    std::vector<std::pair<Ticket, NativeSocket>> m_adopted;
    bool m_closedForGood = false;
};

// What one client's connection shares between its worker threads and the
// user-interface thread. Each worker holds it as long as it runs.
struct ConnectionLink {
    SharedConnectionState state;
    SocketRegistry socket;
};

}  // namespace tolvane
