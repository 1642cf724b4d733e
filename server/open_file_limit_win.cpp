#include "open_file_limit.h"

namespace tolvane::server {

// Windows sockets are not counted against a per-process file limit.
std::size_t RaiseOpenFileLimit(std::size_t) { return 0; }

}  // namespace tolvane::server
