/*
 * Builds and takes apart messages sent over a byte stream, each a length header followed by a
 * body. The encoders transform a text and wrap it with MakeFrame; FrameDecoder cuts received bytes
 * back into bodies. Callers alternate PrepareRead, which offers a place to read into, and Commit,
 * which delivers the bodies that are complete. The decoder does not unmask them: that is left to
 * the receiver, as in DecodeClientBody.
 */
#include "core/wire/message_frame.h"

#include "core/wire/protocol.h"
#include "core/wire/scramble.h"
#include "core/wire/wire_mask.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace tolvane {

namespace {

using protocol::kCompressedMarker;
using protocol::kFrameHeaderSize;
using protocol::kMaxBodyLength;
using protocol::kReadChunk;
using protocol::kReceiveBufferSize;

// Lowest byte first, whatever the machine's own order: 300 is stored as 2C 01 00 00.
void PutHeader(std::int32_t value, std::uint8_t* out) {
    const auto u = static_cast<std::uint32_t>(value);
    out[0] = static_cast<std::uint8_t>(u);
    out[1] = static_cast<std::uint8_t>(u >> 8);
    out[2] = static_cast<std::uint8_t>(u >> 16);
    out[3] = static_cast<std::uint8_t>(u >> 24);
}

std::int32_t GetHeader(const std::uint8_t* in) {
    const std::uint32_t u = std::uint32_t(in[0]) | (std::uint32_t(in[1]) << 8) |
                            (std::uint32_t(in[2]) << 16) | (std::uint32_t(in[3]) << 24);
    // Copying the bits keeps the sign: FF FF FF FF reads as -1, which Commit refuses.
    std::int32_t value;
    std::memcpy(&value, &u, sizeof value);
    return value;
}

// zlib compress() at the default level into room for its worst case.
bool Deflate(const std::uint8_t* in, std::size_t n, std::vector<std::uint8_t>& out) {
    uLongf outLen = compressBound(static_cast<uLong>(n));
    out.resize(outLen);
    if (compress(out.data(), &outLen, in, static_cast<uLong>(n)) != Z_OK) return false;
    out.resize(outLen);
    return true;
}

// The header is passed apart from n because a compressed server frame adds a marker to the length;
// n alone sizes the copy.
std::string MakeFrame(std::int32_t header, const std::uint8_t* body, std::size_t n) {
    std::string frame(kFrameHeaderSize + n, '\0');
    auto* bytes = reinterpret_cast<std::uint8_t*>(frame.data());
    PutHeader(header, bytes);
    if (n > 0) std::memcpy(bytes + kFrameHeaderSize, body, n);
    return frame;
}

}  // namespace

bool EncodeClientFrame(std::string_view jsonText, std::string& frameOut) {
    std::vector<std::uint8_t> text(jsonText.begin(), jsonText.end());
    ScrambleBytes(text.data(), text.size());
    std::vector<std::uint8_t> body;
    if (!Deflate(text.data(), text.size(), body)) return false;
    if (kFrameHeaderSize + body.size() > protocol::kClientFrameBuffer) return false;
    WireMask(body.data(), body.size());
    frameOut = MakeFrame(static_cast<std::int32_t>(body.size()), body.data(), body.size());
    return true;
}

// Undoes EncodeClientFrame from the outside in: mask, zlib, then scramble. textOut is set only on
// success.
bool DecodeClientBody(const std::uint8_t* body, std::size_t n, std::string& textOut) {
    std::vector<std::uint8_t> masked(body, body + n);
    WireMask(masked.data(), masked.size());

    // Inflate in steps so a small body that would expand without limit is
    // refused before it costs much memory.
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_in = masked.data();
    zs.avail_in = static_cast<uInt>(masked.size());
    std::string text;
    int rc = Z_OK;
    while (rc == Z_OK) {  // a truncated stream stops with Z_BUF_ERROR
        const std::size_t used = text.size();
        if (used >= protocol::kMaxInflatedPayload) break;
        const std::size_t step = std::min<std::size_t>(16384, protocol::kMaxInflatedPayload - used);
        text.resize(used + step);
        zs.next_out = reinterpret_cast<Bytef*>(&text[used]);
        zs.avail_out = static_cast<uInt>(step);
        rc = inflate(&zs, Z_NO_FLUSH);
        // Trims to what came out: with 16384 bytes used, a step of 16384 and 16000 left over, 384
        // are new and the text is 16768 long.
        text.resize(used + (step - zs.avail_out));
    }
    // Unlike Inflater, this refuses bytes left over after the stream's end.
    const bool whole = rc == Z_STREAM_END && zs.avail_in == 0;
    inflateEnd(&zs);
    if (!whole) return false;
    ScrambleBytes(reinterpret_cast<std::uint8_t*>(text.data()), text.size());
    textOut = std::move(text);
    return true;
}

