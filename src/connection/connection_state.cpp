/*
 * Keeps the state in one atomic integer, so threads can read and set it without a lock.
 */
#include "connection/connection_state.h"

#include <atomic>

namespace tolvane {

namespace {
std::atomic<int> g_state{ConnectionState::kNotConnected};
}

int ConnectionState::Get() { return g_state.load(); }

void ConnectionState::Set(int value) { g_state.store(value); }

bool ConnectionState::MarkLostIfActive() {
    int current = g_state.load();
    // A failed exchange reloads current, so a 0 set meanwhile ends the loop.
    while (current == kConnectFailed || current == kLoggedIn) {
        if (g_state.compare_exchange_weak(current, kLost)) return true;
    }
    return false;
}

}  // namespace tolvane
