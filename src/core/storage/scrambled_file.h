#pragma once
// The scrambled file container: a zlib stream (default level) whose bytes are
// XORed with the scramble key. No magic, no length field: the content's
// length is known only after inflating.
#include <QString>

#include <cstddef>
#include <string>

namespace tolvane {

// Content may be at most this many times as long as the file.
inline constexpr std::size_t kMaxInflateRatio = 100;

// Stores the bytes at path, replacing any previous file. The old file stays
// whole when the write fails part-way (written to a temporary, then renamed).
bool WriteScrambledFile(const QString& path, const char* data, std::size_t length,
                        QString* error = nullptr);
inline bool WriteScrambledFile(const QString& path, const std::string& content,
                               QString* error = nullptr) {
    return WriteScrambledFile(path, content.data(), content.size(), error);
}

// The stored content; empty when the file is missing, unreadable, empty,
// damaged, not a container, or would inflate beyond kMaxInflateRatio.
std::string ReadScrambledFile(const QString& path);

}  // namespace tolvane
