// The server-frame decoder: boundaries of the length header, compressed
// bodies, frames split across reads and the compaction of the receive buffer.
#include "core/wire/message_frame.h"
#include "core/wire/protocol.h"
#include "frame_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace tolvane::test {
namespace {

using protocol::kReadChunk;
using protocol::kReceiveBufferSize;

// Drives a decoder the way the worker does and records what it delivers.
struct Harness {
    FrameDecoder decoder;
    std::vector<std::string> delivered;
    std::vector<const std::uint8_t*> deliveredAt;
    FrameDecoder::Deliver sink = [this](std::uint8_t* payload, std::size_t length) {
        delivered.emplace_back(reinterpret_cast<const char*>(payload), length);
        deliveredAt.push_back(payload);
    };

    // One read of exactly these bytes. False when the decoder ended the
    // connection, before or after the read.
    bool Read(std::string_view bytes) {
        std::size_t room = 0;
        std::uint8_t* into = decoder.PrepareRead(room);
        if (into == nullptr) return false;
        EXPECT_LE(bytes.size(), room) << "test feeds more than one read may take";
        std::memcpy(into, bytes.data(), std::min(bytes.size(), room));
        return decoder.Commit(std::min(bytes.size(), room), sink);
    }

    // Feeds a stream in reads as large as the decoder allows.
    bool Feed(std::string_view bytes) {
        while (!bytes.empty()) {
            std::size_t room = 0;
            std::uint8_t* into = decoder.PrepareRead(room);
            if (into == nullptr) return false;
            const std::size_t n = std::min(room, bytes.size());
            std::memcpy(into, bytes.data(), n);
            if (!decoder.Commit(n, sink)) return false;
            bytes.remove_prefix(n);
        }
        return true;
    }
};

// A compressed body of exactly `length` bytes that inflates; returns the
// inflated text through `text`.
std::string CompressedBodyOfLength(std::size_t length, std::string& text) {
    for (std::size_t n = 1; n < 2 * length + 64; ++n) {
        text = NoiseBytes(n, 11);
        std::string body = Zlib(text);
        if (body.size() == length) return body;
    }
    ADD_FAILURE() << "no compressed body of " << length << " bytes found";
    return {};
}

const std::string kNext = "{\"type\":\"next\"}";

struct HeaderCase {
    const char* name;
    std::string frame;                  // the frame under test
    bool ends;                          // the connection ends at this frame
    std::vector<std::string> payloads;  // delivered before kNext (when it does not end)
};

std::vector<HeaderCase> HeaderCases() {
    std::vector<HeaderCase> cases;
    const std::string big(8191, 'b');
    cases.push_back({"largest plain body", RawFrame(8191, big), false, {big}});
    cases.push_back({"one byte too long", RawFrame(8192, std::string(8192, 'b')), true, {}});
    cases.push_back({"negative", RawFrame(-1, "abcd"), true, {}});
    cases.push_back({"very negative", RawFrame(-10000000, "abcd"), true, {}});
    cases.push_back({"empty plain body", RawFrame(0, ""), false, {""}});
    std::string text123;
    const std::string body123 = CompressedBodyOfLength(123, text123);
    cases.push_back({"compressed 123 bytes", RawFrame(10000123, body123), false, {text123}});
    // 5 bytes cannot hold a zlib stream: consumed as a compressed body, skipped.
    cases.push_back({"compressed 5 bytes read modulo", RawFrame(20000005, "12345"), false, {}});
    cases.push_back({"compressed empty body", RawFrame(10000000, ""), false, {}});
    cases.push_back({"compressed garbage", RawFrame(10000010, "not zlib!!"), false, {}});
    const std::string bomb = Zlib(std::string(kReceiveBufferSize + 1, '0'));
    cases.push_back({"inflates past the buffer",
                     RawFrame(10000000 + std::int32_t(bomb.size()), bomb),
                     false,
                     {}});
    const std::string exact(kReceiveBufferSize, '1');
    cases.push_back(
        {"inflates to exactly the buffer", CompressedServerFrame(exact), false, {Masked(exact)}});
    cases.push_back(
        {"compressed 8192 bytes", RawFrame(10008192, std::string(8192, 'z')), true, {}});
    cases.push_back({"largest header", RawFrame(0x7FFFFFFF, "x"), true, {}});
    return cases;
}

TEST(FrameDecoderTest, HeaderBoundariesAndBodies) {
    for (const HeaderCase& c : HeaderCases()) {
        SCOPED_TRACE(c.name);
        Harness h;
        const bool up = h.Feed(c.frame + PlainServerFrame(kNext));
        EXPECT_EQ(up, !c.ends);
        std::vector<std::string> expected = c.payloads;
        if (!c.ends) expected.push_back(Masked(kNext));
        EXPECT_EQ(h.delivered, expected);
        if (c.ends) {
            // Once ended, the decoder stays ended.
            std::size_t room = 1;
            EXPECT_EQ(h.decoder.PrepareRead(room), nullptr);
            EXPECT_EQ(room, 0u);
        }
    }
}

// Three frames of different kinds, as the server sends them.
std::string MixedStream(std::vector<std::string>& payloads) {
    const std::string a = "{\"type\":\"stock\",\"code\":\"600000\"}";
    const std::string b = std::string(300, 'q') + "{\"type\":\"alarms\"}";
    payloads = {Masked(a), Masked(b), "", Masked(kNext)};
    return PlainServerFrame(a) + CompressedServerFrame(b) + RawFrame(0, "") +
           PlainServerFrame(kNext);
}

TEST(FrameDecoderTest, FrameSplitAtEveryOffsetWaitsForTheWholeFrame) {
    std::vector<std::string> payloads;
    const std::string stream = MixedStream(payloads);
    // Offsets at which each frame is complete.
    std::vector<std::size_t> ends;
    for (std::size_t at = 0; at < stream.size();) {
        const std::int32_t header = ReadHeader(stream.substr(at, 4));
        at += 4 + std::size_t(header % protocol::kCompressedMarker);
        ends.push_back(at);
    }
    ASSERT_EQ(ends.size(), payloads.size());

    for (std::size_t split = 1; split < stream.size(); ++split) {
        SCOPED_TRACE("split at " + std::to_string(split));
        Harness h;
        ASSERT_TRUE(h.Read(std::string_view(stream).substr(0, split)));
        const auto complete = std::size_t(
            std::count_if(ends.begin(), ends.end(), [&](std::size_t e) { return e <= split; }));
        EXPECT_EQ(h.delivered,
                  std::vector<std::string>(payloads.begin(), payloads.begin() + complete));
        ASSERT_TRUE(h.Read(std::string_view(stream).substr(split)));
        EXPECT_EQ(h.delivered, payloads);
    }
}

TEST(FrameDecoderTest, OneByteAtATime) {
    std::vector<std::string> payloads;
    const std::string stream = MixedStream(payloads);
    Harness h;
    for (char c : stream) ASSERT_TRUE(h.Read(std::string_view(&c, 1)));
    EXPECT_EQ(h.delivered, payloads);
}

// One connection reuses its inflater from frame to frame: a body that fails
// halfway must leave nothing behind for the next one.
TEST(FrameDecoderTest, EveryCompressedBodyStartsAfreshAfterOneThatFailed) {
    const auto compressed = [](const std::string& body) {
        return RawFrame(static_cast<std::int32_t>(body.size()) + protocol::kCompressedMarker, body);
    };
    const std::string a = "{\"n\":\"a\"}", b = "{\"n\":\"b\"}", c = "{\"n\":\"c\"}",
                      d = "{\"n\":\"d\"}";
    std::string truncated = Zlib(Masked(b));
    truncated.resize(truncated.size() - 3);
    const std::string bomb = Zlib(std::string(protocol::kMaxInflatedPayload + 1, '0'));
    Harness h;
    ASSERT_TRUE(h.Feed(CompressedServerFrame(a) + compressed("not zlib!!") + compressed(bomb) +
                       compressed(truncated) + compressed(Zlib(Masked(c)) + "xyz") +
                       CompressedServerFrame(d)));
    // Bytes after a whole stream are ignored; everything else that failed is skipped.
    EXPECT_EQ(h.delivered, (std::vector<std::string>{Masked(a), Masked(c), Masked(d)}));
}

TEST(FrameDecoderTest, FramesInOneReadAreDeliveredInOrderWithinThatRead) {
    Harness h;
    const std::string first = "{\"n\":1}", second = "{\"n\":2}";
    std::vector<std::string> seenDuringSecond;
    h.sink = [&](std::uint8_t* payload, std::size_t length) {
        h.delivered.emplace_back(reinterpret_cast<const char*>(payload), length);
        if (h.delivered.size() == 2) seenDuringSecond = h.delivered;
    };
    ASSERT_TRUE(h.Read(PlainServerFrame(first) + CompressedServerFrame(second)));
    EXPECT_EQ(h.delivered, (std::vector<std::string>{Masked(first), Masked(second)}));
    EXPECT_EQ(seenDuringSecond.front(), Masked(first));
}

TEST(FrameDecoderTest, PlainBodyIsDeliveredInPlace) {
    Harness h;
    std::size_t room = 0;
    const std::uint8_t* start = h.decoder.PrepareRead(room);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(room, kReadChunk);
    const std::string frame = PlainServerFrame("{}");
    std::memcpy(const_cast<std::uint8_t*>(start), frame.data(), frame.size());
    ASSERT_TRUE(h.decoder.Commit(frame.size(), h.sink));
    ASSERT_EQ(h.deliveredAt.size(), 1u);
    EXPECT_EQ(h.deliveredAt[0], start + 4);
}

// Small frames numbered in their payload, so order and content survive
// compaction visibly.
std::string NumberedFrames(int first, int count, std::size_t payloadSize) {
    std::string stream;
    for (int i = first; i < first + count; ++i) {
        std::string payload = std::to_string(i);
        payload.resize(payloadSize, '.');
        stream += RawFrame(std::int32_t(payload.size()), payload);
    }
    return stream;
}

TEST(FrameDecoderTest, CompactsOnlyWhenShortOfRoomAndKeepsThePartialFrame) {
    constexpr std::size_t kPayload = 96;  // frames of 100 bytes: reads end inside frames
    const int frameCount = 6000;          // more than one buffer's worth
    const std::string stream = NumberedFrames(0, frameCount, kPayload);
    Harness h;
    std::size_t offset = 0;
    bool compacted = false;
    std::size_t lastFilled = 0;
    while (offset < stream.size()) {
        const std::size_t filledBefore = h.decoder.filled();
        const std::size_t unconsumed = filledBefore - h.decoder.pos();
        std::size_t room = 0;
        std::uint8_t* into = h.decoder.PrepareRead(room);
        ASSERT_NE(into, nullptr);
        if (kReceiveBufferSize - filledBefore < kReadChunk) {
            // Short of room: the unconsumed bytes (a partial frame) move to the start.
            ASSERT_FALSE(compacted) << "compacted more than once";
            compacted = true;
            EXPECT_GT(unconsumed, 0u);
            EXPECT_EQ(h.decoder.pos(), 0u);
            EXPECT_EQ(h.decoder.filled(), unconsumed);
            EXPECT_EQ(
                std::memcmp(into - unconsumed, stream.data() + offset - unconsumed, unconsumed), 0);
        } else {
            // Otherwise nothing moves, even when everything has been consumed.
            EXPECT_EQ(h.decoder.filled(), filledBefore);
            EXPECT_GE(h.decoder.filled(), lastFilled);
        }
        EXPECT_EQ(room, std::min(kReadChunk, kReceiveBufferSize - h.decoder.filled()));
        const std::size_t n = std::min(room, stream.size() - offset);
        std::memcpy(into, stream.data() + offset, n);
        ASSERT_TRUE(h.decoder.Commit(n, h.sink));
        offset += n;
        lastFilled = h.decoder.filled();
    }
    EXPECT_TRUE(compacted);
    ASSERT_EQ(h.delivered.size(), std::size_t(frameCount));
    for (int i = 0; i < frameCount; ++i) {
        std::string expected = std::to_string(i);
        expected.resize(kPayload, '.');
        ASSERT_EQ(h.delivered[i], expected) << "frame " << i;
    }
}

TEST(FrameDecoderTest, IncompleteFrameOfReadChunkSizeAtCompactionEndsTheConnection) {
    // 63 frames of exactly one read chunk leave exactly one chunk of room;
    // then `unconsumed` bytes of a frame with the largest body arrive.
    struct Case {
        std::size_t unconsumed;
        bool ends;
    };
    for (const Case c : {Case{8191, false}, Case{8192, true}}) {
        SCOPED_TRACE(c.unconsumed);
        Harness h;
        const std::size_t fillerFrames = (kReceiveBufferSize - kReadChunk) / kReadChunk;
        for (std::size_t i = 0; i < fillerFrames; ++i)
            ASSERT_TRUE(
                h.Read(RawFrame(std::int32_t(kReadChunk - 4), std::string(kReadChunk - 4, 'f'))));
        const std::string big = RawFrame(8191, std::string(8191, 'B'));
        ASSERT_TRUE(h.Read(std::string_view(big).substr(0, c.unconsumed)));
        EXPECT_EQ(h.delivered.size(), fillerFrames);
        const bool up = h.Feed(std::string_view(big).substr(c.unconsumed));
        EXPECT_EQ(up, !c.ends);
        if (!c.ends) {
            EXPECT_EQ(h.decoder.filled(), big.size());
            ASSERT_EQ(h.delivered.size(), fillerFrames + 1);
            EXPECT_EQ(h.delivered.back(), std::string(8191, 'B'));
        } else {
            EXPECT_EQ(h.delivered.size(), fillerFrames);
        }
    }
}

TEST(FrameDecoderTest, CommitMoreThanOfferedEndsTheConnection) {
    Harness h;
    std::size_t room = 0;
    ASSERT_NE(h.decoder.PrepareRead(room), nullptr);
    EXPECT_FALSE(h.decoder.Commit(room + 1, h.sink));
    EXPECT_TRUE(h.decoder.ended());
    EXPECT_TRUE(h.delivered.empty());
}

}  // namespace
}  // namespace tolvane::test
