#pragma once
// The process-wide state of the server connection, shared by the connection
// worker and the user-interface thread.

namespace tolvane {

class ConnectionState {
public:
    static constexpr int kNotConnected = 0;   // start-up, after "bye", after a refused login
    static constexpr int kConnectFailed = 1;  // the TCP connect failed; the worker's end makes it 3
    static constexpr int kLoggedIn = 2;
    static constexpr int kLost = 3;  // the reconnect timer starts a new attempt

    static int Get();
    static void Set(int value);

    // The worker's end: 1 or 2 becomes 3 in one atomic step (so a concurrent
    // "bye" that sets 0 is never overwritten). True when it changed the value.
    static bool MarkLostIfActive();
};

}  // namespace tolvane
