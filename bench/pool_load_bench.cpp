// Reading the pool at start-up from a file far longer than the pool: the
// file's bytes to rows and surplus, and the whole pool window made with it.
#include "bench_app.h"
#include "bench_support.h"
#include "core/pool/pool_file.h"
#include "core/pool/stock_pool.h"
#include "core/storage/data_folder.h"
#include "core/storage/kept_file.h"
#include "gui/pool/candidate_dlg.h"

#include <benchmark/benchmark.h>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#include <string>

namespace tolvane::bench {
namespace {

// `lines` rows of distinct six-digit codes with a Chinese name, CR LF.
std::string PoolFile(int lines) {
    std::string bytes;
    for (int i = 0; i < lines; ++i)
        bytes += QStringLiteral("%1\t浦发银行\r\n").arg(i, 6, 10, QLatin1Char('0')).toStdString();
    return bytes;
}

void BM_PoolFileToRows(benchmark::State& state) {
    const std::string bytes = PoolFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const PoolFileRows pool = PoolFromBytes(bytes);
        benchmark::DoNotOptimize(pool.surplus.size());
    }
    state.counters["lines"] = double(state.range(0));
}
BENCHMARK(BM_PoolFileToRows)->Arg(5000)->Arg(200000)->Unit(benchmark::kMillisecond);

// The pool and its window as start-up makes them: the file read, the rows
// listed, the surplus kept (its message to the user waits for an event
// loop, which the benchmark never runs).
void BM_PoolWindowLoad(benchmark::State& state) {
    BenchApplication();
    const QString poolFile = SetupDataFolder(BenchFolder(QStringLiteral("pool-load"))).poolFile;
    if (!WriteKeptFile(poolFile, PoolFile(static_cast<int>(state.range(0))))) {
        state.SkipWithError("cannot write the pool file");
        return;
    }
    QWidget main;
    for (auto _ : state) {
        StockPool pool(poolFile);
        CCandidateDlg window(&main, pool, 500);
        pool.Load();
        benchmark::DoNotOptimize(window.list().rowCount());
    }
    state.counters["lines"] = double(state.range(0));
}
BENCHMARK(BM_PoolWindowLoad)->Arg(5000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvane::bench
