#pragma once
// Reading a fuzz input from the front: a few control bytes, then pieces of
// the rest; and read sizes for feeding a byte stream the way a socket might.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::fuzz {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size)
        : m_rest(reinterpret_cast<const char*>(data), size) {}

    // The next byte; 0 once the input is used up.
    std::uint8_t Byte();
    // The next two bytes, little-endian.
    std::uint16_t Short();
    // The next n bytes, or as many as are left.
    std::string_view Take(std::size_t n);
    // Everything not read yet.
    std::string_view Rest();
    bool empty() const { return m_rest.empty(); }

private:
    std::string_view m_rest;
};

// Sizes of successive reads, taken from the input: a count byte (0..15) and
// that many size bytes, used in turn. Size byte b: 0 takes all the room,
// 1..127 that many bytes, 128..255 (b - 127) * 64 bytes. No sizes: all the room.
class ReadSizes {
public:
    explicit ReadSizes(FuzzInput& input);
    // The size of the next read when `room` bytes may be read (at least 1
    // when room is).
    std::size_t Next(std::size_t room);

    // The control bytes that give these sizes, for writing seeds.
    static std::string Encode(const std::vector<std::uint8_t>& sizeBytes);

private:
    std::vector<std::uint8_t> m_sizes;
    std::size_t m_next = 0;
};

// A text cut into pieces: each piece is a two-byte little-endian length (its
// top bit a flag for the piece) followed by that many bytes; the last piece
// may be short.
struct Piece {
    std::string bytes;
    bool flag = false;
};
std::vector<Piece> ReadPieces(std::string_view text);
std::string EncodePieces(const std::vector<Piece>& pieces);

}  // namespace tolvane::fuzz
