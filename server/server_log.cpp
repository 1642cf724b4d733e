#include "server_log.h"

#include <cstdio>

namespace tolvane::server {

ServerLog::ServerLog()
    : m_sink([](const std::string& line) {
          std::fwrite(line.data(), 1, line.size(), stdout);
          std::fputc('\n', stdout);
          std::fflush(stdout);
      }) {}

}  // namespace tolvane::server
