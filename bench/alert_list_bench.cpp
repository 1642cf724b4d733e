// Cost of painting the alert list, and of adding to a full one. A paint
// composes only the rows in view, so 30,000 rows should cost what 10 do.
#include "bench_app.h"
#include "core/alerts/alert_store.h"
#include "gui/alerts/alarm_list.h"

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

// The day's alerts and a list of the main window's size showing them, its
// view at the end as after any alert.
struct FilledList {
    explicit FilledList(int rows) {
        list.resize(480, 480);  // ten rows in view
        for (int i = 0; i < rows; ++i) store.Append(AlertRow(i));
        list.RowsAppended();
    }
    // Made first: the list is a widget, which needs the application.
    QApplication& app = BenchApplication();
    tolvane::AlertStore store;
    tolvane::CAlarmList list{store};
};

void BM_AlarmListPaint(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    FilledList filled(rows);
    QImage target(filled.list.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        filled.list.render(&target);
        benchmark::DoNotOptimize(target.constBits());
        benchmark::ClobberMemory();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_AlarmListPaint)->Arg(10)->Arg(tolvane::kMaxAlerts)->Unit(benchmark::kMicrosecond);

void BM_AlarmListAddWhenFull(benchmark::State& state) {
    FilledList filled(tolvane::kMaxAlerts);
    const std::string row = AlertRow(7);
    for (auto _ : state) {
        filled.store.Append(row);
        filled.list.RowsAppended();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AlarmListAddWhenFull)->Unit(benchmark::kMicrosecond);

}  // namespace
