// Entry point of tolvane-bench, shared by every benchmark file.
#include "bench_app.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QtGlobal>

QApplication& BenchApplication() {
    static QApplication* app = [] {
        if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) {
            return existing;
        }
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "tolvane-bench";
        static char* argv[] = {name, nullptr};
        // Lives until the process ends: widgets of static benchmark state may
        // outlive main().
        return new QApplication(argc, argv);
    }();
    return *app;
}

BENCHMARK_MAIN();
