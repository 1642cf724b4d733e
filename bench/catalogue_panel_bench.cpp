// Building the custom alert window's panel from the cached catalogue (read,
// parse, one control per row), for the largest catalogue the panel holds and
// for one a hundred times as long: past the bound the build must cost no more.
#include "bench_app.h"
#include "bench_support.h"
#include "core/settings/alert_catalogue.h"
#include "core/storage/catalogue_cache.h"
#include "core/storage/data_folder.h"
#include "gui/settings/alarms_panel.h"
#include "gui/settings/percent_dlg.h"

#include <benchmark/benchmark.h>
#include <json/value.h>
#include <QWidget>
#include <QtGlobal>

#include <cstdio>
#include <memory>
#include <string>

namespace tolvane::bench {
namespace {

// `times` the bound of headings and of items, one heading to three items.
Json::Value Catalogue(int times) {
    Json::Value catalogue(Json::arrayValue);
    for (int h = 0; h < kMaxCatalogueHeadings * times; ++h) {
        Json::Value heading(Json::objectValue);
        heading["tp"] = "0";
        heading["name"] = "涨速异动";
        catalogue.append(heading);
        for (int i = 0; i < kMaxCatalogueItems / kMaxCatalogueHeadings; ++i) {
            Json::Value item(Json::objectValue);
            item["tp"] = "item";
            item["name"] = "快速拉升";
            item["describ"] = "一分钟涨2%";
            item["idx"] = std::to_string((h * 3 + i) % 1000);
            item["vip"] = i == 0 ? "1" : "0";
            catalogue.append(item);
        }
    }
    return catalogue;
}

void BM_CataloguePanelBuild(benchmark::State& state) {
    BenchApplication();
    const int times = static_cast<int>(state.range(0));
    const QString cfg = SetupDataFolder(BenchFolder(QStringLiteral("catalogue"))).cfgFile;
    const Json::Value catalogue = Catalogue(times);
    if (!StoreCatalogue(cfg, catalogue)) {
        state.SkipWithError("cannot write the catalogue cache");
        return;
    }
    QWidget owner;
    std::size_t controls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto dlg = std::make_unique<CPercentDlg>(&owner);
        state.ResumeTiming();
        // Read and parsed as the session does at a login, then built.
        dlg->BuildCatalogue(ParseAlertCatalogue(ReadCatalogueCache(cfg)), "<1><5><12>");
        state.PauseTiming();
        controls = dlg->panel()->contents()->findChildren<QWidget*>().size();
        dlg.reset();
        state.ResumeTiming();
    }
    state.counters["entries"] = catalogue.size();
    state.counters["controls"] = double(controls);
}
BENCHMARK(BM_CataloguePanelBuild)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvane::bench
