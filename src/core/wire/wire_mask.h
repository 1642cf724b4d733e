#pragma once
// The mask on every frame's payload, both ways: a two-byte alternating XOR.
#include <cstddef>
#include <cstdint>

namespace tolvane {

// Two-byte alternating XOR over a run of bytes (offset 0 = first byte of the
// run). Masking and unmasking are the same operation.
void WireMask(std::uint8_t* run, std::size_t length);

inline void WireMask(char* run, std::size_t length) {
    WireMask(reinterpret_cast<std::uint8_t*>(run), length);
}

}  // namespace tolvane
