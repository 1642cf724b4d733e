#pragma once
// The one application object of the benchmark run, made on first use:
// benchmarks that paint widgets need a QApplication (offscreen unless the
// environment chose a platform); the others never pay for one.
class QApplication;

QApplication& BenchApplication();
