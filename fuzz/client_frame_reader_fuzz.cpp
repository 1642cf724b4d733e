// Fuzz target: the demo server's reader of client frames (ClientFrameReader)
// fed a byte stream in pieces of any size, and EncodeClientFrame's frames
// read back.
//
// Input: read sizes (ReadSizes), a two-byte length L, L bytes of raw stream,
// then pieces (ReadPieces) that are request texts to encode.
#include "client_frame_reader.h"
#include "core/wire/message_frame.h"
#include "core/wire/protocol.h"
#include "fuzz_input.h"
#include "fuzz_support.h"
#include "seed_messages.h"

#include <cstring>
#include <string>
#include <vector>

namespace tolvane::fuzz {
namespace {

using server::ClientFrameReader;
using Result = ClientFrameReader::Result;

// One step of reading a stream. The text is filled only for kText, so two readings can be compared
// without regard to what a failed decode left behind.
struct Item {
    Result result;
    std::string text;
    bool operator==(const Item& other) const {
        return result == other.result && text == other.text;
    }
};

// What a plain reading of the whole stream gives.
std::vector<Item> ReadWhole(std::string_view stream) {
    std::vector<Item> items;
    std::size_t at = 0;
    // The subtraction cannot wrap: at moves forward only past frames that were found to fit in the
    // stream.
    while (stream.size() - at >= protocol::kFrameHeaderSize) {
        std::uint32_t u = 0;
        // The length is stored low byte first: 05 01 00 00 gives 0x0105, which is 261. The cast
        // through uint8_t keeps a byte above 7F from being sign-extended over the others.
        for (int i = 0; i < 4; ++i) u |= std::uint32_t(std::uint8_t(stream[at + i])) << (8 * i);
        std::int32_t length;
        std::memcpy(&length, &u, sizeof length);
        // The sign is tested before the cast to size_t, which would turn a negative length into a
        // huge one. Reading stops here because without a usable length the start of the next frame
        // is unknown.
        if (length <= 0 || std::size_t(length) > protocol::kMaxClientBody) {
            items.push_back({Result::kBadLength, {}});
            break;
        }
        // A body cut off by the end of the stream yields no item, just as the reader answers
        // kNeedMore for it.
        if (std::size_t(length) > stream.size() - at - protocol::kFrameHeaderSize) break;
        std::string text;
        const auto* body =
            reinterpret_cast<const std::uint8_t*>(stream.data() + at + protocol::kFrameHeaderSize);
        // A body that does not decode costs only its own frame: its length is known, so reading
        // goes on behind it.
        if (DecodeClientBody(body, std::size_t(length), text))
            items.push_back({Result::kText, text});
        else
            items.push_back({Result::kUndecodable, {}});
        at += protocol::kFrameHeaderSize + std::size_t(length);
    }
    return items;
}

// Feeds the stream as the server's connection does: append what arrived,
// then take frames until more bytes are needed.
std::vector<Item> Feed(std::string_view stream, ReadSizes sizes) {
    ClientFrameReader reader;
    std::vector<Item> items;
    std::size_t appended = 0;
    bool broken = false;
    while (appended < stream.size() && !broken) {
        // A piece is at most 16384 bytes and never more than what is left. The sizes come in by
        // value, so each call to Feed starts from the same sequence.
        const std::size_t n = sizes.Next(std::min<std::size_t>(stream.size() - appended, 16384));
        reader.Append(stream.data() + appended, n);
        appended += n;
        // One piece may complete several frames or none, so frames are taken until the reader asks
        // for more.
        for (;;) {
            std::string text;
            const Result result = reader.Next(text);
            if (result == Result::kNeedMore) break;
            Check(text.size() <= protocol::kMaxInflatedPayload, "a request is within the bound");
            items.push_back({result, result == Result::kText ? text : std::string()});
            if (result == Result::kBadLength) {
                std::string again;
                Check(reader.Next(again) == Result::kBadLength, "a broken stream stays broken");
                // The break leaves only the inner loop; this flag also stops the outer one, so the
                // list ends with the bad length as it does in ReadWhole.
                broken = true;
                break;
            }
        }
        Check(reader.buffered() <= appended, "the reader keeps no more than arrived");
    }
    return items;
}

std::string Seed(const std::vector<std::uint8_t>& sizes, const std::string& stream,
                 const std::vector<Piece>& requests) {
    std::string seed = ReadSizes::Encode(sizes);
    // The length has two bytes, so a longer stream is cut at 65535. A stream of 300 bytes is
    // announced as 2C 01.
    const std::size_t n = std::min<std::size_t>(stream.size(), 0xFFFF);
    seed.push_back(char(n & 0xFF));
    seed.push_back(char(n >> 8));
    seed.append(stream, 0, n);
    return seed + EncodePieces(requests);
}

void WriteSeeds(SeedWriter& seeds) {
    std::string stream;
    std::vector<Piece> requests;
    for (const std::string& request : ClientRequests()) {
        std::string frame;
        // A request that cannot be encoded adds nothing to the stream, but it is still kept as a
        // piece for the round trip.
        if (EncodeClientFrame(request, frame)) stream += frame;
        requests.push_back({request, false});
    }
    seeds.Add("requests-whole", Seed({}, stream, {}));
    seeds.Add("requests-small-pieces", Seed({1, 2, 5, 130}, stream, {}));
    seeds.Add("requests-round-trip", Seed({3}, "", requests));
    // The explicit count of 4 keeps the two zero bytes, at which a plain C string would end.
    seeds.Add("bad-length", Seed({}, stream.substr(0, 30) + std::string("\xFD\x07\0\0", 4), {}));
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
    // The reads from input follow the order in which Seed writes: sizes, length, stream, pieces.
    // Changing one side alone makes the seeds mean something else.
    const ReadSizes sizes(input);
    const std::string_view stream = input.Take(input.Short());
    const std::vector<Piece> pieces = ReadPieces(input.Rest());

    Check(Feed(stream, sizes) == ReadWhole(stream), "piece sizes do not change what is read");

    // The client's encoder: every frame it makes reads back as its text.
    std::string frames;
    std::vector<Item> expected;
    for (const Piece& p : pieces) {
        std::string frame;
        // A text the encoder refuses is left out of both the frames and the expected items, which
        // keeps the two in step.
        if (!EncodeClientFrame(p.bytes, frame)) continue;
        Check(frame.size() <= protocol::kClientFrameBuffer, "a client frame fits its buffer");
        frames += frame;
        expected.push_back({ClientFrameReader::Result::kText, p.bytes});
    }
    Check(Feed(frames, sizes) == expected, "client frames read back in order");
    return 0;
}
