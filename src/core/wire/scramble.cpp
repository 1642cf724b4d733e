/*
 * Scrambles a buffer in place; a second pass restores it.
 */
#include "core/wire/scramble.h"

namespace tolvane {

void ScrambleBytes(std::uint8_t* buffer, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) buffer[i] ^= kScrambleKey[i % 3];
}

}  // namespace tolvane
