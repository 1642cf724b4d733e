#include "core/connection/connection_state.h"

namespace tolvane {

bool ConnectionState::MarkLostIfActive() {
    int current = m_state.load();
    while (current == kConnectFailed || current == kLoggedIn) {
        if (m_state.compare_exchange_weak(current, kLost)) return true;
    }
    return false;
}

}  // namespace tolvane
