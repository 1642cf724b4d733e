#pragma once
// Building raw frame bytes for tests, independent of the encoders under test.
#include "core/wire/protocol.h"
#include "core/wire/wire_mask.h"

#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace tolvane::test {

inline std::string HeaderBytes(std::int32_t header) {
    const auto u = static_cast<std::uint32_t>(header);
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return bytes;
}

inline std::int32_t ReadHeader(std::string_view bytes) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= std::uint32_t(std::uint8_t(bytes[i])) << (8 * i);
    return static_cast<std::int32_t>(u);
}

inline std::string RawFrame(std::int32_t header, std::string_view body) {
    return HeaderBytes(header) + std::string(body);
}

inline std::string Masked(std::string_view text) {
    std::string copy(text);
    WireMask(copy.data(), copy.size());
    return copy;
}

inline std::string Zlib(std::string_view bytes, int level = Z_DEFAULT_COMPRESSION) {
    uLongf len = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(len, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &len,
              reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()),
              level);
    out.resize(len);
    return out;
}

// Inflates a zlib stream; false when it is not one whole stream.
inline bool Unzlib(std::string_view bytes, std::string& out, std::size_t capacity = 1 << 20) {
    out.assign(capacity, '\0');
    uLongf len = static_cast<uLongf>(capacity);
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &len,
                   reinterpret_cast<const Bytef*>(bytes.data()),
                   static_cast<uLong>(bytes.size())) != Z_OK)
        return false;
    out.resize(len);
    return true;
}

// Bytes that zlib cannot shrink, from a fixed seed.
inline std::string NoiseBytes(std::size_t n, unsigned seed = 7) {
    std::mt19937 gen(seed);
    std::string out(n, '\0');
    for (auto& c : out) c = static_cast<char>(gen() & 0xFF);
    return out;
}

// A server frame as the server builds it: plain masked text, or masked text
// compressed with the marker added to the header.
inline std::string PlainServerFrame(std::string_view text) {
    return RawFrame(static_cast<std::int32_t>(text.size()), Masked(text));
}

inline std::string CompressedServerFrame(std::string_view text) {
    const std::string body = Zlib(Masked(text));
    return RawFrame(static_cast<std::int32_t>(body.size()) + protocol::kCompressedMarker, body);
}

}  // namespace tolvane::test
