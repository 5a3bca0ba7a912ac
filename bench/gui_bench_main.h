#pragma once
// The entry of a benchmark that builds widgets: a QApplication on the
// offscreen platform, then every registered benchmark.
//
//     MAHAL_GUI_BENCHMARK_MAIN()

#include <benchmark/benchmark.h>

#include <QApplication>

#define MAHAL_GUI_BENCHMARK_MAIN()                 \
    int main(int argc, char** argv) {              \
        qputenv("QT_QPA_PLATFORM", "offscreen");   \
        QApplication app(argc, argv);              \
        benchmark::Initialize(&argc, argv);        \
        benchmark::RunSpecifiedBenchmarks();       \
        benchmark::Shutdown();                     \
        return 0;                                  \
    }
