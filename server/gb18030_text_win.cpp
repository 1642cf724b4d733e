/*
 * Decodes GB18030 with the Windows API in two passes, one to measure and one to convert, then
 * copies the UTF-16 units into QChars.
 */
#include "gb18030_text.h"

#include <windows.h>

namespace tolvane::server {

namespace {

constexpr UINT kGb18030CodePage = 54936;

}  // namespace

void DecodeGb18030(std::string_view bytes, std::vector<QChar>& out) {
    out.clear();
    if (bytes.empty()) return;
    const int size = static_cast<int>(bytes.size());
    // A null buffer of size 0 makes the call return the number of wide characters needed instead
    // of converting.
    const int needed = MultiByteToWideChar(kGb18030CodePage, 0, bytes.data(), size, nullptr, 0);
    if (needed <= 0) {
        out.assign(1, QChar(QChar::ReplacementCharacter));
        return;
    }
    std::vector<wchar_t> wide(static_cast<std::size_t>(needed));
    MultiByteToWideChar(kGb18030CodePage, 0, bytes.data(), size, wide.data(), needed);
    out.reserve(wide.size());
    // wchar_t is one UTF-16 unit on Windows, so a character beyond U+FFFF arrives as two QChars.
    for (wchar_t c : wide) out.push_back(QChar(static_cast<char16_t>(c)));
}

}  // namespace tolvane::server
