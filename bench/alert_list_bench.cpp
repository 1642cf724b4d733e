// Cost of painting the alert list, and of adding to a full one. A paint
// composes only the rows in view, so 30,000 rows should cost what 10 do.
#include "alerts/alarm_list.h"
#include "alerts/alarm_rows.h"
#include "bench_app.h"

#include <benchmark/benchmark.h>
#include <QImage>

#include <cstdio>
#include <memory>
#include <string>

namespace {

std::string AlertRow(int i) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "{\"ti\":\"09:%02d:%02d\",\"co\":\"%06d\",\"na\":\"STOCK%d\",\"tp\":\"rise\","
                  "\"ra\":\"%.2f\",\"in\":\"x%d\",\"no\":%d,\"op\":%.2f,\"cl\":%.2f,\"hi\":%.2f,"
                  "\"lo\":%.2f,\"av\":%.2f,\"ct\":\"%d\"}\n",
                  30 + i % 30, i % 60, 600000 + i % 1000, i, (i % 2000) / 100.0 - 10, i % 9,
                  i % 100000, (i % 700) / 100.0 - 3, (i % 1900) / 100.0 - 9, 9.5, -9.5,
                  (i % 300) / 100.0, 1 + i % 2);
    return text;
}

// A list of the main window's size, its view at the end as after any alert.
std::unique_ptr<tolvane::CAlarmList> FilledList(int rows) {
    BenchApplication();
    auto list = std::make_unique<tolvane::CAlarmList>();
    list->resize(480, 480);  // ten rows in view
    for (int i = 0; i < rows; ++i) list->AddAlarm(AlertRow(i));
    return list;
}

void BM_AlarmListPaint(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    auto list = FilledList(rows);
    QImage target(list->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        list->render(&target);
        benchmark::DoNotOptimize(target.constBits());
        benchmark::ClobberMemory();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_AlarmListPaint)->Arg(10)->Arg(tolvane::kMaxAlarmRows)->Unit(benchmark::kMicrosecond);

void BM_AlarmListAddWhenFull(benchmark::State& state) {
    auto list = FilledList(tolvane::kMaxAlarmRows);
    const std::string row = AlertRow(7);
    for (auto _ : state) list->AddAlarm(row);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AlarmListAddWhenFull)->Unit(benchmark::kMicrosecond);

}  // namespace
