#pragma once
// Keeps a second copy of the program from running beside the first.
// The lock belongs to the process: it goes away however the process ends
// (normal exit, crash, kill -9), so the next copy starts normally.
#include <QString>

#include <cstdint>

namespace tolvane {

inline const QString kSingleInstanceName = QStringLiteral("qorv");

class SingleInstance {
public:
    // The lock lives in the temporary folder (Linux); tests pass their own
    // folder so they never meet a real running copy.
    SingleInstance();
    explicit SingleInstance(const QString& lockFolder);
    ~SingleInstance();

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this is the only copy. The lock is then held until this
    // object is destroyed or the process ends. A lock that cannot be set up
    // at all (folder not writable) does not keep the program from running.
    bool TryAcquire(const QString& name = kSingleInstanceName);

    bool held() const { return m_held; }

private:
    void Release();

    QString m_lockFolder;  // empty: the platform's default place
    bool m_held = false;
    // What holds the lock: the flock()ed descriptor (the kernel drops the lock
    // with it), or the mutex handle on Windows, kept open while held.
    std::intptr_t m_native = kNoNative;
    static constexpr std::intptr_t kNoNative = -1;
};

}  // namespace tolvane
