/*
 * Tests the effective user id, so a setuid-root start counts too.
 */
#include "core/platform/process_user.h"

#include <unistd.h>

namespace tolvane {

bool RunningAsRoot() { return ::geteuid() == 0; }

}  // namespace tolvane
