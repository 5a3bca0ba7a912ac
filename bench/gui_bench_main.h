#pragma once
// The entry of a benchmark that builds widgets: a QApplication on the
// offscreen platform and the engine the screens are handed (the world the
// tests' support reaches it through), with no transport installed, then
// every registered benchmark.
//
//     MAHAL_GUI_BENCHMARK_MAIN()

#include "app/engine.h"
#include "model/command_sender.h"
#include "support/world.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#define MAHAL_GUI_BENCHMARK_MAIN()                 \
    int main(int argc, char** argv) {              \
        qputenv("QT_QPA_PLATFORM", "offscreen");   \
        QApplication app(argc, argv);              \
        mahal::Engine engine;                      \
        /* Timed without a transport: what the  */ \
        /* screens send goes nowhere.           */ \
        mahal::CommandSender::install(nullptr);    \
        mahal::test::setEngine(&engine);           \
        benchmark::Initialize(&argc, argv);        \
        benchmark::RunSpecifiedBenchmarks();       \
        benchmark::Shutdown();                     \
        mahal::test::setEngine(nullptr);           \
        return 0;                                  \
    }
