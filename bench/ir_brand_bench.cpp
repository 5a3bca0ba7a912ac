// A full air-conditioner frame of the brand database (the off code and every
// swing, mode, fan speed and degree: 553 buttons) with one combination
// learned again: what the AC brand editor does with the buttons when it
// opens (its copy of the list as loaded and the combinations that have
// codes) and when it saves (the body of inserted, updated and deleted
// buttons), against a bare pass over the same buttons (the list copied once
// and each button's id and data written once), in interleaved rounds.
#include "bench_rounds.h"
#include "core_bench_main.h"
#include "core/json.h"
#include "model/items/universal_remote/ac_remote.h"
#include "services/ir_brand_database.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace mahal;

namespace {

template <class F>
double secondsOf(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string codeText(std::int64_t seed) {
    std::string out;
    for (int i = 0; i < 60; ++i) {
        if (i) out += ", ";
        out += std::to_string(i % 2 ? 560 : 1690 + (seed + i) % 7);
    }
    return out;
}

Json fullFrame() {
    Json frame = Json::array();
    std::int64_t id = 40000;
    frame.push_back({{"id", id++}, {"name", "Power"}, {"data", codeText(0)}, {"frequency", 38000}});
    for (bool swing : {false, true})
        for (ACMode mode : {ACMode::auto_, ACMode::cool, ACMode::dry, ACMode::fan, ACMode::heat})
            for (ACFan fan : {ACFan::auto_, ACFan::one, ACFan::two, ACFan::three}) {
                const std::int64_t last = mode == ACMode::fan ? kACMinTemp : kACMaxTemp;
                for (std::int64_t t = kACMinTemp; t <= last; ++t)
                    frame.push_back({{"id", id},
                                     {"name", acButtonName({swing, mode, fan, t}).toStdString()},
                                     {"data", codeText(id)},
                                     {"frequency", 38000}});
                ++id;
            }
    return frame;
}

void BM_EditorButtonsVsBarePass(benchmark::State& state) {
    const Json loadedFrame = fullFrame();
    // The frame as the editor leaves it: heat, two, swing learned again.
    Json working = loadedFrame;
    irRemoveButtons(working, acCombinationKey(true, ACMode::heat, ACFan::two));
    for (std::int64_t t = kACMinTemp; t <= kACMaxTemp; ++t)
        working.push_back(
            {{"name", acButtonName({true, ACMode::heat, ACFan::two, t}).toStdString()}, {"frequency", 38000}, {"data", codeText(t)}});
    // Every name is still there: all 553 updated, nothing inserted or deleted.
    const Json check = irButtonsSaveBody(loadedFrame, working);
    if (loadedFrame.size() != 553 || check.size() != 1 || check.value("update_list", Json()).size() != 553) {
        state.SkipWithError("the frame or its save body is not what the benchmark means");
        return;
    }
    bench::Rounds rounds;
    int round = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            if ((k + round) % 2 == 0)
                rounds.add("bare", secondsOf([&] {
                    Json copy = working;
                    Json out = Json::array();
                    for (const Json& b : working) {
                        Json e = Json::object();
                        e["id"] = b.value("id", std::int64_t(0));
                        e["data"] = b["data"];
                        out.push_back(std::move(e));
                    }
                    benchmark::DoNotOptimize(copy);
                    benchmark::DoNotOptimize(out);
                }));
            else
                rounds.add("editor", secondsOf([&] {
                    Json loaded = working;  // the editor's copy on opening
                    const std::uint32_t mask = irACCodeMask(working);
                    Json body = irButtonsSaveBody(loadedFrame, working);
                    benchmark::DoNotOptimize(loaded);
                    benchmark::DoNotOptimize(mask);
                    benchmark::DoNotOptimize(body);
                }));
        }
        ++round;
    }
    state.counters["buttons"] = double(working.size());
    rounds.report(state, "AC brand editor", "editor", "bare", "editor_vs_bare");
}

BENCHMARK(BM_EditorButtonsVsBarePass)->Iterations(41)->Unit(benchmark::kMicrosecond);

}  // namespace

MAHAL_CORE_BENCHMARK_MAIN("mahal.*.debug=false")
