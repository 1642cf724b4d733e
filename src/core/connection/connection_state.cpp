/*
 * Prints connection states for logs and makes the worker's conditional change to Lost without a
 * lock.
 */
#include "core/connection/connection_state.h"

#include <ostream>

namespace tolvane {

int StateNumber(ConnectionState state) { return static_cast<int>(state); }

std::ostream& operator<<(std::ostream& out, ConnectionState state) {
    // Kept for a value outside the enum: 7 prints as "7 (?)".
    const char* name = "?";
    switch (state) {
        case ConnectionState::NotConnected: name = "not connected"; break;
        case ConnectionState::ConnectFailed: name = "connect failed"; break;
        case ConnectionState::LoggedIn: name = "logged in"; break;
        case ConnectionState::Lost: name = "lost"; break;
    }
    return out << StateNumber(state) << " (" << name << ')';
}

bool SharedConnectionState::MarkLostIfActive() {
    ConnectionState current = m_state.load();
    while (current == ConnectionState::ConnectFailed || current == ConnectionState::LoggedIn) {
        // A failed exchange reloads current, so a NotConnected set meanwhile ends the loop and
        // stays; a spurious failure just retries.
        if (m_state.compare_exchange_weak(current, ConnectionState::Lost)) return true;
    }
    return false;
}

}  // namespace tolvane
