#include "core/platform/single_instance.h"

#include "wait.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace tolvane::test {
namespace {

constexpr int kProcessWaitMs = 30000;  // a bound against hanging, not a speed check

// On Windows the lock is a session-wide mutex, not a file in the folder:
// names carry the process id so parallel test runs never meet.
QString UniqueName(const char* base) {
    return QStringLiteral("%1-%2").arg(QLatin1String(base)).arg(QCoreApplication::applicationPid());
}

TEST(SingleInstanceTest, SecondHolderInTheSameProcessIsRefusedUntilTheFirstGoes) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    const QString a = UniqueName("lock-a");
    const QString b = UniqueName("lock-b");

    auto first = std::make_unique<SingleInstance>(folder.path());
    EXPECT_TRUE(first->TryAcquire(a));
    EXPECT_TRUE(first->held());
    EXPECT_TRUE(first->TryAcquire(a)) << "asking again keeps it";

    SingleInstance second(folder.path());
    EXPECT_FALSE(second.TryAcquire(a));
    EXPECT_FALSE(second.held());

    SingleInstance otherName(folder.path());
    EXPECT_TRUE(otherName.TryAcquire(b)) << "names are independent";

    first.reset();
    SingleInstance third(folder.path());
    EXPECT_TRUE(third.TryAcquire(a));
}

#ifndef _WIN32
TEST(SingleInstanceTest, MissingLockFolderDoesNotKeepTheProgramFromRunning) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    SingleInstance instance(QDir(folder.path()).filePath(QStringLiteral("no/such/folder")));
    EXPECT_TRUE(instance.TryAcquire(QStringLiteral("lock")));
}

TEST(SingleInstanceTest, ForeignLockFileIsIgnored) {
    // A symbolic link planted where the lock file goes must not be followed.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString target = QDir(folder.path()).filePath(QStringLiteral("target"));
    const QString link =
        QDir(folder.path()).filePath(QStringLiteral("lock-%1.lock").arg(::getuid()));
    ASSERT_TRUE(QFile::link(target, link));
    SingleInstance instance(folder.path());
    EXPECT_TRUE(instance.TryAcquire(QStringLiteral("lock")));
    EXPECT_FALSE(instance.held());
    EXPECT_FALSE(QFileInfo::exists(target)) << "the link was followed";
}
#endif

// One copy of the helper program; it prints "acquired" and holds the lock
// until its input closes, or prints "busy" and ends.
class Probe {
public:
    Probe(const QString& folder, const QString& name) {
        m_process.setProgram(QStringLiteral(TOLVANE_SINGLE_INSTANCE_PROBE));
        m_process.setArguments({folder, name});
        m_process.start();
    }
    ~Probe() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            WaitFinished();
        }
    }

    bool Started() { return m_process.waitForStarted(kProcessWaitMs); }

    // The first line the helper printed; empty when it ended or timed out without one.
    QByteArray FirstLine() {
        WaitUntil(
            [&] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; },
            kProcessWaitMs);
        return m_process.readLine().trimmed();
    }

    // True once the helper has ended (also when it had ended before the call).
    bool WaitFinished() {
        return WaitUntil([&] { return m_process.state() == QProcess::NotRunning; }, kProcessWaitMs);
    }

    // SIGKILL on Linux, TerminateProcess on Windows: no clean-up runs.
    void KillHard() {
        m_process.kill();
        WaitFinished();
    }

    void CloseInput() {
        m_process.closeWriteChannel();
        WaitFinished();
    }

    QProcess& Process() { return m_process; }

private:
    QProcess m_process;
};

TEST(SingleInstanceTest, SecondProcessIsRefusedAndKill9FreesTheLock) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString name = UniqueName("qorv-test");

    Probe first(folder.path(), name);
    ASSERT_TRUE(first.Started());
    ASSERT_EQ(first.FirstLine(), QByteArray("acquired"));

    {
        Probe second(folder.path(), name);
        ASSERT_TRUE(second.Started());
        EXPECT_EQ(second.FirstLine(), QByteArray("busy"));
        ASSERT_TRUE(second.WaitFinished());
        EXPECT_EQ(second.Process().exitCode(), 1);
    }

    // The lock is also seen from this process.
    {
        SingleInstance here(folder.path());
        EXPECT_FALSE(here.TryAcquire(name));
    }

    first.KillHard();
    ASSERT_EQ(first.Process().state(), QProcess::NotRunning);
    EXPECT_EQ(first.Process().exitStatus(), QProcess::CrashExit);

    Probe third(folder.path(), name);
    ASSERT_TRUE(third.Started());
    EXPECT_EQ(third.FirstLine(), QByteArray("acquired"));

    // A normal end frees it as well.
    third.CloseInput();
    ASSERT_EQ(third.Process().state(), QProcess::NotRunning);
    EXPECT_EQ(third.Process().exitCode(), 0);
    SingleInstance after(folder.path());
    EXPECT_TRUE(after.TryAcquire(name));
}

}  // namespace
}  // namespace tolvane::test
