// Requests to end the process from outside, as the client and the demo
// server both take them: each signal arrives on the event loop.
#include "core/platform/termination_signals.h"
#include "wait.h"

#include <gtest/gtest.h>

#include <csignal>

namespace tolvane::test {
namespace {

TEST(TerminationSignalsTest, EachSignalBecomesARequestOnTheEventLoop) {
    TerminationSignals requests;
    ASSERT_TRUE(requests.Install());
    int received = 0;
    QObject::connect(&requests, &TerminationSignals::terminationRequested,
                     [&](int number) { received = number; });
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        received = 0;
        ASSERT_EQ(std::raise(number), 0);
        EXPECT_TRUE(WaitUntil([&] { return received != 0; }));
        EXPECT_EQ(received, number);
    }
    // One instance at a time.
    TerminationSignals second;
    EXPECT_FALSE(second.Install());
}

}  // namespace
}  // namespace tolvane::test
