/*
 * Holds the one current socket and sends framed JSON through it. Adopt makes a socket current and
 * issues a ticket; a holder of that ticket can send or retire only while it is still the current
 * one. SendJson uses whichever socket is current. One mutex guards socket and ticket, so they
 * change together.
 */
#include "connection/send_json.h"

#include "wire/json_text.h"
#include "wire/message_frame.h"

#include <mutex>

namespace tolvane {

namespace {

struct Registry {
    std::mutex mutex;
    NativeSocket socket = kInvalidSocket;
    current_socket::Ticket ticket = 0;  // ticket of `socket`; 0 = none
    current_socket::Ticket lastIssued = 0;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// Sends under the lock: the descriptor cannot be retired and closed (and its
// number reused) half-way through the send.
bool SendFrameLocked(Registry& r, const std::string& frame) {
    if (r.socket == kInvalidSocket) return false;
    const long sent = SendOnce(r.socket, frame.data(), frame.size());
    // A partial send counts as failure; the rest is not sent.
    return sent == static_cast<long>(frame.size());
}

bool BuildFrame(const Json::Value& request, std::string& frame) {
    return EncodeClientFrame(WriteCompactJson(request), frame);
}

}  // namespace

bool SendJson(const Json::Value& request) {
    std::string frame;
    // The frame is built before the lock is taken, so encoding does not hold up other senders.
    if (!BuildFrame(request, frame)) return false;
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return SendFrameLocked(r, frame);
}

void CloseCurrentConnection() {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (r.socket == kInvalidSocket) return;
    // Clearing the ticket as well makes the owner's later SendJsonAs fail and its Retire do
    // nothing.
    ShutdownSocket(r.socket);
    r.socket = kInvalidSocket;
    r.ticket = 0;
}

namespace current_socket {

Ticket Adopt(NativeSocket socket) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.socket = socket;
    // Counting up before use makes the first ticket 1, which leaves 0 free to mean none.
    r.ticket = ++r.lastIssued;
    return r.ticket;
}

bool IsCurrent(Ticket ticket) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return ticket != 0 && r.ticket == ticket;
}

bool SendJsonAs(Ticket ticket, const Json::Value& request) {
    std::string frame;
    if (!BuildFrame(request, frame)) return false;
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (ticket == 0 || r.ticket != ticket) return false;
    return SendFrameLocked(r, frame);
}

void Retire(Ticket ticket) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // With ticket 1 replaced by 2, a late Retire(1) stops here and leaves the newer connection
    // current.
    if (ticket == 0 || r.ticket != ticket) return;
    r.socket = kInvalidSocket;
    r.ticket = 0;
}

}  // namespace current_socket

}  // namespace tolvane
