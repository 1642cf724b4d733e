/*
 * Reassembles length-prefixed frames from stream chunks of any size. Next takes out at most one
 * frame per call, so after an Append it has to be repeated until kNeedMore: one chunk may complete
 * several frames.
 */
#include "client_frame_reader.h"

#include "core/wire/message_frame.h"
#include "core/wire/protocol.h"

#include <cstdint>

namespace tolvane::server {

void ClientFrameReader::Append(const char* data, std::size_t n) {
    if (m_broken) return;
    // Drop what was consumed before growing; frames are small, so this stays cheap.
    if (m_pos > 0 && m_pos == m_buffer.size()) {
        m_buffer.clear();
        m_pos = 0;
    } else if (m_pos >= 4096) {
        // Consumed bytes stay in front of m_pos until here; waiting for 4096 of them avoids
        // shifting the rest on every call.
        m_buffer.erase(0, m_pos);
        m_pos = 0;
    }
    m_buffer.append(data, n);
}

ClientFrameReader::Result ClientFrameReader::Next(std::string& textOut) {
    if (m_broken) return Result::kBadLength;
    if (buffered() < protocol::kFrameHeaderSize) return Result::kNeedMore;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(m_buffer.data() + m_pos);
    const std::uint32_t header = std::uint32_t(bytes[0]) | (std::uint32_t(bytes[1]) << 8) |
                                 (std::uint32_t(bytes[2]) << 16) | (std::uint32_t(bytes[3]) << 24);
    // The little-endian header is taken as signed: 05 00 00 00 gives 5, while FF FF FF FF gives -1
    // and is refused before any cast to size_t.
    const auto length = static_cast<std::int32_t>(header);
    // No real request is empty, and the client never sends more than its buffer holds.
    if (length <= 0 || static_cast<std::size_t>(length) > protocol::kMaxClientBody) {
        m_broken = true;
        m_buffer.clear();
        m_pos = 0;
        return Result::kBadLength;
    }
    const auto bodyLength = static_cast<std::size_t>(length);
    if (buffered() < protocol::kFrameHeaderSize + bodyLength) return Result::kNeedMore;
    const bool decoded = DecodeClientBody(bytes + protocol::kFrameHeaderSize, bodyLength, textOut);
    // Done even when decoding failed, so the next call starts at the following header.
    m_pos += protocol::kFrameHeaderSize + bodyLength;
    return decoded ? Result::kText : Result::kUndecodable;
}

}  // namespace tolvane::server
