#pragma once
// The entry of a benchmark without widgets: a QCoreApplication (the boards'
// liveness timers and the transfers need an event loop), the given logging
// rules (empty: Qt's own), the program's engine (bench_engine.h), then every
// registered benchmark.
//
//     MAHAL_CORE_BENCHMARK_MAIN("mahal.*.debug=false")

#include "bench_engine.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#define MAHAL_CORE_BENCHMARK_MAIN(rules)                                                                \
    int main(int argc, char** argv) {                                                                   \
        QCoreApplication app(argc, argv);                                                               \
        if (const QString r = QStringLiteral(rules); !r.isEmpty()) QLoggingCategory::setFilterRules(r); \
        return mahal::bench::runBenchmarks(argc, argv);                                                 \
    }
