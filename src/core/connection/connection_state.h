#pragma once
// The state of one client's server connection, shared by its connection
// worker and the user-interface thread.
#include <atomic>
#include <iosfwd>

namespace tolvane {

enum class ConnectionState {
    NotConnected = 0,   // start-up, after "bye", after a refused login
    ConnectFailed = 1,  // the TCP connect failed; the worker's end makes it Lost
    LoggedIn = 2,
    Lost = 3,  // the reconnect timer starts a new attempt
};

// The program's number of a state (0 to 3), the one place it is spelled
// out: for logs and test messages, which show it with the state's name.
int StateNumber(ConnectionState state);
std::ostream& operator<<(std::ostream& out, ConnectionState state);

// The state as the worker and the user-interface thread share it.
class SharedConnectionState {
public:
    ConnectionState Get() const { return m_state.load(); }
    void Set(ConnectionState value) { m_state.store(value); }

    // The worker's end: ConnectFailed or LoggedIn becomes Lost in one atomic
    // step (so a concurrent "bye" that sets NotConnected is never
    // overwritten). True when it changed the value.
    bool MarkLostIfActive();

private:
    std::atomic<ConnectionState> m_state{ConnectionState::NotConnected};
};

}  // namespace tolvane
