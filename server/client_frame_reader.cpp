#include "client_frame_reader.h"

#include "wire/message_frame.h"
#include "wire/protocol.h"

#include <cstdint>

namespace tolvane::server {

void ClientFrameReader::Append(const char* data, std::size_t n) {
    if (broken_) return;
    // Drop what was consumed before growing; frames are small, so this stays cheap.
    if (pos_ > 0 && pos_ == buffer_.size()) {
        buffer_.clear();
        pos_ = 0;
    } else if (pos_ >= 4096) {
        buffer_.erase(0, pos_);
        pos_ = 0;
    }
    buffer_.append(data, n);
}

ClientFrameReader::Result ClientFrameReader::Next(std::string& textOut) {
    if (broken_) return Result::kBadLength;
    if (Buffered() < protocol::kFrameHeaderSize) return Result::kNeedMore;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer_.data() + pos_);
    const std::uint32_t header = std::uint32_t(bytes[0]) | (std::uint32_t(bytes[1]) << 8) |
                                 (std::uint32_t(bytes[2]) << 16) | (std::uint32_t(bytes[3]) << 24);
    const auto length = static_cast<std::int32_t>(header);
    // No real request is empty, and the client never sends more than its buffer holds.
    if (length <= 0 || static_cast<std::size_t>(length) > protocol::kMaxClientBody) {
        broken_ = true;
        buffer_.clear();
        pos_ = 0;
        return Result::kBadLength;
    }
    const auto bodyLength = static_cast<std::size_t>(length);
    if (Buffered() < protocol::kFrameHeaderSize + bodyLength) return Result::kNeedMore;
    const bool decoded = DecodeClientBody(bytes + protocol::kFrameHeaderSize, bodyLength, textOut);
    pos_ += protocol::kFrameHeaderSize + bodyLength;
    return decoded ? Result::kText : Result::kUndecodable;
}

}  // namespace tolvane::server
