#pragma once
// Constants of the client/server protocol. Both the client and the demo
// server take them from here.
#include <cstddef>
#include <cstdint>

namespace tolvane::protocol {

inline constexpr std::uint16_t kDefaultPort = 9988;
inline constexpr const char* kDefaultHost = "127.0.0.1";

// WireMask: byte i of a run is XORed with kWireMaskKey[i % 2].
inline constexpr std::uint8_t kWireMaskKey[2] = {0x3C, 0xA5};

// Every frame starts with a signed 32-bit little-endian length header.
inline constexpr std::size_t kFrameHeaderSize = 4;

// Server-to-client frames: header = N (plain) or N + kCompressedMarker (zlib).
inline constexpr std::int32_t kCompressedMarker = 10000000;
inline constexpr std::int32_t kMaxBodyLength = 8191;       // largest N accepted
inline constexpr std::size_t kReceiveBufferSize = 524288;  // each of the two buffers
inline constexpr std::size_t kReadChunk = 8192;            // one recv() at most
inline constexpr std::size_t kMaxInflatedPayload = 524288;

// Client-to-server frames are built in a fixed buffer: 4-byte header + body.
inline constexpr std::size_t kClientFrameBuffer = 2048;
inline constexpr std::size_t kMaxClientBody = kClientFrameBuffer - 4;

// Socket options of the client connection.
inline constexpr int kReceiveTimeoutMs = 300000;
// The server must send something at least this often on a logged-in connection.
inline constexpr int kServerKeepAliveMs = 300000;

// Message types.
inline constexpr const char* kTypeLogin = "login";
inline constexpr const char* kTypeBye = "bye";
inline constexpr const char* kTypeAlarms = "alarms";
inline constexpr const char* kTypeAlarmsAck = "alarmsAck";
inline constexpr const char* kTypeStock = "stock";
inline constexpr const char* kTypeSetNotify = "setNotify";
inline constexpr const char* kTypeSetFilter = "setFilter";

// The client's version, sent at login and compared with "latestVer".
inline constexpr const char* kClientVersion = "217";

}  // namespace tolvane::protocol
