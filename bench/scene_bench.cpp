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
// And a program of a few hundred entries (every kind of trigger, condition
// and action, music steps included), against a bare ordered-JSON parse and
// dump of the same file:
// - "read": SmartScenario::fromJson of the parsed text, against the parse;
// - "write": toJson and its dump, against the dump;
// - "read + write": both, against parse + dump.
#include "core_bench_main.h"
#include "bench_rounds.h"
#include "core_bench_main.h"
#include "core/json.h"
#include "model/building.h"
#include "model/item.h"
#include "model/items/family_registry.h"
#include "model/knx_device.h"
#include "model/scenarios/scenario.h"
#include "model/scenarios/smart_scenario.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>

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
            building.items.push_back(bench::engine().families().make(ItemTypes::DIM_LIGHT, generic));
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

// The floor: a bare ordered-JSON parse, dump, and parse + dump of the file.
void addBareRounds(bench::Rounds& rounds, const std::string& text, const Json& parsed) {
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
                addBareRounds(rounds, text, parsed);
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

constexpr int kEntries = 300;  // per list: triggers, conditions, actions

const char* const kConditions[] = {
    R"({"min1":480,"min2":600,"sp1":0,"sp2":0,"type1":1,"type2":1,"type":1,"ut":true,"between":true})",
    R"({"sensors":[{"id":2810},{"id":2811}],"type":3})",
    R"({"st":true,"id":1007,"type":5,"ksTime":0})",
    R"({"id":2901,"mode":1,"type":6})",
    R"({"type":7,"id":1001,"st":1,"ksTime":500})",
    R"({"type":8,"remoteId":0,"data":[9,8,7,6,5,4]})",
    R"({"type":10,"id":2550,"compare":2,"temp1":21.5,"temp2":30.0,"hum1":60.0,"hum2":70.0,"ksTime":0})",
    R"({"biggerThan":false,"lux":30,"id":2604,"type":12,"ksTime":0})",
    R"({"compare":2,"value1":1.5,"value2":3.0,"id":2602,"type":13,"ksTime":0})",
    R"({"id":2603,"sensorId":1,"percentage":50.0,"type":15,"ksTime":90000})",
};

const char* const kActions[] = {
    R"({"id":"330605","delay":0,"type":1})",
    R"({"message":"حرکت در حیاط","id":0,"type":2,"delay":0,"item_id":0,"number":"09120000000"})",
    R"({"id":2901,"mode":2,"type":3,"delay":0})",
    R"({"items":[{"id":1001,"st":1},{"id":1008,"st":2},{"id":1002,"st":0}],"type":4,"delay":3000})",
    R"({"id":1,"type":5,"delay":0,"number":"","record_name":"a.mp3","recorder_id":3,"item_id":4})",
    R"({"music":{"id":4801,"scenId":"1765000000","playState":2,"volume":{"input":0,"master":31,"bass":8,)"
    R"("treble":8,"ch1":100,"ch2":100,"ch3":100,"ch4":100,"ch1Enabled":true,"ch2Enabled":true,"ch3Enabled":true,)"
    R"("ch4Enabled":true},"dir":"/1/morning","playMode":0,"shuffle":0,"port":1,"onlineMusics":[{"listId":7,"listType":1}]},)"
    R"("type":6,"delay":0})",
    R"({"remoteId":"5","remoteName":"TV","remoteButtonName":"POWER","type":7,"command":{"id":1011,"com":5,)"
    R"("ac":false,"keyId":3,"v":1,"remoteId":"5","duration":100,"type":2,"data":[1,2,3,4,5,6,7,8]},"delay":0})",
    R"({"status":1,"signalId":3,"type":9,"delay":0})",
};

std::string programText() {
    std::string t = R"({"id":"1765000000","name":"بزرگ","index":0,"delay":0,"triggers":[)";
    for (int i = 0; i < kEntries; ++i) t += std::string(i ? "," : "") + kConditions[i % 10];
    t += R"(],"conditions":[)";
    for (int i = 0; i < kEntries; ++i) t += std::string(i ? "," : "") + kConditions[(i + 3) % 10];
    t += R"(],"thenList":[)";
    for (int i = 0; i < kEntries; ++i) t += std::string(i ? "," : "") + kActions[i % 8];
    t += R"(],"repeat":{"mode":1,"repeatType":3,"everySomeDays":1,"timeout":3600,"days":0,"dateList":[10,20],)"
         R"("from":0,"to":0,"interval":0,"startTime":1700000000}})";
    return t;
}

void BM_ProgramVsOrderedJson(benchmark::State& state) {
    const std::string text = programText();
    const Json parsed = Json::parse(text);
    const auto program = SmartScenario::fromJson(parsed);
    if (dumpCompact(program->toJson()) != text) {
        state.SkipWithError("the program does not go round unchanged");
        return;
    }
    bench::Rounds rounds;
    int round = 0;
    for (auto _ : state) {
        for (int k = 0; k < 3; ++k) {
            switch ((k + round) % 3) {
            case 0:
                addBareRounds(rounds, text, parsed);
                break;
            case 1:
                rounds.add("read", secondsOf([&] {
                    auto p = SmartScenario::fromJson(Json::parse(text));
                    benchmark::DoNotOptimize(p);
                }));
                rounds.add("write", secondsOf([&] {
                    auto t = dumpCompact(program->toJson());
                    benchmark::DoNotOptimize(t);
                }));
                break;
            default:
                rounds.add("read + write", secondsOf([&] {
                    auto t = dumpCompact(SmartScenario::fromJson(Json::parse(text))->toJson());
                    benchmark::DoNotOptimize(t);
                }));
            }
        }
        ++round;
    }
    state.counters["program_bytes"] = double(text.size());
    state.counters["read_ms"] = rounds.median("read") * 1e3;
    state.counters["parse_ms"] = rounds.median("parse") * 1e3;
    rounds.report(state, "program", "read", "parse", "read_vs_parse");
    rounds.report(state, "program", "write", "dump", "write_vs_dump");
    rounds.report(state, "program", "read + write", "parse + dump", "file_vs_parse_dump");
}

BENCHMARK(BM_ProgramVsOrderedJson)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace

MAHAL_CORE_BENCHMARK_MAIN("mahal.*.debug=false\nmahal.*.info=false")
