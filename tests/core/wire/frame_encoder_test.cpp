// Frame encoders of both directions and the server's reading of client frames.
#include "core/wire/json_text.h"
#include "core/wire/message_frame.h"
#include "core/wire/protocol.h"
#include "core/wire/scramble.h"
#include "frame_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace tolvane::test {
namespace {

// Encodes texts with both frame encoders and takes each layer off again, with the test helpers and
// then with the production decoders, so that a mistake shared by an encoder and its decoder still
// shows. A client body is scrambled, deflated and masked, in that order; a server body is masked
// first and then deflated, or sent as it is. Scrambling and masking undo themselves when applied
// twice, so one helper for each serves both directions. Input that is refused must leave the
// caller's output string as it was.
std::string Scrambled(std::string text) {
    ScrambleBytes(text.data(), text.size());
    return text;
}

// The client frame's body read back by hand: unmask, inflate, unscramble.
std::string ReadClientBodyByHand(std::string_view body) {
    std::string inflated;
    // The mask is the outermost layer and has to come off first, since the masked bytes are no
    // zlib stream.
    EXPECT_TRUE(Unzlib(Masked(body), inflated));
    return Scrambled(inflated);
}

TEST(ClientFrameTest, AcknowledgementRoundTrip) {
    Json::Value ack(Json::objectValue);
    ack["type"] = "alarmsAck";
    const std::string text = WriteCompactJson(ack);
    // The writer ends its text with a newline, which travels as part of the message and must come
    // back with it.
    ASSERT_EQ(text, "{\"type\":\"alarmsAck\"}\n");

    std::string frame;
    ASSERT_TRUE(EncodeClientFrame(text, frame));
    ASSERT_GT(frame.size(), 4u);
    const std::int32_t header = ReadHeader(frame);
    // The header itself is neither masked nor marked: a 30-byte body gives 30 here, where a
    // compressed server frame would carry 10000030.
    EXPECT_EQ(header, std::int32_t(frame.size() - 4));  // compressed length, no marker
    EXPECT_LT(header, protocol::kCompressedMarker);
    const std::string body = frame.substr(4);
    EXPECT_EQ(body, Masked(Zlib(Scrambled(text))));
    EXPECT_EQ(ReadClientBodyByHand(body), text);

    std::string decoded;
    ASSERT_TRUE(
        DecodeClientBody(reinterpret_cast<const std::uint8_t*>(body.data()), body.size(), decoded));
    EXPECT_EQ(decoded, text);
}

TEST(ClientFrameTest, NonAsciiTextTravelsUnchanged) {
    // Three characters of three UTF-8 bytes each, all nine with the high bit set, so scrambling
    // has to work on raw bytes.
    const std::string text =
        "{\"type\":\"login\",\"pc\":\"\xE5\xB7\xA5\xE4\xBD\x9C\xE7\xAB\x99\"}\n";
    std::string frame;
    ASSERT_TRUE(EncodeClientFrame(text, frame));
    EXPECT_EQ(ReadClientBodyByHand(frame.substr(4)), text);
}

TEST(ClientFrameTest, FrameMustFitTheFixedBuffer) {
    // Noise does not compress, so the body grows with the text; find the texts
    // whose bodies are exactly the largest allowed and one byte more.
    const std::string noise = NoiseBytes(4000);
    // Zero stands for "not found yet", which is free because the lengths tried start at 1800.
    // Masking is left out of the measurement since it does not change the length.
    std::size_t fits = 0, tooBig = 0;
    for (std::size_t n = 1800; n < 2300 && (fits == 0 || tooBig == 0); ++n) {
        const std::size_t body = Zlib(Scrambled(noise.substr(0, n))).size();
        if (body == protocol::kMaxClientBody) fits = n;
        if (body == protocol::kMaxClientBody + 1) tooBig = n;
    }
    // The deflated size may jump over a value as the text grows. Without these stops the checks
    // below could run on an empty text.
    ASSERT_NE(fits, 0u);
    ASSERT_NE(tooBig, 0u);

    std::string frame;
    ASSERT_TRUE(EncodeClientFrame(noise.substr(0, fits), frame));
    // Four header bytes and the largest body fill the buffer to its last byte.
    EXPECT_EQ(frame.size(), protocol::kClientFrameBuffer);
    EXPECT_EQ(ReadClientBodyByHand(frame.substr(4)), noise.substr(0, fits));

    frame = "untouched";
    EXPECT_FALSE(EncodeClientFrame(noise.substr(0, tooBig), frame));
    EXPECT_FALSE(EncodeClientFrame(noise, frame));
    EXPECT_EQ(frame, "untouched");
}

TEST(ClientFrameTest, ServerRefusesBodiesThatAreNotOneWholeStream) {
    const std::string text = "{\"type\":\"alarms\"}\n";
    const std::string good = Masked(Zlib(Scrambled(text)));
    // Scrambling is left out because only the length matters: one byte more than may be inflated.
    const std::string bomb = Masked(Zlib(std::string(protocol::kMaxInflatedPayload + 1, 'a')));
    struct Case {
        const char* name;
        std::string body;
    };
    // Cutting three bytes hits the four-byte checksum that ends a zlib stream, so the data is
    // there but the stream never finishes. Trailing bytes are refused here, although the client's
    // FrameDecoder ignores them after a whole stream.
    const Case cases[] = {
        {"empty", ""},
        {"garbage", "definitely not zlib"},
        {"truncated", good.substr(0, good.size() - 3)},
        {"trailing bytes", good + "xy"},
        {"unmasked", Zlib(Scrambled(text))},
        {"inflates past the bound", bomb},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = "kept";
        EXPECT_FALSE(DecodeClientBody(reinterpret_cast<const std::uint8_t*>(c.body.data()),
                                      c.body.size(), out));
        EXPECT_EQ(out, "kept");
    }
    // The unaltered body is accepted, so the refusals above come from what was done to it.
    std::string out;
    ASSERT_TRUE(
        DecodeClientBody(reinterpret_cast<const std::uint8_t*>(good.data()), good.size(), out));
    EXPECT_EQ(out, text);
}

// Runs the client's decoder over a server frame and returns the unmasked payloads.
bool DecodeServerStream(const std::string& stream, std::vector<std::string>& payloads) {
    FrameDecoder decoder;
    // The payload arrives still masked and may lie in the decoder's own receive buffer, so it is
    // copied before the callback returns.
    const FrameDecoder::Deliver deliver = [&](std::uint8_t* payload, std::size_t length) {
        payloads.push_back(Masked(std::string(reinterpret_cast<char*>(payload), length)));
    };
    // Each PrepareRead is paired with one Commit of at most the room it offered; committing more
    // would end the connection.
    for (std::size_t offset = 0; offset < stream.size();) {
        std::size_t room = 0;
        std::uint8_t* into = decoder.PrepareRead(room);
        if (into == nullptr) return false;
        const std::size_t n = std::min(room, stream.size() - offset);
        std::memcpy(into, stream.data() + offset, n);
        if (!decoder.Commit(n, deliver)) return false;
        offset += n;
    }
    // True means only that the decoder took all the bytes. An incomplete last frame would show as
    // a missing payload, so callers compare the payloads too.
    return true;
}

TEST(ServerFrameTest, EncodesWhatTheClientDecodes) {
    const std::string bigCatalogue =
        "{\"type\":\"alarms\",\"list\":\"" + std::string(100000, 'k') + "\"}";
    struct Case {
        const char* name;
        std::string payload;
        bool compress;
        bool ok;
    };
    // The limit of 8191 applies to the body as sent, not to the payload: 100000 equal letters
    // deflate to far less and pass, while 9000 bytes of noise stay too long even when compressed.
    const Case cases[] = {
        {"plain", "{\"type\":\"stock\"}", false, true},
        {"plain empty", "", false, true},
        {"plain largest", std::string(8191, 'p'), false, true},
        {"plain too long", std::string(8192, 'p'), false, false},
        {"compressed", "{\"type\":\"bye\",\"text\":\"\xE8\xBF\x9E\xE6\x8E\xA5\"}", true, true},
        {"compressed large payload", bigCatalogue, true, true},
        {"compressed body too long", NoiseBytes(9000), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string frame = "untouched";
        ASSERT_EQ(EncodeServerFrame(c.payload, c.compress, frame), c.ok);
        if (!c.ok) {
            EXPECT_EQ(frame, "untouched");
            continue;
        }
        const std::int32_t header = ReadHeader(frame);
        const std::string body = frame.substr(4);
        if (c.compress) {
            EXPECT_EQ(header, protocol::kCompressedMarker + std::int32_t(body.size()));
            std::string inflated;
            ASSERT_TRUE(Unzlib(body, inflated));
            EXPECT_EQ(inflated, Masked(c.payload));  // masked before compressing
        } else {
            EXPECT_EQ(header, std::int32_t(body.size()));
            EXPECT_EQ(body, Masked(c.payload));
        }
        std::vector<std::string> payloads;
        ASSERT_TRUE(DecodeServerStream(frame, payloads));
        // Exactly one payload is expected, even for the empty plain frame, which delivers an empty
        // string rather than nothing.
        EXPECT_EQ(payloads, std::vector<std::string>{c.payload});
    }
}

}  // namespace
}  // namespace tolvane::test
