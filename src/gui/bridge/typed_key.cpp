#include "gui/bridge/typed_key.h"

namespace tolvane {

namespace {

// Windows gives digits and capital letters their ASCII codes as virtual
// keys; Enter is VK_RETURN.
constexpr std::uint8_t kEnterKey = 0x0D;

}  // namespace

std::optional<std::uint8_t> TypedVirtualKey(char16_t character) {
    if (character >= u'0' && character <= u'9') return std::uint8_t(character);
    if (character >= u'A' && character <= u'Z') return std::uint8_t(character);
    if (character >= u'a' && character <= u'z') return std::uint8_t(character - u'a' + u'A');
    if (character == u'\r') return kEnterKey;
    return std::nullopt;
}

}  // namespace tolvane
