/*
 * Notes every address before judging it, so refused ones appear in requested() alone.
 */
#include "recording_services.h"

namespace tolvane::test {

bool RecordingUrlOpener::Open(const QString& address) {
    m_requested.append(address);
    if (!IsOpenableAddress(address) || m_nothingOpens) return false;
    m_opened.append(address);
    return true;
}

}  // namespace tolvane::test
