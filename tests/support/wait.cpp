/*
 * Waits either through QTest, which handles events between checks, or by polling with yields,
 * which leaves this thread's events queued.
 */
#include "wait.h"

#include <QTest>

#include <chrono>
#include <thread>

namespace tolvane::test {

bool WaitUntil(const std::function<bool()>& condition, int ms) {
    return QTest::qWaitFor(condition, ms);
}

void RunEventsFor(int ms) { QTest::qWait(ms); }

bool WaitWithoutEvents(const std::function<bool()>& condition, int ms) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The condition comes before the clock, so it is tried once even with 0 ms.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::yield();
    }
    return true;
}

}  // namespace tolvane::test
