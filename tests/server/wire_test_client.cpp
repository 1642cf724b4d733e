/*
 * Speaks the wire protocol from the client's side: JSON requests go out as frames, and replies are
 * cut from a byte buffer that all reading methods share. Reads pass through TakeArrived, which
 * collects the socket's bytes, to TakeFrame, which unpacks one message. The waiting methods repeat
 * that until a message comes, time runs out or the connection ends. A malformed frame sets
 * m_frameError, which nothing here clears, so later waits end early. Connect has to succeed before
 * anything is sent.
 */
#include "wire_test_client.h"

#include "core/wire/json_text.h"
#include "core/wire/message_frame.h"
#include "core/wire/protocol.h"
#include "core/wire/wire_mask.h"
#include "wait.h"

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace tolvane::test {

// QHostAddress takes a numeric address and looks up no names. connectToHost returns at once, so
// the state has to be awaited.
bool WireTestClient::Connect(quint16 port, const QString& host) {
    m_socket.connectToHost(QHostAddress(host), port);
    return WaitUntil([&] { return m_socket.state() == QAbstractSocket::ConnectedState; });
}

bool WireTestClient::Send(const Json::Value& request) {
    std::string frame;
    if (!EncodeClientFrame(WriteCompactJson(request), frame)) return false;
    return SendRaw(frame);
}

// The bytes go out as given, without framing or mask.
bool WireTestClient::SendRaw(const std::string& bytes) {
    if (m_socket.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
        static_cast<qint64>(bytes.size())) {
        return false;
    }
    // flush also returns false when there was nothing left to write, so an empty write buffer
    // counts as success.
    return m_socket.flush() || m_socket.bytesToWrite() == 0;
}

// False has two meanings: the frame is still incomplete, or it is broken and m_frameError is set.
bool WireTestClient::TakeFrame(Json::Value& message) {
    constexpr std::size_t kHeader = protocol::kFrameHeaderSize;
    if (m_buffer.size() < kHeader) return false;
    const auto* b = reinterpret_cast<const std::uint8_t*>(m_buffer.data());
    // Little-endian: 2C 01 00 00 is 300. The top byte is widened as unsigned, since shifting it
    // into the sign bit of an int is best avoided; from 0x80 up the header turns negative.
    const std::int32_t header = static_cast<std::int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) |
                                                          (static_cast<std::uint32_t>(b[3]) << 24));
    // The marker is added to the length, so kCompressedMarker + 300 means 300 compressed bytes.
    const bool compressed = header >= protocol::kCompressedMarker;
    const std::int32_t n = compressed ? header % protocol::kCompressedMarker : header;
    // Checked before waiting for the body, which might never come at such a length.
    if (n < 0 || n > protocol::kMaxBodyLength) {
        m_frameError = true;
        return false;
    }
    // Nothing has been removed yet, so the next call starts again at the same header.
    if (m_buffer.size() < kHeader + static_cast<std::size_t>(n)) return false;
    std::string payload = m_buffer.substr(kHeader, static_cast<std::size_t>(n));
    m_buffer.erase(0, kHeader + static_cast<std::size_t>(n));
    if (compressed) {
        // uncompress needs room up front. outLength goes in as the capacity and comes back as the
        // real size; a body that inflates beyond it is an error.
        std::vector<unsigned char> out(protocol::kMaxInflatedPayload);
        uLongf outLength = static_cast<uLongf>(out.size());
        if (uncompress(out.data(), &outLength, reinterpret_cast<const Bytef*>(payload.data()),
                       static_cast<uLong>(payload.size())) != Z_OK) {
            m_frameError = true;
            return false;
        }
        payload.assign(reinterpret_cast<const char*>(out.data()), outLength);
    }
    // The mask lies beneath the compression, so it comes off only after inflating.
    WireMask(payload.data(), payload.size());
    m_lastCompressed = compressed;
    if (!ParseJson(payload, message) || !message.isObject()) {
        m_frameError = true;
        return false;
    }
    return true;
}

// Takes one message at most; further frames stay in m_buffer for the next call, which needs no new
// bytes to find them.
bool WireTestClient::TakeArrived(Json::Value& message) {
    const QByteArray bytes = m_socket.readAll();
    m_buffer.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return TakeFrame(message);
}

bool WireTestClient::Ended() const {
    return m_frameError || m_socket.state() == QAbstractSocket::UnconnectedState;
}

bool WireTestClient::Next(Json::Value& message, int timeoutMs) {
    bool got = false;
    WaitUntil(
        [&] {
            got = TakeArrived(message);
            return got || Ended();
        },
        timeoutMs);
    if (!got && !m_frameError) {
        // The connection may have closed with a last frame still buffered.
        got = TakeArrived(message);
    }
    return got;
}

// Messages of other types are consumed, so a later Next will not see them. `skipped` is added to
// and not reset.
bool WireTestClient::NextOfType(const std::string& type, Json::Value& message, int timeoutMs,
                                int* skipped) {
    bool found = false;
    WaitUntil(
        [&] {
            // Every whole message that has come, in order of arrival.
            while (TakeArrived(message)) {
                if (MemberText(message, "type") == type) {
                    found = true;
                    return true;
                }
                if (skipped != nullptr) ++*skipped;
            }
            return Ended();
        },
        timeoutMs);
    return found;
}

// Drops whatever arrives, so wanted messages must be read first. A broken frame does not count as
// closed here.
bool WireTestClient::WaitClosed(int timeoutMs) {
    return WaitUntil(
        [&] {
            m_socket.readAll();
            return m_socket.state() == QAbstractSocket::UnconnectedState;
        },
        timeoutMs);
}

}  // namespace tolvane::test
