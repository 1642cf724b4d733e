#pragma once
// A server on 127.0.0.1 that never answers a connect: its listening socket
// has no backlog and one connection already fills it, so the system drops
// every further request and the client's connect stays under way for
// minutes. Also how many threads the process runs, to see that a client's
// threads have ended.
#include <cstdint>

namespace tolvane::test {

class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    std::uint16_t port() const { return m_port; }
    // False when the backlog could not be filled (the test cannot go on).
    bool ready() const { return m_ready; }
    // How many connects to this server are under way, besides the one that
    // may fill it (read from the system's table of TCP sockets).
    int connectsUnderWay() const;

private:
    int m_listener = -1;
    int m_filler = -1;
    std::uint16_t m_port = 0;
    int m_fillerUnderWay = 0;  // 1 when the filler itself got no answer
    bool m_ready = false;
};

// The threads of this process that are running now.
int RunningThreads();

}  // namespace tolvane::test
