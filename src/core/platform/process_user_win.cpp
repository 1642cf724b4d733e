#include "core/platform/process_user.h"

namespace tolvane {

// An administrator's process needs no different handling here.
bool RunningAsRoot() { return false; }

}  // namespace tolvane
