// Reading a large user record into the linked model, against a bare JSON
// parse of the same text; memory held per item; classification alone.
// The ratio (BM_ModelReadVsParse) is the median of interleaved rounds against
// the fair floor, a parse into the ordered JSON type the model reads
// (mahal::Json), and against the old baseline, a parse into nlohmann::json.
#include "core_bench_main.h"
#include "bench_rounds.h"
#include "model/building.h"
#include "model/item.h"
#include "model/user.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <malloc.h>
#include <string>
#include <unistd.h>

using namespace mahal;

namespace {

// The counts must divide as the builder below expects: items per building is kItems / kBuildings
// (500) with no remainder handed out, while the per-item figures divide by kItems. A count that
// doesn't divide evenly would make those figures wrong. Boards may leave a remainder.
constexpr int kBuildings = 20;
constexpr int kBoards = 50;
constexpr int kItems = 10000;

// 20 buildings, 50 boards and 10,000 items spread evenly, items of every
// object type.
const std::string& largeUserText() {
    // Built once, on the first call, and kept for the process. The benchmarks fetch it before
    // their timed loops, so building it is in no measured time.
    static const std::string text = [] {
        Json user = Json::object();
        user["id"] = 12;
        user["mobile"] = "09123456789";
        user["name"] = "bench";
        Json types = Json::array();
        for (int ot = 1; ot <= 44; ++ot) {
            // Number 14 gets no type entry; the items below avoid it too, so each item_type_id
            // finds its type.
            if (ot == 14) continue;
            Json t = Json::object();
            t["id"] = 1000 + ot;
            t["name"] = "type " + std::to_string(ot);
            t["persian_name"] = "نوع";
            t["dt"] = ot;
            t["ot"] = ot;
            t["log"] = 0;
            types.push_back(t);
        }
        user["itemTypes"] = types;
        Json versions = Json::array();
        versions.push_back(Json::parse(R"({"id":1,"persian_name":"a","type_name":"G","communication_mode":"ip"})"));
        user["versions"] = versions;
        Json buildings = Json::array();
        int boardId = 1, itemId = 1;
        for (int b = 0; b < kBuildings; ++b) {
            Json building = Json::object();
            building["id"] = 100 + b;
            building["name"] = "ساختمان " + std::to_string(b);
            building["user_id"] = 12;
            Json devices = Json::array();
            // The first kBoards % kBuildings buildings take one board more: 50 / 20 gives 2 with
            // 10 left over, so buildings 0 to 9 get 3 boards and 10 to 19 get 2, 50 in all.
            const int boards = kBoards / kBuildings + (b < kBoards % kBuildings ? 1 : 0);
            // Board ids run on from one building to the next, so the building's first id is kept
            // here before the loop moves boardId past it.
            const int firstBoard = boardId;
            for (int d = 0; d < boards; ++d, ++boardId) {
                Json dev = Json::object();
                dev["id"] = boardId;
                dev["uid"] = "UID" + std::to_string(boardId);
                dev["address"] = 4353 + d;
                dev["pk"] = "";
                dev["version_id"] = 1;
                devices.push_back(dev);
            }
            building["device_id"] = firstBoard;
            building["devices"] = devices;
            Json regions = Json::array();
            // Ten regions with ids b * 100 to b * 100 + 9; the items' i % 10 relies on this same
            // ten.
            for (int r = 0; r < 10; ++r)
                regions.push_back(Json{{"id", b * 100 + r}, {"floor_id", b}, {"name", "room"}, {"x", 0.5}, {"y", 0.5}});
            building["regions"] = regions;
            building["floors"] = Json::array({Json{{"id", b}, {"building_id", 100 + b}, {"name", "floor"}}});
            Json items = Json::array();
            for (int i = 0; i < kItems / kBuildings; ++i, ++itemId) {
                // Runs through 1 to 44: item 1 gets 2, item 43 gets 44, item 44 gets 1. Item 13
                // would get the absent 14 and takes 1 instead, so type 1 has about twice the items
                // of another.
                int ot = 1 + itemId % 44;
                if (ot == 14) ot = 1;
                Json it = Json::object();
                it["id"] = itemId;
                it["name"] = "چراغ " + std::to_string(itemId);
                // Stays within this building's own boards: with boards 1 to 3, item i = 4 goes to
                // board 2. Needs at least one board per building, or the modulo divides by zero.
                it["device_id"] = firstBoard + i % boards;
                it["on"] = i % 16;
                it["region_id"] = b * 100 + i % 10;
                it["item_type_id"] = 1000 + ot;
                it["options"] = Json{{"type", "relay"}};
                items.push_back(it);
            }
            building["items"] = items;
            buildings.push_back(building);
        }
        user["buildings"] = buildings;
        return dumpCompact(user);
    }();
    return text;
}

// The first two fields of statm are total and resident size, counted in pages, hence the page size
// factor. If the file can't be read, the result is 0.
long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// The parsed value dies at the end of each iteration, so freeing it is timed along with the parse.
void BM_BareJsonParse(benchmark::State& state) {
    const std::string& text = largeUserText();
    for (auto _ : state) {
        auto j = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ReadLinkedModel(benchmark::State& state) {
    const std::string& text = largeUserText();
    for (auto _ : state) {
        // Parse and model reading are timed together, as is freeing both; subtracting
        // BM_OrderedJsonParse leaves roughly the model's own share.
        auto user = User::fromJson(Json::parse(text), bench::engine().families());
        benchmark::DoNotOptimize(user);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The items are made in their generic form before the loop, so only sorting them into their
// classes is timed. Each iteration classifies the same generic items again.
void BM_ClassifyItems(benchmark::State& state) {
    const Json j = Json::parse(largeUserText());
    auto user = User::fromJson(j, bench::engine().families());
    std::vector<std::vector<std::shared_ptr<Item>>> generic;
    for (const auto& b : j["buildings"]) {
        std::vector<std::shared_ptr<Item>> items;
        for (const auto& i : b["items"]) items.push_back(Item::fromJson(i));
        generic.push_back(std::move(items));
    }
    for (auto _ : state) {
        std::size_t made = 0;
        // Pairs the lists by position: generic[b] comes from the b-th building of the JSON, so
        // user->buildings must keep the JSON's order.
        for (std::size_t b = 0; b < generic.size(); ++b)
            made += user->buildings[b]->classifyItems(bench::engine().families(), user->itemTypes, generic[b]).size();
        benchmark::DoNotOptimize(made);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kItems));
}

// Runs first, in a fresh process: resident growth while the model is held
// (the parsed text is released first) and heap bytes in use, per item.
void BM_MemoryPerItem(benchmark::State& state) {
    // Fetched before the first reading, so the text's own heap isn't counted as the model's.
    const std::string& text = largeUserText();
    double residentPerItem = 0, heapPerItem = 0;
    for (auto _ : state) {
        std::unique_ptr<User> user;
        // Gives free pages back to the system first. Otherwise the model could fill pages left
        // resident by building the text, and the resident growth would come out too small.
        malloc_trim(0);
        const long rssBefore = residentBytes();
        const std::size_t heapBefore = mallinfo2().uordblks;
        {
            const Json parsed = Json::parse(text);
            // Assigned to the outer pointer, so the model outlives the parsed JSON, which is freed
            // at the closing brace before anything is measured.
            user = User::fromJson(parsed, bench::engine().families());
        }
        // The freed JSON's pages would still count as resident without this second trim; the heap
        // figure counts only bytes in use and doesn't depend on it.
        malloc_trim(0);
        heapPerItem = static_cast<double>(mallinfo2().uordblks - heapBefore) / kItems;
        residentPerItem = static_cast<double>(residentBytes() - rssBefore) / kItems;
        benchmark::DoNotOptimize(user);
    }
    state.counters["resident_bytes_per_item"] = residentPerItem;
    state.counters["heap_bytes_per_item"] = heapPerItem;
}

void BM_OrderedJsonParse(benchmark::State& state) {
    const std::string& text = largeUserText();
    for (auto _ : state) {
        auto j = Json::parse(text);
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// Runs f once and returns wall-clock seconds. Objects local to f are destroyed before the clock is
// read again, so their freeing counts for each side alike.
template <typename F>
double secondsOf(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ModelReadVsParse(benchmark::State& state) {
    const std::string& text = largeUserText();
    bench::Rounds rounds;
    int round = 0;
    for (auto _ : state) {
        // Each round: the three in turn, the order turning each round.
        for (int k = 0; k < 3; ++k) {
            // Round 0 runs ordered, plain, model; round 1 plain, model, ordered; round 2 model,
            // ordered, plain. No side keeps the place after the same neighbour's warm caches or
            // the first place in the round.
            switch ((k + round) % 3) {
            case 0:
                rounds.add("ordered parse", secondsOf([&] {
                    auto j = Json::parse(text);
                    benchmark::DoNotOptimize(j);
                }));
                break;
            case 1:
                rounds.add("plain parse", secondsOf([&] {
                    auto j = nlohmann::json::parse(text);
                    benchmark::DoNotOptimize(j);
                }));
                break;
            default:
                rounds.add("model read", secondsOf([&] {
                    auto user = User::fromJson(Json::parse(text), bench::engine().families());
                    benchmark::DoNotOptimize(user);
                }));
            }
        }
        ++round;
    }
    state.counters["model_read_ms"] = rounds.median("model read") * 1e3;
    state.counters["ordered_parse_ms"] = rounds.median("ordered parse") * 1e3;
    state.counters["plain_parse_ms"] = rounds.median("plain parse") * 1e3;
    // The names must match those given to rounds.add above. The model read includes the ordered
    // parse, so the first ratio's excess over 1 is the cost of building the model.
    rounds.report(state, "model", "model read", "ordered parse", "ratio_vs_fair_floor");
    rounds.report(state, "model", "model read", "plain parse", "ratio_vs_plain_parse");
}

// Benchmarks run in the order they are registered, so this line must stay first: the others would
// leave the heap and the resident size changed before it measures.
BENCHMARK(BM_MemoryPerItem)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareJsonParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderedJsonParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLinkedModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassifyItems)->Unit(benchmark::kMillisecond);
// 21 is a multiple of three, so each side runs seven times in each place of the round, and odd, so
// the median is a round really measured.
BENCHMARK(BM_ModelReadVsParse)->Iterations(21)->Unit(benchmark::kMillisecond);

}  // namespace

// The boards' liveness timers need an event loop; level meters print their
// options as they are made: not wanted 10,000 times here.
MAHAL_CORE_BENCHMARK_MAIN("mahal.*.debug=false")
