#pragma once
// A bare TCP connection to 127.0.0.1 for clients that misbehave: no Qt
// object and no reading, so thousands can be held open and one can leave
// everything the server sends unread.
#include <QtGlobal>

#include <string>

namespace tolvane::test {

class RawSocket {
public:
    RawSocket() = default;
    ~RawSocket() { Close(); }
    RawSocket(RawSocket&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    RawSocket& operator=(RawSocket&& other) noexcept;
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    // Starts connecting without waiting. receiveBuffer > 0 sets the socket's
    // receive buffer first, so little of what the server sends fits in it.
    bool Open(quint16 port, int receiveBuffer = 0);
    // Sends every byte, running the event loop while the socket has no room
    // (the server may be in this very process). False on an error or when
    // no room came within timeoutMs.
    bool SendAll(const std::string& bytes, int timeoutMs = 10000);
    // True once the connection is over: the server closed or reset it,
    // whether or not unread bytes are still waiting.
    bool Ended() const;
    void Close();
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

}  // namespace tolvane::test
