// Cost of one repaint of the fund chart, as every mouse move over it does:
// the chart area drawn into a fresh off-screen image and copied to the
// window in one piece, for an empty journal and for 1,000 records.
#include "bench_app.h"
#include "core/fund/fund_journal.h"
#include "gui/fund/fund_chart_painter.h"

#include <benchmark/benchmark.h>
#include <QDate>
#include <QImage>
#include <QPainter>

namespace {

// A window of 1820 x 1030 client pixels: the chart area above the 50-pixel strip.
constexpr int kWidth = 1820;
constexpr int kChartHeight = 1030 - 50;

tolvane::FundJournal Journal(int records) {
    tolvane::FundJournal journal;
    QDate day(2020, 1, 1);
    for (int i = 0; i < records; ++i, day = day.addDays(1))
        journal.AddRecord(day.toString(QStringLiteral("yyyy-MM-dd")), 100000 + (i * 7919) % 20000,
                          QStringLiteral("无"));
    return journal;
}

void BM_FundChartRepaint(benchmark::State& state) {
    BenchApplication();
    const int records = static_cast<int>(state.range(0));
    const tolvane::FundJournal journal = Journal(records);
    const int firstVisible =
        records > 83 ? records - 83 : 0;  // the newest in view, as after adding
    QImage window(kWidth, kChartHeight + 50, QImage::Format_RGB32);
    for (auto _ : state) {
        QImage chart(kWidth, kChartHeight, QImage::Format_RGB32);
        {
            QPainter picture(&chart);
            // Hovering a point in the middle: crosshair, tag and text drawn too.
            const auto hover = tolvane::PaintFundChart(
                picture, journal, {kWidth, kChartHeight, firstVisible, QPoint(900, 400)});
            benchmark::DoNotOptimize(hover.date.size());
        }
        QPainter painter(&window);
        painter.drawImage(0, 0, chart);
        painter.fillRect(0, kChartHeight, kWidth, 50, Qt::white);
        benchmark::ClobberMemory();
    }
    state.counters["records"] = records;
}
BENCHMARK(BM_FundChartRepaint)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
