// Recording a large scene and reading and writing its file, against a bare
// ordered-JSON parse and dump of the same scene text (the floor any reading
// or writing of the file pays), in interleaved rounds:
// - "record": 6,000 telegrams over 300 lights (two commands each, so the
//   scene stays at 600 packets plus the remote presses) and 1,500 presses of
//   remote keys, each previewed on its item, against parse + dump of the
//   scene the recording made;
// - "read": Scenario::fromJson of the parsed text, against the parse alone;
// - "write": toJson and its dump, against the dump alone;
// - "growth": the time per telegram of a recording four times as long,
//   against the short one's: 1 when a telegram costs the same however many
//   packets the scene holds, 4 if it grew with their square.
#include "bench_rounds.h"
#include "core_bench_main.h"
#include "core/json.h"
#include "model/building.h"
#include "model/item.h"
#include "model/items/family_registry.h"
#include "model/knx_device.h"
#include "model/scenarios/scenario.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>

using namespace mahal;

namespace {

constexpr int kItems = 300;

struct World {
    Building building{QStringLiteral("bench"), 1};
    KnxDevice* board = nullptr;
    World() {
        auto b = std::make_unique<KnxDevice>(1, 1, QStringLiteral("c0ffee00c0ffee00c0ffee00"));
        b->building = &building;
        board = b.get();
        building.devices.push_back(std::move(b));
        for (int i = 0; i < kItems; ++i) {
            Item generic;
            generic.id = 1000 + i;
            generic.building_id = 1;
            generic.device_id = 1;
            building.items.push_back(FamilyRegistry::instance().make(ItemTypes::DIM_LIGHT, generic));
        }
    }
};

// The commands an hour of recording sends: one telegram each.
std::vector<Json> telegrams(int lights, int presses) {
    std::mt19937 rng(7);
    std::vector<Json> out;
    out.reserve(lights + presses);
    for (int i = 0; i < lights + presses; ++i) {
        const bool press = int(rng() % (lights + presses)) < presses;
        const int item = 1000 + int(rng() % kItems);
        if (press)
            out.push_back(Json::array({Json{{"id", 2000}, {"com", 7}, {"remoteId", 1234567}, {"code", "K" + std::to_string(i % 40)}}}));
        else if (rng() % 2)
            out.push_back(Json::array({Json{{"id", item}, {"com", 2}, {"st", int(rng() % 2)}, {"br", int(rng() % 100)}}}));
        else
            out.push_back(Json::array({Json{{"id", item}, {"com", 3}, {"temp", int(rng() % 200)}}}));
    }
    return out;
}

template <class F>
double secondsOf(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double record(World& w, const std::vector<Json>& commands, std::string* text = nullptr) {
    Scenario scene;
    scene.id = QStringLiteral("330605");
    const double s = secondsOf([&] {
        for (const Json& c : commands) scene.handlePackets(c, *w.board);
    });
    if (text) *text = dumpCompact(scene.toJson());
    return s;
}

void BM_SceneVsOrderedJson(benchmark::State& state) {
    World w;
    const auto shortRun = telegrams(6000, 1500);
    const auto longRun = telegrams(24000, 6000);
    std::string text;
    record(w, shortRun, &text);
    const Json parsed = Json::parse(text);
    bench::Rounds rounds;
    int round = 0;
    for (auto _ : state) {
        for (int k = 0; k < 4; ++k) {
            switch ((k + round) % 4) {
            case 0:
                rounds.add("parse", secondsOf([&] {
                    auto j = Json::parse(text);
                    benchmark::DoNotOptimize(j);
                }));
                rounds.add("dump", secondsOf([&] {
                    auto t = parsed.dump();
                    benchmark::DoNotOptimize(t);
                }));
                rounds.add("parse + dump", secondsOf([&] {
                    auto t = Json::parse(text).dump();
                    benchmark::DoNotOptimize(t);
                }));
                break;
            case 1:
                rounds.add("record", record(w, shortRun));
                break;
            case 2:
                rounds.add("read", secondsOf([&] {
                    auto s = Scenario::fromJson(Json::parse(text));
                    benchmark::DoNotOptimize(s);
                }));
                break;
            default: {
                const auto scene = Scenario::fromJson(parsed);
                rounds.add("write", secondsOf([&] {
                    auto t = dumpCompact(scene->toJson());
                    benchmark::DoNotOptimize(t);
                }));
                const double longSeconds = record(w, longRun);
                const double shortSeconds = record(w, shortRun);
                rounds.add("long, per telegram", longSeconds / double(longRun.size()));
                rounds.add("short, per telegram", shortSeconds / double(shortRun.size()));
            }
            }
        }
        ++round;
    }
    state.counters["scene_bytes"] = double(text.size());
    state.counters["record_ms"] = rounds.median("record") * 1e3;
    state.counters["parse_ms"] = rounds.median("parse") * 1e3;
    rounds.report(state, "scene", "record", "parse + dump", "record_vs_parse_dump");
    rounds.report(state, "scene", "read", "parse", "read_vs_parse");
    rounds.report(state, "scene", "write", "dump", "write_vs_dump");
    rounds.report(state, "scene", "long, per telegram", "short, per telegram", "growth");
}

BENCHMARK(BM_SceneVsOrderedJson)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

MAHAL_CORE_BENCHMARK_MAIN("mahal.*.debug=false\nmahal.*.info=false")
