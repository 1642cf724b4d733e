/*
 * Masks a run in place; i & 1 alternates the two key bytes.
 */
#include "core/wire/wire_mask.h"

#include "core/wire/protocol.h"

namespace tolvane {

void WireMask(std::uint8_t* run, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) run[i] ^= protocol::kWireMaskKey[i & 1];
}

}  // namespace tolvane
