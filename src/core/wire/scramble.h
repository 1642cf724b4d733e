#pragma once
// The three-byte repeating XOR of the file container and the frame encoder.
#include <cstddef>
#include <cstdint>

namespace tolvane {

// The three key bytes shared by the file container and the frame encoder.
// Changing them makes every stored file and every server unreadable.
inline constexpr std::uint8_t kScrambleKey[3] = {0x5A, 0xC3, 0x17};

// XORs byte i of the buffer with kScrambleKey[i % 3]; the key position restarts
// at the start of every buffer. Applying it twice restores the input.
void ScrambleBytes(std::uint8_t* buffer, std::size_t length);

inline void ScrambleBytes(char* buffer, std::size_t length) {
    ScrambleBytes(reinterpret_cast<std::uint8_t*>(buffer), length);
}

}  // namespace tolvane
