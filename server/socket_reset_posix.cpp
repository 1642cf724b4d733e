#include "socket_reset.h"

#include <sys/socket.h>

namespace tolvane::server {

void ResetOnClose(std::intptr_t descriptor) {
    if (descriptor < 0) return;
    // Lingering for no time at all is the reset.
    const linger immediately{1, 0};
    setsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_LINGER, &immediately,
               sizeof immediately);
}

}  // namespace tolvane::server
