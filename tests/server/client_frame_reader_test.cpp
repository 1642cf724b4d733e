// Cutting a client's byte stream into frames: split and joined frames, bad
// lengths, bodies that do not decode.
#include "client_frame_reader.h"
#include "core/wire/message_frame.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tolvane::test {
namespace {

using namespace tolvane::server;

using Result = ClientFrameReader::Result;

// Feeds byte sequences to ClientFrameReader and checks what Next makes of them. Frame builds valid
// input with the client's own encoder, while Header writes a bare length so that a test can
// announce any size. Bytes go in through Append in arbitrary pieces, and each Next call yields at
// most one result: a text, a need for more bytes, a body that does not decode, or a bad length.
// Only the bad length is final for a reader, which is why the tests build a fresh one for each
// such case.
std::string Frame(const std::string& json) {
    std::string frame;
    EXPECT_TRUE(EncodeClientFrame(json, frame));
    return frame;
}

// Lays the length out as four bytes, lowest first: 2044 is 0x7FC and becomes FC 07 00 00, and -1
// becomes four FF bytes.
std::string Header(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
            static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
}

TEST(ClientFrameReaderTest, AFrameFedByteByByteDecodesOnceWhole) {
    const std::string text = "{\"id\":\"1A2B3C4D\",\"type\":\"login\",\"ver\":\"217\"}\n";
    const std::string frame = Frame(text);
    ClientFrameReader reader;
    std::string out;
    // Stops one byte short of the end, so each call here sees an incomplete frame, first within
    // the length and then within the body.
    for (std::size_t i = 0; i + 1 < frame.size(); ++i) {
        reader.Append(&frame[i], 1);
        ASSERT_EQ(reader.Next(out), Result::kNeedMore) << i;
    }
    reader.Append(&frame.back(), 1);
    ASSERT_EQ(reader.Next(out), Result::kText);
    EXPECT_EQ(out, text);
    EXPECT_EQ(reader.Next(out), Result::kNeedMore);
    EXPECT_EQ(reader.buffered(), 0u);
}

TEST(ClientFrameReaderTest, SeveralFramesInOneReadComeOutInOrder) {
    const std::string a = "{\"type\":\"alarms\"}\n";
    const std::string b = "{\"type\":\"alarmsAck\"}\n";
    const std::string c = "{\"notifys\":\"<1><5><12>\",\"type\":\"setNotify\"}\n";
    const std::string bytes = Frame(a) + Frame(b) + Frame(c);
    ClientFrameReader reader;
    reader.Append(bytes.data(), bytes.size() - 3);  // the last frame is cut short
    std::string out;
    ASSERT_EQ(reader.Next(out), Result::kText);
    EXPECT_EQ(out, a);
    ASSERT_EQ(reader.Next(out), Result::kText);
    EXPECT_EQ(out, b);
    EXPECT_EQ(reader.Next(out), Result::kNeedMore);
    reader.Append(bytes.data() + bytes.size() - 3, 3);
    ASSERT_EQ(reader.Next(out), Result::kText);
    EXPECT_EQ(out, c);
}

TEST(ClientFrameReaderTest, BadLengthsDropTheClient) {
    // 2045 is one past the longest legal length, tested below. Zero and negative values are
    // refused too, down to the smallest 32-bit number.
    const std::int32_t lengths[] = {-1, 0, 2045, 8191, 10000005, INT32_MIN};
    for (std::int32_t length : lengths) {
        ClientFrameReader reader;
        // Sixteen bytes follow the header, so there is data on hand even for the lengths that are
        // far too large.
        const std::string bytes = Header(length) + std::string(16, 'x');
        reader.Append(bytes.data(), bytes.size());
        std::string out;
        EXPECT_EQ(reader.Next(out), Result::kBadLength) << length;
        // It stays broken, whatever follows.
        const std::string good = Frame("{\"type\":\"alarms\"}\n");
        reader.Append(good.data(), good.size());
        EXPECT_EQ(reader.Next(out), Result::kBadLength) << length;
    }
}

TEST(ClientFrameReaderTest, TheLongestLegalLengthIsWaitedFor) {
    ClientFrameReader reader;
    const std::string header = Header(2044);
    reader.Append(header.data(), header.size());
    std::string out;
    EXPECT_EQ(reader.Next(out), Result::kNeedMore);
    // A zlib stream has 8 in the low four bits of its first byte; 0x55 has 5 there.
    const std::string body(2044, '\x55');  // complete but not a zlib stream
    reader.Append(body.data(), body.size());
    EXPECT_EQ(reader.Next(out), Result::kUndecodable);
    // The failed body has been consumed, header included, so it cannot be read again as the start
    // of another frame.
    EXPECT_EQ(reader.buffered(), 0u);
}

TEST(ClientFrameReaderTest, AnUndecodableBodyIsSkippedAndTheNextFrameStillReads) {
    std::string bad = Frame("{\"type\":\"alarms\"}\n");
    // Index 6 lies past the four length bytes, so the length stays right and the reader can still
    // find where the good frame begins.
    bad[6] = static_cast<char>(bad[6] ^ 0x5A);  // break the zlib stream
    const std::string good = Frame("{\"type\":\"alarmsAck\"}\n");
    const std::string bytes = bad + good;
    ClientFrameReader reader;
    reader.Append(bytes.data(), bytes.size());
    std::string out;
    EXPECT_EQ(reader.Next(out), Result::kUndecodable);
    ASSERT_EQ(reader.Next(out), Result::kText);
    EXPECT_EQ(out, "{\"type\":\"alarmsAck\"}\n");
}

TEST(ClientFrameReaderTest, ALongStreamOfSmallFramesKeepsTheBufferSmall) {
    const std::string frame = Frame("{\"type\":\"alarmsAck\"}\n");
    ClientFrameReader reader;
    std::string out;
    for (int i = 0; i < 5000; ++i) {
        reader.Append(frame.data(), frame.size() / 2);
        // The second piece is the size minus the first half, so a frame of odd length is still
        // sent whole.
        reader.Append(frame.data() + frame.size() / 2, frame.size() - frame.size() / 2);
        ASSERT_EQ(reader.Next(out), Result::kText) << i;
    }
    EXPECT_EQ(reader.buffered(), 0u);
}

}  // namespace
}  // namespace tolvane::test
