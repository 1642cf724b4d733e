#include "core/platform/single_instance.h"

#include <windows.h>

namespace tolvane {

SingleInstance::SingleInstance() = default;

// Named mutexes live in the session's namespace, not in a folder.
SingleInstance::SingleInstance(const QString& lockFolder) : m_lockFolder(lockFolder) {}

SingleInstance::~SingleInstance() { Release(); }

void SingleInstance::Release() {
    if (m_native != kNoNative) ::CloseHandle(reinterpret_cast<HANDLE>(m_native));
    m_native = kNoNative;
    m_held = false;
}

bool SingleInstance::TryAcquire(const QString& name) {
    if (m_held) return true;
    // Not owned: only its existence matters. The system closes the handle
    // when the process ends, however it ends.
    HANDLE handle = ::CreateMutexW(nullptr, FALSE, reinterpret_cast<const wchar_t*>(name.utf16()));
    const DWORD error = ::GetLastError();
    if (!handle) return true;  // cannot tell: run rather than refuse
    if (error == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(handle);
        return false;
    }
    m_native = reinterpret_cast<std::intptr_t>(handle);
    m_held = true;
    return true;
}

}  // namespace tolvane
