#include "socket_reset.h"

#include <winsock2.h>

namespace tolvane::server {

void ResetOnClose(std::intptr_t descriptor) {
    if (descriptor < 0) return;
    // Lingering for no time at all is the reset.
    const linger immediately{1, 0};
    setsockopt(static_cast<SOCKET>(descriptor), SOL_SOCKET, SO_LINGER,
               reinterpret_cast<const char*>(&immediately), sizeof immediately);
}

}  // namespace tolvane::server
