// A songs reply of the music server made into records with their media
// addresses, against the bare ordered-JSON parse of the same reply text (the
// floor any reading pays), in interleaved rounds, for a page of 24 songs and
// a reply of 1,000. The replies come from the account-server peer's seeded
// catalogue.
#include "bench_rounds.h"
#include "core_bench_main.h"
#include "core/json.h"
#include "core/settings.h"
#include "peers/account_server_music.h"
#include "services/music/music_manager.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace mahal;

namespace {

// Runs f once on the calling thread and returns its wall time in seconds. The steady clock never
// steps back, so a change of system time cannot spoil a sample.
template <class F>
double secondsOf(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Indexes wrap round the catalogue, so a count above its size repeats songs; the catalogue must
// not be empty, as the modulo would divide by zero.
QString songsReply(const test::MusicCatalogue& c, std::size_t count) {
    nlohmann::ordered_json data = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < count; ++i) {
        // A copy, so the like flag set below and the move leave the catalogue untouched for the
        // next call.
        auto s = c.songs[i % c.songs.size()];
        s["is_liked_by_user"] = int(i % 2);
        data.push_back(std::move(s));
    }
    // The doubled braces round "data" make an object with one key; a single pair would become a
    // two-element array.
    return QString::fromStdString(nlohmann::ordered_json{{"msg", "ok"}, {"songs", {{"data", data}}}}.dump());
}

void BM_SongsReplyVsOrderedParse(benchmark::State& state) {
    bench::engine().settings().set("music.mediaHost", "media.bench.example");
    const auto catalogue = test::MusicCatalogue::generate(49, 1000, 7, "bench");
    const QString page = songsReply(catalogue, 24), large = songsReply(catalogue, 1000);
    // Kept for the byte counters: these are UTF-8 sizes, where QString::size() would count UTF-16
    // units.
    const std::string pageText = page.toStdString(), largeText = large.toStdString();
    bench::Rounds rounds;
    int round = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            // The size that goes first swaps each round: round 0 runs 24 then 1000, round 1 runs
            // 1000 then 24.
            if ((k + round) % 2 == 0) {
                // One pass handles 40 × 24 = 960 songs, close to the large reply's 1,000.
                for (int i = 0; i < 40; ++i) {
                    rounds.add("parse 24", secondsOf([&] {
                        // The UTF-8 conversion is timed too, since songsFromReply also starts from
                        // the QString. Freeing the result counts on both sides, as it dies inside
                        // the lambda.
                        auto j = Json::parse(page.toStdString());
                        benchmark::DoNotOptimize(j);
                    }));
                    rounds.add("records 24", secondsOf([&] {
                        auto s = MusicManager::songsFromReply(page, SongListType::song, 0, bench::engine().settings());
                        benchmark::DoNotOptimize(s);
                    }));
                }
            } else {
                rounds.add("records 1000", secondsOf([&] {
                    auto s = MusicManager::songsFromReply(large, SongListType::playlist, 301, bench::engine().settings());
                    benchmark::DoNotOptimize(s);
                }));
                rounds.add("parse 1000", secondsOf([&] {
                    auto j = Json::parse(large.toStdString());
                    benchmark::DoNotOptimize(j);
                }));
            }
        }
        ++round;
    }
    state.counters["page_bytes"] = double(pageText.size());
    state.counters["reply_bytes"] = double(largeText.size());
    state.counters["records_1000_ms"] = rounds.median("records 1000") * 1e3;
    rounds.report(state, "music", "records 24", "parse 24", "page_vs_parse");
    rounds.report(state, "music", "records 1000", "parse 1000", "reply_vs_parse");
}

BENCHMARK(BM_SongsReplyVsOrderedParse)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

MAHAL_CORE_BENCHMARK_MAIN("mahal.*.debug=false\nmahal.*.info=false")
