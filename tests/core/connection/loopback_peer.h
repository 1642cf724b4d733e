#pragma once
// A stand-in alert server on 127.0.0.1 for worker tests: one listening socket
// on a port chosen at run time, one accepted connection, raw bytes both ways.
// Every wait runs through WaitUntil with a generous limit, so a broken client
// fails a test instead of hanging it.
#include "core/wire/message_frame.h"
#include "wait.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace tolvane::test {

class LoopbackPeer {
public:
    // listen=false leaves the port bound but refusing connections.
    explicit LoopbackPeer(bool listen = true) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t len = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &len);
        m_port = ntohs(address.sin_port);
        if (listen) ::listen(m_listener, 4);
    }
    ~LoopbackPeer() {
        CloseClient();
        if (m_listener >= 0) ::close(m_listener);
    }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    std::uint16_t port() const { return m_port; }

    bool Accept() {
        if (!WaitUntil([&] { return Readable(m_listener); }, kHangGuardMs)) return false;
        m_client = ::accept(m_listener, nullptr, nullptr);
        return m_client >= 0;
    }

    bool Send(const std::string& bytes) {
        return ::send(m_client, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }

    // Reads one client frame and returns its JSON text; false on a closed
    // connection, a time-out or a body that does not decode.
    bool ReadClientFrame(std::string& text) {
        std::string header;
        if (!ReadExactly(4, header)) return false;
        std::uint32_t n = 0;
        for (int i = 0; i < 4; ++i) n |= std::uint32_t(std::uint8_t(header[i])) << (8 * i);
        if (n > 1 << 20) return false;
        std::string body;
        if (!ReadExactly(n, body)) return false;
        return DecodeClientBody(reinterpret_cast<const std::uint8_t*>(body.data()), body.size(),
                                text);
    }

    // True once the client has closed or shut down its side (a read sees the
    // end of the stream or a reset); bytes still coming before that are dropped.
    bool WaitForClientEnd() {
        if (m_client < 0) return false;
        return WaitUntil(
            [&] {
                char buffer[4096];
                const ssize_t got = ::recv(m_client, buffer, sizeof buffer, MSG_DONTWAIT);
                if (got == 0) return true;
                return got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
            },
            kHangGuardMs);
    }

    void CloseClient() {
        if (m_client >= 0) ::close(m_client);
        m_client = -1;
    }

private:
    // Whether a read or an accept on fd would return at once.
    static bool Readable(int fd) {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 0) == 1;
    }

    // False on a closed connection or a time-out before n bytes came.
    bool ReadExactly(std::size_t n, std::string& out) {
        out.clear();
        bool ended = false;
        const bool complete = WaitUntil(
            [&] {
                char buffer[4096];
                while (out.size() < n && Readable(m_client)) {
                    const std::size_t want = std::min(sizeof buffer, n - out.size());
                    const ssize_t got = ::recv(m_client, buffer, want, 0);
                    if (got <= 0) {
                        ended = true;
                        return true;
                    }
                    out.append(buffer, std::size_t(got));
                }
                return out.size() >= n;
            },
            kHangGuardMs);
        return complete && !ended;
    }

    int m_listener = -1;
    int m_client = -1;
    std::uint16_t m_port = 0;
};

}  // namespace tolvane::test
