#pragma once
// Cuts a client's byte stream into frames and decodes each body to its JSON
// text. The client's header is the body length, with no marker, at most the
// client's frame buffer allows.
#include <cstddef>
#include <string>

namespace tolvane::server {

class ClientFrameReader {
public:
    enum class Result {
        kNeedMore,     // no complete frame buffered
        kText,         // one frame decoded: the JSON text is in textOut
        kUndecodable,  // one frame consumed whose body did not decode; go on
        kBadLength,    // a header announced an impossible length: drop the client
    };

    void Append(const char* data, std::size_t n);

    // The next frame of the buffered bytes. After kBadLength every call
    // returns kBadLength again.
    Result Next(std::string& textOut);

    std::size_t buffered() const { return m_buffer.size() - m_pos; }

private:
    std::string m_buffer;
    std::size_t m_pos = 0;
    bool m_broken = false;
};

}  // namespace tolvane::server
