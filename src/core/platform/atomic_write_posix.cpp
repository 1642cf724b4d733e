#include "core/platform/atomic_write.h"

#include <unistd.h>
#include <cerrno>

namespace tolvane {

bool SyncFileToDisk(int descriptor) {
    if (descriptor < 0) return true;  // not a file of the system's (nothing to sync)
    int rc;
    do {
        rc = ::fsync(descriptor);
    } while (rc != 0 && errno == EINTR);
    // A file system that cannot sync (some pipes and special files) is not a failure.
    return rc == 0 || errno == EINVAL || errno == EROFS;
}

}  // namespace tolvane
