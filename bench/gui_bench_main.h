#pragma once
// The entry of a benchmark that builds widgets: a QApplication on the
// offscreen platform, the program's engine (bench_engine.h), then every
// registered benchmark.
//
//     MAHAL_GUI_BENCHMARK_MAIN()

#include "bench_engine.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#define MAHAL_GUI_BENCHMARK_MAIN()                 \
    int main(int argc, char** argv) {              \
        qputenv("QT_QPA_PLATFORM", "offscreen");   \
        QApplication app(argc, argv);              \
        return mahal::bench::runBenchmarks(argc, argv); \
    }
