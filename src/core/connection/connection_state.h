#pragma once
// The state of one client's server connection, shared by its connection
// worker and the user-interface thread.
#include <atomic>

namespace tolvane {

class ConnectionState {
public:
    static constexpr int kNotConnected = 0;   // start-up, after "bye", after a refused login
    static constexpr int kConnectFailed = 1;  // the TCP connect failed; the worker's end makes it 3
    static constexpr int kLoggedIn = 2;
    static constexpr int kLost = 3;  // the reconnect timer starts a new attempt

    int Get() const { return m_state.load(); }
    void Set(int value) { m_state.store(value); }

    // The worker's end: 1 or 2 becomes 3 in one atomic step (so a concurrent
    // "bye" that sets 0 is never overwritten). True when it changed the value.
    bool MarkLostIfActive();

private:
    std::atomic<int> m_state{kNotConnected};
};

}  // namespace tolvane
