// A backup of 200 scenes of 2,000 packets each, all read already: collecting
// the chosen entries and encoding the backup file (what the save button
// does before the upload), against the bare ordered-JSON dump of the same
// array, in interleaved rounds.
#include "bench_rounds.h"
#include "core_bench_main.h"
#include "core/json.h"
#include "model/building.h"
#include "model/scenarios/scenario.h"
#include "services/scenario_backups.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace mahal;

namespace {

constexpr int kScenes = 200;
constexpr int kPackets = 2000;

// Whatever f creates is also destroyed inside the timed span, so freeing the encoded result counts
// for both sides.
template <class F>
double secondsOf(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_BackupVsOrderedDump(benchmark::State& state) {
    Building building(QStringLiteral("bench"), 1);
    QStringList ids;
    for (int s = 0; s < kScenes; ++s) {
        // The values cycle with p: packet 301 gets id 1001, st 1 and br 1.
        Json packets = Json::array();
        for (int p = 0; p < kPackets; ++p)
            packets.push_back(Json{{"id", 1000 + p % 300}, {"com", 2}, {"st", p % 2}, {"br", p % 100}});
        // The same id goes into the scene and into ids, 330000 to 330199, so the backup is asked
        // for every scene.
        const QString id = QString::number(330000 + s);
        auto scene = Scenario::fromJson(Json{{"id", id.toStdString()},
                                             {"name", "صحنه " + std::to_string(s)},
                                             {"title", "صحنه"},
                                             {"size", kPackets},
                                             {"index", s},
                                             {"hasMusic", Json::array()},
                                             {"packets", packets},
                                             {"music", Json::array()}});
        scene->loaded = true;
        building.scenarios.push_back(scene);
        ids << id;
    }
    // Built once, ahead of the timing: the dump side pays for the text alone, while the backup
    // side starts from the building in each round.
    Json array = Json::array();
    for (const auto& s : building.scenarios) array.push_back(s->toJson());
    const QByteArray encoded = BackupCollector::encode(building, BackupRestoreMode::Scenario, ids);
    // The ratio only means something if both sides produce the same bytes, so a difference in
    // content or key order ends the run with an error before any round is timed.
    if (encoded.toStdString() != dumpCompact(array)) {
        state.SkipWithError("the backup is not the dump of the entries");
        return;
    }
    bench::Rounds rounds;
    int round = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            // The two swap places each round: dump goes first in round 0, backup in round 1. Over
            // 9 rounds dump leads five times and backup four.
            if ((k + round) % 2 == 0)
                rounds.add("dump", secondsOf([&] {
                    auto t = dumpCompact(array);
                    // Keeps the compiler from dropping the work because its result is unused.
                    benchmark::DoNotOptimize(t);
                }));
            else
                rounds.add("backup", secondsOf([&] {
                    auto b = BackupCollector::encode(building, BackupRestoreMode::Scenario, ids);
                    benchmark::DoNotOptimize(b);
                }));
        }
        ++round;
    }
    // Millions of bytes, not mebibytes: 2,500,000 bytes show as 2.5.
    state.counters["backup_mb"] = double(encoded.size()) / 1e6;
    rounds.report(state, "backup", "backup", "dump", "backup_vs_dump");
}

// With an odd count the median is one round's own ratio, the fifth of nine once sorted, not the
// mean of two.
BENCHMARK(BM_BackupVsOrderedDump)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace

MAHAL_CORE_BENCHMARK_MAIN("mahal.*.debug=false")
