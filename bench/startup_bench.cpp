// Start-up to a shown main window, with today's file empty and with a full
// day of 30,000 alerts: the alerts of the day should not make the window
// noticeably slower to appear.
#include "bench_support.h"
#include "core/alerts/alert_store.h"
#include "core/connection/connection_state.h"
#include "core/platform/text_codec.h"
#include "core/storage/day_alerts_file.h"
#include "core/wire/json_text.h"
#include "gui/alerts/alarm_list.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QWindow>

#include <chrono>
#include <memory>
#include <string>

namespace tolvane::bench {
namespace {

using Clock = std::chrono::steady_clock;

// A day file as OnStock leaves it: each alert's text converted to the
// system code page, written back compactly, one per line.
std::string DayAlertsText(int alerts) {
    std::string log;
    for (int i = 0; i < alerts; ++i) {
        Json::Value message;
        ParseJson(Utf8ToNative(WriteCompactJson(StockMessage(i))), message);
        log += WriteCompactJson(message);
    }
    return log;
}

// A folder whose "dat/<today>" holds `alerts` alerts (no file for none).
QString DayFolder(int alerts) {
    const QString base = BenchFolder(QStringLiteral("startup-%1").arg(alerts));
    if (alerts > 0) WriteDayAlerts(kBenchToday, DayAlertsText(alerts), base);
    return base;
}

bool Shown(const CmonitorDlg& dlg) {
    const QWindow* window = dlg.windowHandle();
    return dlg.isVisible() && window != nullptr && window->isExposed();
}

void RunStartup(benchmark::State& state, int alerts) {
    const QString base = DayFolder(alerts);
    QuietServices quiet = MakeQuietServices(base);
    ServerAddress address;
    address.host = "127.0.0.1";
    address.port = ClosedLocalPort();  // the connect fails at once and harmlessly

    // One untimed start first: fonts, styles and the platform are loaded once
    // per process, and neither case should carry that.
    {
        ClientState client(address, quiet.files);
        auto warm = std::make_unique<CmonitorDlg>(client, quiet.services);
        bool finished = false;
        QObject::connect(warm.get(), &CmonitorDlg::startUpFinished, [&] { finished = true; });
        warm->OnInitDialog();
        warm->show();
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!finished && Clock::now() < deadline) QCoreApplication::processEvents();
        warm.reset();
        QCoreApplication::processEvents();
    }

    double loadedSeconds = 0;
    int runs = 0;
    for (auto _ : state) {
        // Each window has a session of its own, which makes its own first connect.
        const auto start = Clock::now();
        auto client = std::make_unique<ClientState>(address, quiet.files);
        auto dlg = std::make_unique<CmonitorDlg>(*client, quiet.services);
        bool finished = false;
        QObject::connect(dlg.get(), &CmonitorDlg::startUpFinished, [&] { finished = true; });
        dlg->OnInitDialog();
        dlg->show();
        const auto deadline = start + std::chrono::seconds(10);
        while (!Shown(*dlg) && Clock::now() < deadline) QCoreApplication::processEvents();
        const auto end = Clock::now();
        // The day's alerts fill in right after the window first shows.
        while (!finished && Clock::now() < deadline) QCoreApplication::processEvents();
        loadedSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++runs;

        const CAlarmList* list = dlg->findChild<CAlarmList*>();
        const bool ok = Shown(*dlg) && list != nullptr && list->rowCount() == alerts;
        dlg.reset();
        QCoreApplication::processEvents();  // what the closed window left posted
        if (!ok) {
            state.SkipWithError("the window did not show with the day's alerts");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["alerts"] = alerts;
    // Start to the day's rows in the list, beside the time to a shown window.
    if (runs > 0) state.counters["rows_in_ms"] = 1000.0 * loadedSeconds / runs;
}

void BM_StartupEmpty(benchmark::State& state) { RunStartup(state, 0); }
BENCHMARK(BM_StartupEmpty)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

void BM_StartupWith30000Alerts(benchmark::State& state) { RunStartup(state, kMaxAlerts); }
BENCHMARK(BM_StartupWith30000Alerts)
    ->UseManualTime()
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvane::bench
