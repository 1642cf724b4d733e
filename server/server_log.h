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
    explicit ServerLog(Sink sink) : sink_(std::move(sink)) {}

    void Line(const std::string& text) const { sink_(text); }

private:
    Sink sink_;
};

}  // namespace tolvane::server
