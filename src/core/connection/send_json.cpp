/*
 * Guards one current socket and a list of adopted ones with a single mutex, so that sending,
 * shutting down and swapping sockets exclude one another. A worker calls Adopt, passes the ticket
 * to BeginConnectAs, SendJsonAs and IsCurrent, and finally calls Retire before the descriptor is
 * closed. Other threads use SendJson and the two close methods, which shut sockets down but leave
 * the list entries to Retire.
 */
#include "core/connection/send_json.h"

#include "core/wire/json_text.h"
#include "core/wire/message_frame.h"

#include <algorithm>

namespace tolvane {

namespace {

bool BuildFrame(const Json::Value& request, std::string& frame) {
    return EncodeClientFrame(WriteCompactJson(request), frame);
}

}  // namespace

// Sends under the lock: the descriptor cannot be retired and closed (and its
// number reused) half-way through the send.
bool SocketRegistry::SendFrameLocked(const std::string& frame) {
    if (m_socket == kInvalidSocket) return false;
    const long sent = SendOnce(m_socket, frame.data(), frame.size());
    // A partial send counts as a failure: 300 of 500 bytes accepted returns false, as does -1.
    return sent == static_cast<long>(frame.size());
}

bool SocketRegistry::SendJson(const Json::Value& request) {
    std::string frame;
    // Encoded before the lock is taken, so a large request does not hold up other threads.
    if (!BuildFrame(request, frame)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    return SendFrameLocked(frame);
}

void SocketRegistry::CloseCurrentConnection() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_socket == kInvalidSocket) return;
    ShutdownSocket(m_socket);
    m_socket = kInvalidSocket;
    // The worker's ticket no longer matches, so its IsCurrent and SendJsonAs return false from
    // here on.
    m_ticket = 0;
}

void SocketRegistry::CloseForGood() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Set under the same lock as the check in Adopt: a socket is either in the list below or
    // refused there.
    m_closedForGood = true;
    // A socket that is no longer current may have been shut down already:
    // a second shutdown does no harm, and none of these is closed yet.
    for (const auto& adopted : m_adopted) ShutdownSocket(adopted.second);
    m_socket = kInvalidSocket;
    m_ticket = 0;
}

SocketRegistry::Ticket SocketRegistry::Adopt(NativeSocket socket) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_closedForGood) return 0;
    m_socket = socket;
    // The first ticket is 1, so 0 stays free to mean none.
    m_ticket = ++m_lastIssued;
    m_adopted.emplace_back(m_ticket, socket);
    return m_ticket;
}

bool SocketRegistry::IsCurrent(Ticket ticket) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return ticket != 0 && m_ticket == ticket;
}

ConnectStart SocketRegistry::BeginConnectAs(Ticket ticket, const std::string& address,
                                            std::uint16_t port) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (ticket == 0 || m_ticket != ticket) return ConnectStart::Failed;
    return BeginConnect(m_socket, address, port);
}

bool SocketRegistry::SendJsonAs(Ticket ticket, const Json::Value& request) {
    std::string frame;
    if (!BuildFrame(request, frame)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (ticket == 0 || m_ticket != ticket) return false;
    return SendFrameLocked(frame);
}

void SocketRegistry::Retire(Ticket ticket) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (ticket == 0) return;
    m_adopted.erase(std::remove_if(m_adopted.begin(), m_adopted.end(),
                                   [ticket](const auto& a) { return a.first == ticket; }),
                    m_adopted.end());
    // Retiring ticket 1 after ticket 2 was adopted leaves 2 current.
    if (m_ticket != ticket) return;
    m_socket = kInvalidSocket;
    m_ticket = 0;
}

}  // namespace tolvane