bool EncodeServerFrame(std::string_view payloadUtf8, bool compress, std::string& frameOut) {
    std::vector<std::uint8_t> body(payloadUtf8.begin(), payloadUtf8.end());
    // Masked before compression, the reverse of the client's order, so a receiver must inflate
    // first and unmask afterwards.
    WireMask(body.data(), body.size());
    std::int32_t marker = 0;
    if (compress) {
        std::vector<std::uint8_t> packed;
        if (!Deflate(body.data(), body.size(), packed)) return false;
        body.swap(packed);
        marker = kCompressedMarker;
    }
    if (body.size() > static_cast<std::size_t>(kMaxBodyLength)) return false;
    frameOut = MakeFrame(static_cast<std::int32_t>(body.size()) + marker, body.data(), body.size());
    return true;
}

// Keeps one zlib stream for a decoder's compressed frames: later ones only reset it, which spares
// setting it up again. `ready` keeps the destructor from ending a stream never set up.
struct FrameDecoder::Inflater {
    z_stream stream{};
    bool ready = false;

    ~Inflater() {
        if (ready) inflateEnd(&stream);
    }

    // Inflates one whole zlib stream into out[capacity]; the inflated length,
    // or -1 when the body is not one whole stream that fits. Bytes after the
    // stream's end are ignored.
    long Inflate(const std::uint8_t* body, std::size_t length, std::uint8_t* out,
                 std::size_t capacity) {
        if (!ready) {
            if (inflateInit(&stream) != Z_OK) return -1;  // out of memory: tried again next frame
            ready = true;
        } else if (inflateReset(&stream) != Z_OK) {
            return -1;
        }
        stream.next_in = const_cast<Bytef*>(body);
        stream.avail_in = static_cast<uInt>(length);
        stream.next_out = out;
        stream.avail_out = static_cast<uInt>(capacity);
        // Z_FINISH asks for everything in one call, so a cut-off stream or too small an output
        // gives something other than Z_STREAM_END.
        if (inflate(&stream, Z_FINISH) != Z_STREAM_END) return -1;
        return static_cast<long>(capacity - stream.avail_out);
    }
};

FrameDecoder::FrameDecoder()
    : m_received(new std::uint8_t[kReceiveBufferSize]),
      m_inflated(new std::uint8_t[protocol::kMaxInflatedPayload]),
      m_inflater(std::make_unique<Inflater>()) {}

FrameDecoder::~FrameDecoder() = default;

std::uint8_t* FrameDecoder::PrepareRead(std::size_t& room) {
    room = 0;
    m_offeredRoom = 0;
    if (m_ended) return nullptr;
    // Consumed bytes stay put until the room runs short, so a burst of small
    // frames costs no copying.
    if (kReceiveBufferSize - m_filled < kReadChunk) {
        // Bytes received but not yet consumed. With a full chunk or more of them and little room
        // left, the decoder ends for good.
        const std::size_t rest = m_filled - m_pos;
        if (rest >= kReadChunk) {
            m_ended = true;
            return nullptr;
        }
        std::memmove(m_received.get(), m_received.get() + m_pos, rest);
        m_pos = 0;
        m_filled = rest;
    }
    room = std::min(kReadChunk, kReceiveBufferSize - m_filled);
    m_offeredRoom = room;
    return m_received.get() + m_filled;
}

bool FrameDecoder::Commit(std::size_t bytesRead, const Deliver& deliver) {
    // Each Commit answers one PrepareRead: the offered room is spent below, so a second Commit
    // with bytes in it ends the decoder.
    if (m_ended || bytesRead > m_offeredRoom) {
        m_ended = true;
        return false;
    }
    m_offeredRoom = 0;
    m_filled += bytesRead;

    while (m_filled - m_pos >= kFrameHeaderSize) {
        const std::int32_t header = GetHeader(m_received.get() + m_pos);
        const bool compressed = header >= kCompressedMarker;
        // The remainder takes the marker off: marker + 20 gives 20. This works only while body
        // lengths stay below the marker.
        const std::int32_t n = compressed ? header % kCompressedMarker : header;
        if (n < 0 || n > kMaxBodyLength) {
            m_ended = true;
            return false;
        }
        const auto length = static_cast<std::size_t>(n);
        // m_pos still points at the header, so the next Commit reads it again with more bytes
        // behind it.
        if (length > m_filled - m_pos - kFrameHeaderSize) break;  // wait for more bytes

        // Delivered pointers last a short time only: a later PrepareRead may shift the received
        // bytes, and the next compressed frame overwrites m_inflated.
        std::uint8_t* body = m_received.get() + m_pos + kFrameHeaderSize;
        if (!compressed) {
            deliver(body, length);
        } else {
            // A body that does not inflate (or inflates past the buffer) is
            // consumed and skipped: handing half a message on helps nobody.
            const long inflated =
                m_inflater->Inflate(body, length, m_inflated.get(), protocol::kMaxInflatedPayload);
            if (inflated >= 0) deliver(m_inflated.get(), static_cast<std::size_t>(inflated));
        }
        // Skipped bodies are passed too, or the loop would meet the same frame for ever.
        m_pos += kFrameHeaderSize + length;
    }
    return true;
}

}  // namespace tolvane
