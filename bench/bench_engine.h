#pragma once
// The benchmark program's engine: its main (MAHAL_CORE_BENCHMARK_MAIN,
// MAHAL_GUI_BENCHMARK_MAIN or its own) makes one after the application, as
// the program's main does, and hands it over here; the benchmarks take the
// parts they time from it.
//
//     mahal::Engine engine;
//     mahal::bench::EngineHandOver handOver(engine);
//     ...
//     mahal::bench::engine().auth().setUser(user);

#include "app/engine.h"
#include "support/world.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace mahal::bench {

namespace detail {
inline Engine*& handedEngine() {
    static Engine* engine = nullptr;
    return engine;
}
}  // namespace detail

// The program's engine (main made it).
inline Engine& engine() {
    if (!detail::handedEngine()) throw std::logic_error("the benchmark program has made no engine");
    return *detail::handedEngine();
}

// Main's hand-over of its engine, for as long as it lives.
class EngineHandOver {
public:
    // The test support the benchmarks build their worlds with gets it too.
    explicit EngineHandOver(Engine& engine) {
        detail::handedEngine() = &engine;
        test::setEngine(&engine);
    }
    ~EngineHandOver() {
        test::setEngine(nullptr);
        detail::handedEngine() = nullptr;
    }
    EngineHandOver(const EngineHandOver&) = delete;
    EngineHandOver& operator=(const EngineHandOver&) = delete;
};

// A benchmark program's run, after its application object: the program's
// engine, handed over, then every registered benchmark.
inline int runBenchmarks(int& argc, char** argv) {
    Engine engine;
    EngineHandOver handOver(engine);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace mahal::bench
