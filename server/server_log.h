#pragma once
// The server's log: one line per event, to stdout unless a test takes them.
#include <functional>
#include <string>

namespace tolvane::server {

class ServerLog {
public:
    using Sink = std::function<void(const std::string& line)>;

    // Lines go to stdout, flushed at once (tests and scripts read them live).
    ServerLog();
    explicit ServerLog(Sink sink) : m_sink(std::move(sink)) {}

    void Line(const std::string& text) const { m_sink(text); }

private:
    Sink m_sink;
};

}  // namespace tolvane::server
