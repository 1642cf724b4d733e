// The bridge with Windows market programs run under Wine, as traders run
// them on Linux: a small Win32 program (market_stub.exe, built with the
// mingw-w64 compiler) stands in for each of them and logs every key its
// window gets. Every case is repeated: a lost key showed once in a few runs.
#include "gui/bridge/market_windows.h"
#include "gui/bridge/open_in_market.h"
#include "wait.h"
#include "x_session.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace tolvane::test {
namespace {

constexpr int kRuns = 10;

// What each market program shows X: 通达信 by its executable's name
// (Wine's WM_CLASS), the other two by their titles.
struct Program {
    const char* name;
    const char* executable;
    const char* title;
};
const Program kTongHuaShun{"TongHuaShun", "market.exe", "同花顺(v9.20) - 行情"};
const Program kDaZhiHui{"DaZhiHui", "market.exe", "大智慧 - 行情中心"};
const Program kTdx{"Tdx", "TdxW.exe", "通达信金融终端"};

// The client's own window, on top and active when a list asks.
const ProbeWindow kOurWindow{"Tolvane", "tolvane"};

QString WinePrefix() { return QStringLiteral(TOLVANE_BUILD_DIR "/wine-prefix"); }

QProcessEnvironment WineEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("WINEPREFIX", WinePrefix());
    env.insert("WINEDEBUG", "-all");
    env.insert("WINEDLLOVERRIDES", "mscoree,mshtml=");  // no offer to install Mono or Gecko
    return env;
}

// The keys a run must give, as the stub logs them: each digit's key-down and
// character, then Return's.
QStringList ExpectedLines(const std::string& code) {
    QStringList lines;
    for (char c : code) {
        lines << QStringLiteral("down %1").arg(int(c)) << QStringLiteral("char %1").arg(int(c));
    }
    lines << "down 13"
          << "char 13";
    return lines;
}

struct RunTimes {
    std::vector<double> lastKeyMs, focusBackMs;
};

void Report(const char* what, const RunTimes& times) {
    auto range = [](const std::vector<double>& v) {
        double lo = 1e9, hi = 0;
        for (double x : v) {
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        return QStringLiteral("%1-%2 ms").arg(lo, 0, 'f', 0).arg(hi, 0, 'f', 0).toStdString();
    };
    std::printf("[ timings  ] %s: double-click to last key %s, to focus back %s\n", what,
                range(times.lastKeyMs).c_str(), range(times.focusBackMs).c_str());
}

class WineBridgeTest : public XSessionTest {
protected:
    static void SetUpTestSuite() {
        // The prefix is made once, on first use, under the build folder.
        QLockFile lock(WinePrefix() + ".lock");
        lock.lock();
        if (QFile::exists(WinePrefix() + "/system.reg")) return;
        QProcess boot;
        boot.setProcessEnvironment(WineEnvironment());
        boot.start(QStringLiteral(TOLVANE_WINE64), {"wineboot", "--init"});
        boot.waitForFinished(120000);
        // Until every process it started has ended: its desktop process, made
        // without the test's display, would serve the first program.
        QProcess server;
        server.setProcessEnvironment(WineEnvironment());
        server.start(QStringLiteral(TOLVANE_WINESERVER), {"-w"});
        server.waitForFinished(120000);
    }

    void TearDown() override {
        for (auto& stub : m_stubs) {
            stub.process->kill();
            stub.process->waitForFinished(5000);
        }
        QProcess server;  // ends the Wine processes of this prefix with the display
        server.setProcessEnvironment(WineEnvironment());
        server.start(QStringLiteral(TOLVANE_WINESERVER), {"-k"});
        server.waitForFinished(10000);
        XSessionTest::TearDown();
    }

    // Starts the program's stand-in; its window, once managed and shown.
    NativeWindow StartStub(const Program& program, bool minimised = false) {
        Stub stub;
        stub.log = QDir(m_logs.path()).filePath(QStringLiteral("%1.log").arg(m_stubs.size()));
        stub.process = std::make_unique<QProcess>();
        stub.process->setProcessEnvironment(WineEnvironment());
        QStringList args{QStringLiteral(TOLVANE_MARKET_STUB_DIR "/") + program.executable,
                         QString::fromUtf8(program.title), "Z:" + stub.log};
        if (minimised) args << "minimised";
        stub.process->start(QStringLiteral(TOLVANE_WINE64), args);
        const bool shown = WaitUntil(
            [&] {
                stub.window = ClientWindowTitled(program.title);
                return stub.window != 0 && Lines(stub.log).value(0) == "ready";
            },
            60000);
        if (!shown) {
            ADD_FAILURE() << program.name << " did not start under Wine";
            return 0;
        }
        const NativeWindow window = stub.window;
        m_stubs.push_back(std::move(stub));
        return window;
    }

    static QStringList Lines(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // The key lines each stub logged so far (its "ready" left out), one
    // text per stub: a failure shows what went where.
    std::vector<std::string> AllKeys() const {
        std::vector<std::string> all;
        for (const Stub& stub : m_stubs)
            all.push_back(Lines(stub.log).mid(1).join(QStringLiteral(", ")).toStdString());
        return all;
    }

    // Opens `runs` codes from our window; each must reach the stub `target`
    // whole, no other stub may get a key, and ours must be active again.
    // `before` runs ahead of each (minimising the target, say).
    void OpenRepeatedly(std::size_t target, const char* what, int runs = kRuns,
                        const std::function<void()>& before = {}) {
        ASSERT_TRUE(StartProbe({kOurWindow}));
        const NativeWindow ours = probeWindows.back();
        ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == ours; }));
        auto market = CreateMarketWindows();
        RunTimes times;
        for (int run = 0; run < runs; ++run) {
            SCOPED_TRACE(run);
            if (before) before();
            const std::string code =
                QStringLiteral("%1").arg(600000 + run * 1379 % 400000).toStdString();
            std::vector<std::string> expected = AllKeys();
            const std::string added = ExpectedLines(code).join(QStringLiteral(", ")).toStdString();
            expected[target] += expected[target].empty() ? added : ", " + added;

            // The last key as the stub logs it, watched from a thread of
            // its own while the bridge works.
            const QString log = m_stubs[target].log;
            const qsizetype wanted = Lines(log).size() + ExpectedLines(code).size();
            const std::vector<std::string> before = AllKeys();
            auto start = std::chrono::steady_clock::now();
            auto lastKey = start;
            auto returned = start;
            bool opened = false;
            const auto open = [&] {
                start = std::chrono::steady_clock::now();
                lastKey = start + std::chrono::seconds(3);
                std::thread watch([&] {
                    while (std::chrono::steady_clock::now() < start + std::chrono::seconds(3)) {
                        if (Lines(log).size() >= wanted) {
                            lastKey = std::chrono::steady_clock::now();
                            return;
                        }
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                });
                opened =
                    OpenInMarketSoftware(std::u16string(code.begin(), code.end()), ours, *market);
                returned = std::chrono::steady_clock::now();
                watch.join();
            };
            open();
            // Three Wine programs just started, on a machine busy with other
            // work (the test command builds the sanitizer trees beside it),
            // can take longer than the bridge waits for the first activation;
            // the bridge then types nothing, as it must, and a user clicks
            // again. So may the first run, once: a window that never takes
            // the focus fails the second time too.
            if (run == 0 && opened && AllKeys() == before &&
                returned - start >= std::chrono::milliseconds(1400)) {
                std::cerr << "first activation timed out; the first run tries once more"
                          << std::endl;
                RunEventsFor(500);
                open();
            }
            ASSERT_TRUE(opened);
            RunEventsFor(100);  // a key that would come late, or go astray
            // How long the bridge took tells a window that never became
            // active (the whole activation wait) from keys that went astray.
            EXPECT_EQ(AllKeys(), expected)
                << "the bridge returned after "
                << std::chrono::duration<double, std::milli>(returned - start).count() << " ms";
            EXPECT_TRUE(WaitUntil([&] { return ActiveWindow() == ours; }, 3000));
            using Ms = std::chrono::duration<double, std::milli>;
            times.lastKeyMs.push_back(Ms(lastKey - start).count());
            times.focusBackMs.push_back(Ms(returned - start).count());
            if (HasFailure()) return;
        }
        Report(what, times);
    }

private:
    struct Stub {
        std::unique_ptr<QProcess> process;
        QString log;
        NativeWindow window = 0;
    };
    std::vector<Stub> m_stubs;
    QTemporaryDir m_logs;
};

