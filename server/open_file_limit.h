#pragma once
// The process's limit on open files, which bounds how many clients can be
// connected at once (every connection holds one).
#include <cstddef>

namespace tolvane::server {

// Raises the limit towards `wanted` as far as the system allows and returns
// the limit now in force; 0 when the system sets no such limit.
std::size_t RaiseOpenFileLimit(std::size_t wanted);

}  // namespace tolvane::server
