#pragma once
// The server's log: one line per event, to stdout unless a test takes them.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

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

// A text a client sent, made safe for one log line: control characters
// become '?' (a line feed could forge a line of its own) and it is cut to
// about maxBytes, at a character boundary, marked with "...".
std::string LoggableText(std::string_view text, std::size_t maxBytes = 64);

}  // namespace tolvane::server
