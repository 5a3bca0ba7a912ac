#pragma once
// The entry of a benchmark without widgets: a QCoreApplication (for the
// timers and settings the engine's parts use), the program's logging
// filtered by rules, then every registered benchmark.
//
//     MAHAL_CORE_BENCHMARK_MAIN("mahal.*.debug=false\nmahal.*.info=false")

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLoggingCategory>

#define MAHAL_CORE_BENCHMARK_MAIN(rules)                                 \
    int main(int argc, char** argv) {                                    \
        QCoreApplication app(argc, argv);                                \
        QLoggingCategory::setFilterRules(QStringLiteral(rules));         \
        benchmark::Initialize(&argc, argv);                              \
        benchmark::RunSpecifiedBenchmarks();                             \
        benchmark::Shutdown();                                           \
        return 0;                                                        \
    }
