// Handing the worker's results to the user-interface thread and waiting for them.
#include "core/connection/connection_worker.h"

#include "wait.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <atomic>
#include <string>
#include <thread>

namespace tolvane::test {
namespace {

TEST(UiThreadSinkTest, WorkerWaitsWhileTheTargetThreadHandlesIt) {
    QObject target;
    QThread* payloadThread = nullptr;
    QThread* lostThread = nullptr;
    std::string seen;
    std::atomic<bool> handled{false};
    UiThreadSink sink(
        &target,
        [&](const Json::Value& message) {
            payloadThread = QThread::currentThread();
            seen = message["type"].asString();
            handled = true;
        },
        [&] { lostThread = QThread::currentThread(); });

    std::atomic<bool> handledWhenDeliverReturned{false};
    std::atomic<bool> workerDone{false};
    std::thread worker([&] {
        Json::Value message(Json::objectValue);  // lives on the worker's stack
        message["type"] = "stock";
        sink.Deliver(message);
        handledWhenDeliverReturned = handled.load();
        sink.ConnectionLost();
        workerDone = true;
    });
    const bool finished = WaitUntil([&] { return workerDone.load(); }, kHangGuardMs);
    worker.join();
    ASSERT_TRUE(finished);
    EXPECT_TRUE(handledWhenDeliverReturned);
    EXPECT_EQ(seen, "stock");
    EXPECT_EQ(payloadThread, QCoreApplication::instance()->thread());
    EXPECT_EQ(lostThread, QCoreApplication::instance()->thread());
}

TEST(UiThreadSinkTest, CallOnTheTargetThreadRunsDirectly) {
    QObject target;
    int payloads = 0, losts = 0;
    UiThreadSink sink(
        &target, [&](const Json::Value&) { ++payloads; }, [&] { ++losts; });
    sink.Deliver(Json::Value(Json::objectValue));  // a blocking hand-over would never return here
    sink.ConnectionLost();
    EXPECT_EQ(payloads, 1);
    EXPECT_EQ(losts, 1);
}

TEST(UiThreadSinkTest, DestroyedTargetReleasesTheWorker) {
    auto* target = new QObject;
    std::atomic<int> handled{0};
    UiThreadSink sink(
        target, [&](const Json::Value&) { ++handled; }, [&] { ++handled; });

    std::atomic<bool> calling{false}, returned{false};
    std::thread worker([&] {
        const Json::Value message(Json::objectValue);
        calling = true;
        sink.Deliver(message);  // posted and dropped, or refused: either way it returns
        returned = true;
    });
    ASSERT_TRUE(WaitWithoutEvents([&] { return calling.load(); }));
    delete target;  // no event processed in between: the call can never run
    const bool released = WaitWithoutEvents([&] { return returned.load(); });
    worker.join();
    ASSERT_TRUE(released);

    // Later calls from any thread return at once.
    std::thread late([&] { sink.ConnectionLost(); });
    late.join();
    sink.Deliver(Json::Value(Json::objectValue));
    RunEventsFor(100);
    EXPECT_EQ(handled.load(), 0);
}

TEST(UiThreadSinkTest, ClosingReleasesAWorkerWaitingForACallThatThenNeverRuns) {
    QObject target;
    std::atomic<int> handled{0};
    UiThreadSink sink(
        &target, [&](const Json::Value&) { ++handled; }, [&] { ++handled; });

    std::atomic<bool> returned{false};
    std::thread worker([&] {
        const Json::Value message(Json::objectValue);  // gone once the call returns
        sink.Deliver(message);
        returned = true;
    });
    // Posted and waited for, with no event processed: the target's thread
    // is busy elsewhere (ending the connection, about to join the worker).
    const bool posted = WaitWithoutEvents([&] { return sink.waitingCalls() == 1; });
    sink.Close();
    const bool released = WaitWithoutEvents([&] { return returned.load(); });
    worker.join();
    ASSERT_TRUE(posted);
    ASSERT_TRUE(released);
    EXPECT_EQ(sink.waitingCalls(), 0u);

    RunEventsFor(100);  // the posted call comes round and does nothing
    sink.ConnectionLost();
    EXPECT_EQ(handled.load(), 0);
}

}  // namespace
}  // namespace tolvane::test
