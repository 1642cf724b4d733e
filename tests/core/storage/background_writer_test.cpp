// The one writer thread of the day files and the kept files: writes in the
// order asked, a newer one for the same key replacing one not yet started,
// failures told once each, and nothing asked lost when it ends.
#include "core/storage/background_writer.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace tolvane::test {
namespace {

// What the writes did, in order, from the writer's thread.
class WriteLog {
public:
    BackgroundWriter::Write Writing(std::string name, bool ok = true) {
        return [this, name, ok](BackgroundWriter::Failure& failure) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_written.push_back(name);
            if (ok) return true;
            failure.path = QString::fromStdString(name);
            failure.reason = QStringLiteral("disk full");
            return false;
        };
    }
    std::vector<std::string> written() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_written;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_written;
};

// Holds the writer in its first write until released, so what is asked
// meanwhile waits in the queue.
class HeldWrite {
public:
    BackgroundWriter::Write Write() {
        return [this](BackgroundWriter::Failure&) {
            m_started.set_value();
            m_release.get_future().wait();
            return true;
        };
    }
    void WaitStarted() { m_started.get_future().wait(); }
    void Release() { m_release.set_value(); }

private:
    std::promise<void> m_started;
    std::promise<void> m_release;
};

TEST(BackgroundWriterTest, WritesInTheOrderAskedAndANewerOneForTheSameKeyTakesThePlace) {
    WriteLog log;
    HeldWrite held;
    BackgroundWriter writer;
    writer.Post("first", held.Write());
    held.WaitStarted();
    writer.Post("day 15", log.Writing("day 15, old"));
    writer.Post("day 16", log.Writing("day 16"));
    writer.Post("day 15", log.Writing("day 15, new"));
    writer.Post("first", log.Writing("first again"));  // the first has started: queued anew
    held.Release();
    EXPECT_TRUE(writer.Flush());
    EXPECT_EQ(log.written(), (std::vector<std::string>{"day 15, new", "day 16", "first again"}));
}

TEST(BackgroundWriterTest, EndingWritesWhatWasAskedBeforeTheThreadIsJoined) {
    WriteLog log;
    HeldWrite held;
    {
        BackgroundWriter writer;
        writer.Post("held", held.Write());
        held.WaitStarted();
        writer.Post("pool", log.Writing("pool"));
        writer.Post("journal", log.Writing("journal"));
        held.Release();  // as the writer's end begins, both still wait
    }
    EXPECT_EQ(log.written(), (std::vector<std::string>{"pool", "journal"}));
}

TEST(BackgroundWriterTest, AFailedWriteIsToldOnceAndFlushReportsItOnce) {
    WriteLog log;
    std::mutex toldMutex;
    std::vector<QString> told;  // path: reason
    BackgroundWriter writer([&](const BackgroundWriter::Failure& failure) {
        std::lock_guard<std::mutex> lock(toldMutex);
        told.push_back(failure.path + ": " + failure.reason);
    });
    writer.Post("a", log.Writing("a", false));
    writer.Post("b", log.Writing("b"));
    BackgroundWriter::Failure failure;
    EXPECT_FALSE(writer.Flush(&failure));
    EXPECT_EQ(failure.path, "a");
    EXPECT_EQ(failure.reason, "disk full");
    EXPECT_TRUE(writer.Flush());  // nothing failed since
    {
        std::lock_guard<std::mutex> lock(toldMutex);
        EXPECT_EQ(told, std::vector<QString>{"a: disk full"});
    }
    EXPECT_EQ(log.written(), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace tolvane::test
