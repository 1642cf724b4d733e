#include "core/platform/atomic_write.h"

#include <io.h>
#include <windows.h>

namespace tolvane {

bool SyncFileToDisk(int descriptor) {
    if (descriptor < 0) return true;  // not a file of the C library's (nothing to sync)
    const intptr_t native = _get_osfhandle(descriptor);
    if (native == -1) return true;
    return FlushFileBuffers(reinterpret_cast<HANDLE>(native)) != 0;
}

}  // namespace tolvane
