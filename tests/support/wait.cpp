#include "wait.h"

#include <QTest>

namespace tolvane::test {

bool WaitUntil(const std::function<bool()>& condition, int ms) {
    return QTest::qWaitFor(condition, ms);
}

void RunEventsFor(int ms) { QTest::qWait(ms); }

}  // namespace tolvane::test
