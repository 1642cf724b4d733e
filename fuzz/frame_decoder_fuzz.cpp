// Fuzz target: the client's frame decoder (FrameDecoder) fed a byte stream in
// reads of any size, and EncodeServerFrame's frames decoded back.
//
// Input: read sizes (ReadSizes), a filler byte, a two-byte length L, L bytes
// of raw stream, then pieces (ReadPieces) that are payloads to encode,
// compressed when a piece's flag is set. A filler byte with its top bit set
// puts 240 + (its low four bits) frames of 2,048 bytes before the stream, so
// short inputs reach the end of the receive buffer and its compaction.
#include "core/wire/message_frame.h"
#include "core/wire/protocol.h"
#include "core/wire/wire_mask.h"
#include "fuzz_input.h"
#include "fuzz_support.h"
#include "seed_messages.h"

#include <zlib.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tolvane::fuzz {
namespace {

using protocol::kCompressedMarker;
using protocol::kFrameHeaderSize;
using protocol::kMaxBodyLength;
using protocol::kMaxInflatedPayload;
using protocol::kReadChunk;
using protocol::kReceiveBufferSize;

constexpr std::size_t kFillerFrame = 2048;
constexpr std::size_t kMaxFillerFrames = 255;

std::string Header(std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    return {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char(u >> 24)};
}

// What a plain reading of the whole stream gives: the payloads in order, and
// whether it stops at a header announcing a bad length.
struct Reading {
    std::vector<std::string> payloads;
    bool badHeader = false;
};

Reading ReadWhole(std::string_view stream) {
    Reading r;
    static std::unique_ptr<Bytef[]> inflated(new Bytef[kMaxInflatedPayload]);
    std::size_t at = 0;
    while (stream.size() - at >= kFrameHeaderSize) {
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= std::uint32_t(std::uint8_t(stream[at + i])) << (8 * i);
        std::int32_t header;
        std::memcpy(&header, &u, sizeof header);
        const bool compressed = header >= kCompressedMarker;
        const std::int32_t n = compressed ? header % kCompressedMarker : header;
        if (n < 0 || n > kMaxBodyLength) {
            r.badHeader = true;
            break;
        }
        if (std::size_t(n) > stream.size() - at - kFrameHeaderSize) break;
        const std::string_view body = stream.substr(at + kFrameHeaderSize, std::size_t(n));
        if (!compressed) {
            r.payloads.emplace_back(body);
        } else {
            uLongf length = kMaxInflatedPayload;
            if (uncompress(inflated.get(), &length, reinterpret_cast<const Bytef*>(body.data()),
                           uLong(body.size())) == Z_OK)
                r.payloads.emplace_back(reinterpret_cast<const char*>(inflated.get()), length);
        }
        at += kFrameHeaderSize + std::size_t(n);
    }
    return r;
}

// Drives a decoder as the connection worker does and checks each step.
struct Drive {
    std::vector<std::string> delivered;
    bool ended = false;
    bool endedAtCompaction = false;  // could not compact around a partial frame
};

Drive Feed(std::size_t fillerFrames, std::string_view stream, ReadSizes sizes) {
    Drive d;
    FrameDecoder decoder;
    std::size_t fillerLeft = fillerFrames;
    const FrameDecoder::Deliver deliver = [&](std::uint8_t* payload, std::size_t length) {
        Check(length <= kMaxInflatedPayload, "a payload is at most the inflate bound");
        Check(payload != nullptr || length == 0, "a payload has bytes to read");
        if (fillerLeft > 0) {
            Check(length == kFillerFrame - kFrameHeaderSize, "filler frames come back whole");
            --fillerLeft;
            return;
        }
        d.delivered.emplace_back(reinterpret_cast<const char*>(payload), length);
    };
    static const std::string kFiller = [] {
        const std::string frame = Header(std::int32_t(kFillerFrame - kFrameHeaderSize)) +
                                  std::string(kFillerFrame - kFrameHeaderSize, 'f');
        std::string filler;
        for (std::size_t i = 0; i < kMaxFillerFrames; ++i) filler += frame;
        return filler;
    }();
    const std::string_view fillerStream =
        std::string_view(kFiller).substr(0, fillerFrames * kFillerFrame);

    // The filler, then the stream, read without copying them together.
    const std::size_t total = fillerStream.size() + stream.size();
    std::size_t offset = 0;
    while (offset < total) {
        const bool inFiller = offset < fillerStream.size();
        const std::size_t filled = decoder.filled();
        const std::size_t pos = decoder.pos();
        Check(pos <= filled && filled <= kReceiveBufferSize, "consumed <= filled <= buffer");
        std::size_t room = 0;
        std::uint8_t* into = decoder.PrepareRead(room);
        if (into == nullptr) {
            Check(room == 0, "no room once ended");
            d.endedAtCompaction =
                kReceiveBufferSize - filled < kReadChunk && filled - pos >= kReadChunk;
            Check(d.endedAtCompaction,
                  "the decoder ends only for a partial frame too long to move");
            d.ended = true;
            break;
        }
        Check(room > 0 && room <= kReadChunk, "room is one read chunk at most");
        Check(decoder.filled() + room <= kReceiveBufferSize, "room lies inside the buffer");
        // Filler goes in whole reads, so the stream's own sizes start after it.
        std::size_t n = 0;
        if (inFiller) {
            n = std::min(room, fillerStream.size() - offset);
            std::memcpy(into, fillerStream.data() + offset, n);
        } else {
            const std::size_t at = offset - fillerStream.size();
            n = std::min(sizes.Next(room), stream.size() - at);
            std::memcpy(into, stream.data() + at, n);
        }
        offset += n;
        if (!decoder.Commit(n, deliver)) {
            d.ended = true;
            break;
        }
    }
    Check(d.ended == decoder.ended(), "ended() tells what the calls said");
    if (d.ended) {
        std::size_t room = 1;
        Check(decoder.PrepareRead(room) == nullptr && room == 0, "an ended decoder stays ended");
        Check(!decoder.Commit(0, deliver), "an ended decoder refuses reads");
    }
    Check(fillerLeft == 0 || d.ended, "every filler frame is delivered");
    return d;
}

bool IsPrefix(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
    if (part.size() > whole.size()) return false;
    for (std::size_t i = 0; i < part.size(); ++i)
        if (part[i] != whole[i]) return false;
    return true;
}

std::string Seed(std::uint8_t filler, const std::vector<std::uint8_t>& sizes,
                 const std::string& stream, const std::vector<Piece>& payloads) {
    std::string seed = ReadSizes::Encode(sizes);
    seed.push_back(char(filler));
    const std::size_t n = std::min<std::size_t>(stream.size(), 0xFFFF);
    seed.push_back(char(n & 0xFF));
    seed.push_back(char(n >> 8));
    seed.append(stream, 0, n);
    return seed + EncodePieces(payloads);
}

void WriteSeeds(SeedWriter& seeds) {
    const std::vector<std::string> payloads = ServerPayloads();
    std::string plain;
    std::string mixed;
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < payloads.size(); ++i) {
        std::string frame;
        // Compressed as the demo server does above 512 bytes, and every third
        // one below, so both kinds appear in each stream.
        const bool compress = payloads[i].size() > 512 || i % 3 == 0;
        if (EncodeServerFrame(payloads[i], false, frame)) plain += frame;
        if (EncodeServerFrame(payloads[i], compress, frame)) mixed += frame;
        pieces.push_back({payloads[i], compress});
    }
    seeds.Add("plain-whole-reads", Seed(0, {}, plain, {}));
    seeds.Add("mixed-small-reads", Seed(0, {1, 3, 7, 200}, mixed, {}));
    seeds.Add("mixed-near-buffer-end", Seed(0x8A, {0, 5, 255}, mixed, {}));
    seeds.Add("payloads-round-trip", Seed(0, {2, 129}, "", pieces));
    seeds.Add("bad-header", Seed(0, {}, plain.substr(0, 40) + Header(8192) + "x", {}));
    seeds.Add(
        "largest-body-at-buffer-end",
        Seed(0x8C, {0, 0, 0, 0}, Header(kMaxBodyLength) + std::string(kMaxBodyLength, 'B'), {}));
}

}  // namespace
}  // namespace tolvane::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    tolvane::fuzz::WriteSeedsIfAsked(*argc, *argv, tolvane::fuzz::WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tolvane;
    using namespace tolvane::fuzz;
    FuzzInput input(data, size);
    const ReadSizes sizes(input);
    const std::uint8_t filler = input.Byte();
    const std::size_t fillerFrames = (filler & 0x80) != 0 ? 240 + (filler & 0x0F) : 0;
    const std::string_view stream = input.Take(input.Short());
    const std::vector<Piece> pieces = ReadPieces(input.Rest());

    // 1. Any stream: only what a whole reading gives, up to a documented end.
    const Reading whole = ReadWhole(stream);
    const Drive raw = stream.empty() ? Drive{} : Feed(fillerFrames, stream, sizes);
    if (!raw.ended) {
        Check(raw.delivered == whole.payloads && !whole.badHeader,
              "read sizes do not change what is delivered");
    } else if (!raw.endedAtCompaction) {
        Check(whole.badHeader && raw.delivered == whole.payloads,
              "the decoder ends at a bad header after the frames before it");
    } else {
        Check(IsPrefix(raw.delivered, whole.payloads), "frames before an end come in order");
    }

    // 2. The server's encoder: every frame it makes decodes to its payload.
    std::string frames;
    std::vector<std::string> expected;
    for (const Piece& p : pieces) {
        std::string frame;
        const bool made = EncodeServerFrame(p.bytes, p.flag, frame);
        if (!p.flag)
            Check(made == (p.bytes.size() <= std::size_t(protocol::kMaxBodyLength)),
                  "a plain frame is made exactly when the payload fits");
        if (!made) continue;
        std::string masked = p.bytes;
        WireMask(reinterpret_cast<std::uint8_t*>(masked.data()), masked.size());
        expected.push_back(masked);
        frames += frame;
    }
    const Drive encoded = frames.empty() ? Drive{} : Feed(fillerFrames, frames, sizes);
    if (!encoded.ended) {
        Check(encoded.delivered == expected, "encoded payloads decode back in order");
    } else {
        Check(encoded.endedAtCompaction && IsPrefix(encoded.delivered, expected),
              "encoded frames never end the connection but at compaction");
    }
    return 0;
}