struct WineCase {
    const char* name;
    std::vector<Program> programs;  // started bottom to top; ours goes above them
    std::size_t target;             // the one that must get the code
    bool minimised = false;         // the target minimised before every run
};

void PrintTo(const WineCase& c, std::ostream* os) { *os << c.name; }

class WineBridgeCaseTest : public WineBridgeTest, public ::testing::WithParamInterface<WineCase> {};

TEST_P(WineBridgeCaseTest, EveryRunTypesTheWholeCodeIntoTheRightWindowAndComesBack) {
    const WineCase& c = GetParam();
    std::vector<NativeWindow> windows;
    for (const Program& program : c.programs) {
        windows.push_back(StartStub(program));
        ASSERT_NE(windows.back(), NativeWindow(0));
    }
    // They stand as asked, the last started on top.
    ASSERT_TRUE(WaitUntil([&] {
        std::vector<NativeWindow> ours;
        for (NativeWindow w : ClientWindowsTopFirst())
            if (std::find(windows.begin(), windows.end(), w) != windows.end()) ours.push_back(w);
        return ours == std::vector<NativeWindow>(windows.rbegin(), windows.rend());
    }));
    const NativeWindow target = windows[c.target];
    const auto isHidden = [&] {
        const auto states = States(target);
        return std::find(states.begin(), states.end(), "_NET_WM_STATE_HIDDEN") != states.end();
    };
    OpenRepeatedly(c.target, c.name, kRuns, [&] {
        if (!c.minimised) return;
        Minimise(target);
        ASSERT_TRUE(WaitUntil(isHidden));
    });
}

INSTANTIATE_TEST_SUITE_P(
    Wine, WineBridgeCaseTest,
    ::testing::Values(WineCase{"TongHuaShunAlone", {kTongHuaShun}, 0},
                      WineCase{"DaZhiHuiAlone", {kDaZhiHui}, 0}, WineCase{"TdxAlone", {kTdx}, 0},
                      WineCase{"DaZhiHuiAboveTongHuaShun", {kTongHuaShun, kDaZhiHui}, 1},
                      WineCase{"TongHuaShunAboveDaZhiHui", {kDaZhiHui, kTongHuaShun}, 1},
                      WineCase{"TdxBelowTheOthersStillWins", {kTdx, kDaZhiHui, kTongHuaShun}, 0},
                      WineCase{"TongHuaShunMinimised", {kTongHuaShun}, 0, true},
                      WineCase{"DaZhiHuiMinimised", {kDaZhiHui}, 0, true},
                      WineCase{"TdxMinimised", {kTdx}, 0, true}),
    [](const ::testing::TestParamInfo<WineCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvane::test
