#pragma once
// Wire frames in both directions: a signed 32-bit little-endian length header
// followed by the body. The client scrambles, compresses and then masks; the
// server masks and then (optionally) compresses. Plain C++: the demo server
// builds this too.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tolvane {

// Client -> server. Scrambles a copy of the JSON text (its "\n" included),
// compresses it at zlib's default level and masks the compressed bytes.
// Returns false, leaving frameOut untouched, when header and body would not fit
// the client's fixed frame buffer.
bool EncodeClientFrame(std::string_view jsonText, std::string& frameOut);

// The server's reading of a client body of n bytes (header already removed):
// unmask a copy, inflate, unscramble. False when it does not inflate to one
// whole zlib stream within the payload bound.
bool DecodeClientBody(const std::uint8_t* body, std::size_t n, std::string& textOut);

// Server -> client. Masks the payload, then either compresses it (header =
// N + compression marker) or sends it plain (header = N). False when the body
// would be longer than the client accepts.
bool EncodeServerFrame(std::string_view payloadUtf8, bool compress, std::string& frameOut);

// Cuts server frames out of the received byte stream. The caller reads into
// the room PrepareRead offers and reports the count to Commit, which hands
// every complete payload (still masked) to `deliver`, in arrival order, and
// waits for it to return before looking at the next frame. A payload points
// into the decoder's buffers and stays valid only during that call.
//
// Once either call reports the end of the connection, the decoder stays ended.
class FrameDecoder {
public:
    using Deliver = std::function<void(std::uint8_t* payload, std::size_t length)>;

    FrameDecoder();
    ~FrameDecoder();
    FrameDecoder(const FrameDecoder&) = delete;
    FrameDecoder& operator=(const FrameDecoder&) = delete;

    // Where the next read goes and how many bytes it may take (at most one
    // read chunk). Compacts the buffer first when it runs short of room.
    // nullptr means the connection must end (an incomplete frame too long to
    // compact around).
    std::uint8_t* PrepareRead(std::size_t& room);

    // Accounts bytesRead new bytes (at most the room last offered) and
    // delivers every complete frame. False means the connection must end
    // (a header announcing a bad length, or a misuse of the read protocol).
    bool Commit(std::size_t bytesRead, const Deliver& deliver);

    std::size_t filled() const { return m_filled; }
    std::size_t pos() const { return m_pos; }
    bool ended() const { return m_ended; }

private:
    std::unique_ptr<std::uint8_t[]> m_received;
    std::unique_ptr<std::uint8_t[]> m_inflated;
    // One inflater for every compressed frame of the connection, reset
    // between frames: setting one up per frame costs more than most alerts
    // take to inflate.
    struct Inflater;
    std::unique_ptr<Inflater> m_inflater;
    std::size_t m_filled = 0;
    std::size_t m_pos = 0;
    std::size_t m_offeredRoom = 0;
    bool m_ended = false;
};

}  // namespace tolvane
