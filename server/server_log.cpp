/*
 * Sends log lines to standard output by default, and makes foreign text fit for a single line.
 */
#include "server_log.h"

#include <cstdio>

namespace tolvane::server {

ServerLog::ServerLog()
    : m_sink([](const std::string& line) {
          std::fwrite(line.data(), 1, line.size(), stdout);
          std::fputc('\n', stdout);
          std::fflush(stdout);
      }) {}

std::string LoggableText(std::string_view text, std::size_t maxBytes) {
    std::size_t keep = text.size();
    if (keep > maxBytes) {
        // text[keep] is the first byte left out; if it continues a character, the cut is inside
        // one. With two letters, a three-byte character and a limit of 4, keep goes back to 2.
        keep = maxBytes;
        // Never half a UTF-8 character: back off over continuation bytes.
        while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
    }
    std::string out;
    out.reserve(keep + 3);
    for (std::size_t i = 0; i < keep; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        out.push_back(c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c));
    }
    if (keep < text.size()) out += "...";
    return out;
}

}  // namespace tolvane::server
