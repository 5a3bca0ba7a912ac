// A building's remotes read and written again (the store's whole list:
// parse, each remote read, each written, the text made) against the bare
// ordered-JSON parse and dump of the same text, in interleaved rounds:
// 1,000 remotes, each with keys whose raw codes hold 500 values.
#include "bench_rounds.h"
#include "core_bench_main.h"

#include "core/json.h"
#include "model/items/universal_remote/ur_remote.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace mahal;

namespace {

constexpr int kRemotes = 1000;
constexpr int kCodeValues = 500;

// The text is built once, on the first call, and later calls return the same string, so making it
// stays out of the timed rounds. It comes from toJson and dumpCompact, the same writers
// readAndWrite uses, which lets the two texts be compared byte for byte.
const std::string& remotesText() {
    static const std::string text = [] {
        Json list = Json::array();
        std::int64_t next = 2000000;
        for (int i = 0; i < kRemotes; ++i) {
            URRemote r(nullptr, 101, 1011, QStringLiteral("ریموت %1").arg(i), 401);
            r.id = QString::number(next++);
            r.isRaw = true;
            r.freq = 38000;
            URRow row;
            for (URLayouts kind : {URLayouts::Power, URLayouts::Volume}) {
                URLayout l = URLayout::fromType(kind);
                for (URKey& k : l.keys) {
                    k.data.resize(kCodeValues);
                    // Odd places hold 560 and even ones 1690 to 1696, shifted by the remote's
                    // index: for i = 3, v = 4 gives 1690 and v = 6 gives 1692.
                    for (int v = 0; v < kCodeValues; ++v) k.data[v] = v % 2 ? 560 : 1690 + (v + i) % 7;
                }
                row.layouts.push_back(std::move(l));
            }
            r.rows.push_back(std::move(row));
            list.push_back(r.toJson());
        }
        return dumpCompact(list);
    }();
    return text;
}

template <class F>
double secondsOf(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Holds all the remotes before writing the first. Its parse and dump are the same calls as in
// bare, so the extra time is the cost of building the remotes and turning them back into JSON.
std::string readAndWrite(const std::string& text) {
    const Json list = Json::parse(text);
    std::vector<std::shared_ptr<URRemote>> remotes;
    remotes.reserve(list.size());
    for (const Json& j : list) remotes.push_back(URRemote::fromJson(j));
    Json out = Json::array();
    for (const auto& r : remotes) out.push_back(r->toJson());
    return dumpCompact(out);
}

std::string bare(const std::string& text) { return dumpCompact(Json::parse(text)); }

void BM_RemotesReadWriteVsParseDump(benchmark::State& state) {
    const std::string& text = remotesText();
    // Checked once before timing: if reading dropped or changed a field, the two sides would no
    // longer be producing the same text.
    if (readAndWrite(text) != text) {
        state.SkipWithError("the remotes do not come back as the same text");
        return;
    }
    bench::Rounds rounds;
    int round = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            // Round 0 times the remotes first, round 1 the bare side first, so neither always runs
            // on caches the other has warmed.
            if ((k + round) % 2 == 0)
                rounds.add("remotes read and written", secondsOf([&] { benchmark::DoNotOptimize(readAndWrite(text)); }));
            else
                rounds.add("parse and dump", secondsOf([&] { benchmark::DoNotOptimize(bare(text)); }));
        }
        ++round;
    }
    state.counters["remotes_ms"] = rounds.median("remotes read and written") * 1e3;
    state.counters["bare_ms"] = rounds.median("parse and dump") * 1e3;
    state.counters["text_mb"] = double(text.size()) / 1e6;
    rounds.report(state, "remotes", "remotes read and written", "parse and dump", "ratio");
}

}  // namespace

// Each iteration is one round with both sides in it, so the benchmark's own time is their sum; the
// counters tell them apart.
BENCHMARK(BM_RemotesReadWriteVsParseDump)->Iterations(15)->Unit(benchmark::kMillisecond);
MAHAL_CORE_BENCHMARK_MAIN("")
