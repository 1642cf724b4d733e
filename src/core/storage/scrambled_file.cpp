#include "core/storage/scrambled_file.h"

#include "core/platform/atomic_write.h"

#include "core/wire/scramble.h"

#include <QFile>

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace tolvane {

bool WriteScrambledFile(const QString& path, const char* data, std::size_t length, QString* error) {
    uLongf capacity = std::max<uLongf>(static_cast<uLongf>(length * 3 / 2), compressBound(length));
    std::vector<Bytef> out(capacity);
    if (compress(out.data(), &capacity, reinterpret_cast<const Bytef*>(data), length) != Z_OK)
        return false;
    ScrambleBytes(out.data(), capacity);

    return WriteFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(out.data()), capacity), error);
}

std::string ReadScrambledFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray raw = file.readAll();
    if (raw.isEmpty()) return {};
    ScrambleBytes(raw.data(), std::size_t(raw.size()));

    // Inflate in steps rather than allocating 100x the file up front; the
    // bound is the same: content longer than that reads as nothing.
    // One byte of room beyond the bound tells "exactly at the bound" from "over it".
    const std::size_t limit = std::size_t(raw.size()) * kMaxInflateRatio;
    const std::size_t room = limit + 1;
    std::string content;
    content.resize(
        std::min<std::size_t>(room, std::max<std::size_t>(4096, std::size_t(raw.size()) * 4)));

    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return {};
    zs.next_in = reinterpret_cast<Bytef*>(raw.data());
    zs.avail_in = uInt(raw.size());
    int rc = Z_OK;
    std::size_t produced = 0;
    while (true) {
        zs.next_out = reinterpret_cast<Bytef*>(&content[produced]);
        zs.avail_out = uInt(content.size() - produced);
        rc = inflate(&zs, Z_NO_FLUSH);
        produced = content.size() - zs.avail_out;
        if (rc == Z_STREAM_END) break;
        if (rc != Z_OK && rc != Z_BUF_ERROR) break;
        if (zs.avail_out == 0) {
            if (content.size() >= room) {
                rc = Z_MEM_ERROR;
                break;
            }  // beyond the bound
            content.resize(std::min(room, content.size() * 2));
        } else if (zs.avail_in == 0) {
            rc = Z_DATA_ERROR;  // input ended before the stream did
            break;
        }
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END || produced > limit) return {};
    content.resize(produced);
    return content;
}

}  // namespace tolvane
