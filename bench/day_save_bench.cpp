// What keeping a full day's alerts on disk costs the user-interface thread:
// the periodic save only hands a copy of the log to the writer's thread,
// beside the whole write (compress and store) that the thread would pay
// otherwise. Intake must not notice the save.
#include "bench_support.h"
#include "core/platform/text_codec.h"
#include "core/storage/day_alerts_file.h"
#include "core/storage/day_alerts_writer.h"
#include "core/wire/json_text.h"

#include <benchmark/benchmark.h>

#include <string>

namespace tolvane::bench {
namespace {

constexpr int kFullDay = 30000;

const std::string& FullDayAlerts() {
    static const std::string log = [] {
        std::string text;
        for (int i = 0; i < kFullDay; ++i) {
            Json::Value message;
            ParseJson(Utf8ToNative(WriteCompactJson(StockMessage(i))), message);
            text += WriteCompactJson(message);
        }
        return text;
    }();
    return log;
}

// The UI thread's share of a periodic save: the copy handed to the writer.
void BM_DaySaveOnTheUiThread(benchmark::State& state) {
    const std::string& log = FullDayAlerts();
    DayAlertsWriter writer(BenchFolder(QStringLiteral("day-save-ui")));
    for (auto _ : state) {
        writer.Save(kBenchToday, log);
        state.PauseTiming();
        writer.Flush();  // the writer's own time is not the UI thread's
        state.ResumeTiming();
    }
    state.counters["log_MB"] = double(log.size()) / 1e6;
}
BENCHMARK(BM_DaySaveOnTheUiThread)->Unit(benchmark::kMillisecond);

// The whole write, as the writer's thread does it.
void BM_DaySaveWholeWrite(benchmark::State& state) {
    const std::string& log = FullDayAlerts();
    const QString base = BenchFolder(QStringLiteral("day-save-whole"));
    for (auto _ : state) benchmark::DoNotOptimize(WriteDayAlerts(kBenchToday, log, base));
    state.counters["log_MB"] = double(log.size()) / 1e6;
}
BENCHMARK(BM_DaySaveWholeWrite)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvane::bench
