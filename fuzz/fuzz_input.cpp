/*
 * Turns raw fuzz bytes into control values, read sizes and flagged pieces, and builds the same
 * layouts for seeds. Each read shortens one view from the front, so the order of calls decides
 * what a byte means. Input that runs out gives zeros or short pieces rather than an error.
 */
#include "fuzz_input.h"

#include <algorithm>

namespace tolvane::fuzz {

std::uint8_t FuzzInput::Byte() {
    if (m_rest.empty()) return 0;
    const auto b = static_cast<std::uint8_t>(m_rest.front());
    m_rest.remove_prefix(1);
    return b;
}

std::uint16_t FuzzInput::Short() {
    const std::uint16_t low = Byte();
    // The low byte is read in its own statement because the operands of | have no fixed order;
    // bytes 34 12 give 0x1234.
    return static_cast<std::uint16_t>(low | (Byte() << 8));
}

std::string_view FuzzInput::Take(std::size_t n) {
    const std::string_view piece = m_rest.substr(0, n);
    // substr cuts n to what is left, so the view must move by the piece's size, not by n.
    m_rest.remove_prefix(piece.size());
    return piece;
}

std::string_view FuzzInput::Rest() { return Take(m_rest.size()); }

ReadSizes::ReadSizes(FuzzInput& input) {
    const int count = input.Byte() % 16;
    for (int i = 0; i < count; ++i) m_sizes.push_back(input.Byte());
}

std::size_t ReadSizes::Next(std::size_t room) {
    if (room == 0) return 0;
    if (m_sizes.empty()) return room;
    const std::uint8_t b = m_sizes[m_next];
    m_next = (m_next + 1) % m_sizes.size();
    std::size_t size = room;
    // Byte 127 asks for 127 bytes, 128 for 64 and 255 for 8,192, before the cut to room.
    if (b != 0) size = b < 128 ? b : std::size_t(b - 127) * 64;
    return std::min(size, room);
}

std::string ReadSizes::Encode(const std::vector<std::uint8_t>& sizeBytes) {
    std::string bytes(1, static_cast<char>(sizeBytes.size() % 16));
    for (std::size_t i = 0; i < sizeBytes.size() % 16; ++i)
        bytes.push_back(static_cast<char>(sizeBytes[i]));
    return bytes;
}

std::vector<Piece> ReadPieces(std::string_view text) {
    FuzzInput input(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    std::vector<Piece> pieces;
    while (!input.empty()) {
        // Each turn uses up at least one byte, so the loop ends; a lone last byte makes an empty,
        // unflagged piece.
        const std::uint16_t head = input.Short();
        pieces.push_back({std::string(input.Take(head & 0x7FFF)), (head & 0x8000) != 0});
    }
    return pieces;
}

std::string EncodePieces(const std::vector<Piece>& pieces) {
    std::string text;
    for (const Piece& p : pieces) {
        // Bit 15 of the head holds the flag, so a piece carries at most 32,767 bytes and a longer
        // one is cut.
        const std::size_t n = std::min<std::size_t>(p.bytes.size(), 0x7FFF);
        const unsigned head = unsigned(n) | (p.flag ? 0x8000u : 0u);
        text.push_back(static_cast<char>(head & 0xFF));
        text.push_back(static_cast<char>(head >> 8));
        text.append(p.bytes, 0, n);
    }
    return text;
}

}  // namespace tolvane::fuzz
