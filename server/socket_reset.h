#pragma once
// Closing a socket by resetting its connection: nothing still queued is
// sent, and the system frees the connection's buffers at once instead of
// holding them for a peer that may never take them.
#include <cstdint>

namespace tolvane::server {

// Makes the next close of the socket a reset. Harmless on a closed socket.
void ResetOnClose(std::intptr_t descriptor);

}  // namespace tolvane::server
