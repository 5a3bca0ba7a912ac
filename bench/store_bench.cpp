// The key-value store against bare SQLite doing the same work: the same
// file settings (write-ahead log, synchronous=FULL), one prepared statement
// per operation, values of the same size. The *_Ratio benchmarks time both
// side by side and report store time / bare time as the "ratio" counter.
// The store is the benchmark program's engine's.
#include "core_bench_main.h"
#include "core/storage_manager.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <string>

using namespace mahal;

namespace {

constexpr int kKeys = 64;
const QString kValue = QString(200, u'x');

// Writes must change the stored value (SQLite skips rewriting a cell with
// the same content, which would leave nothing to commit): 97 distinct values,
// so a key never gets the value it already holds.
constexpr int kValues = 97;
struct Values {
    QString q[kValues];
    std::string s[kValues];
    Values() {
        for (int i = 0; i < kValues; ++i) {
            q[i] = QStringLiteral("%1").arg(i, 3, 10, QChar(u'0')) + kValue;
            s[i] = q[i].toStdString();
        }
    }
};
const Values& values() {
    static const Values v;
    return v;
}

struct Files {
    QTemporaryDir dir;
    QString storePath() const { return dir.filePath("store.sqlite"); }
    QString barePath() const { return dir.filePath("bare.sqlite"); }
};

Files& files() {
    static Files f;
    return f;
}

// The engine's store, opened on the benchmark's file.
KeyValueStore& openStore() {
    StoreOptions o;
    o.path = files().storePath();
    o.useKeychain = false;
    KeyValueStore& store = bench::engine().store();
    store.open(o);
    return store;
}

// Bare SQLite: what the store does, without handles, text conversion or seal.
class Bare {
public:
    Bare() {
        sqlite3_open_v2(QFile::encodeName(files().barePath()).constData(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_exec(db_,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                     "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, "
                     "value TEXT NOT NULL) WITHOUT ROWID",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v3(db_,
                           "INSERT INTO kv(key,value) VALUES(?1,?2) "
                           "ON CONFLICT(key) DO UPDATE SET value=excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
        sqlite3_prepare_v3(db_, "SELECT value FROM kv WHERE key=?1", -1,
                           SQLITE_PREPARE_PERSISTENT, &select_, nullptr);
    }
    ~Bare() {
        sqlite3_finalize(upsert_);
        sqlite3_finalize(select_);
        sqlite3_close(db_);
    }
    bool write(const std::string& key, const std::string& value) {
        sqlite3_bind_text(upsert_, 1, key.data(), int(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(upsert_, 2, value.data(), int(value.size()), SQLITE_STATIC);
        const bool ok = sqlite3_step(upsert_) == SQLITE_DONE;
        sqlite3_reset(upsert_);
        return ok;
    }
    size_t read(const std::string& key) {
        sqlite3_bind_text(select_, 1, key.data(), int(key.size()), SQLITE_STATIC);
        size_t n = 0;
        if (sqlite3_step(select_) == SQLITE_ROW) n = size_t(sqlite3_column_bytes(select_, 0));
        sqlite3_reset(select_);
        return n;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
};

QString storeKey(int i) { return QStringLiteral("key%1").arg(i % kKeys); }
std::string bareKey(int i) { return "key" + std::to_string(i % kKeys); }

void fill(KeyValueStore& store, Bare& bare) {
    const std::string value = kValue.toStdString();
    for (int i = 0; i < kKeys; ++i) {
        store.writeString(storeKey(i), kValue);
        bare.write(bareKey(i), value);
    }
}

void BM_StoreWrite(benchmark::State& state) {
    KeyValueStore& store = openStore();
    const Values& v = values();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.writeString(storeKey(i), v.q[i % kValues]));
        ++i;
    }
}
BENCHMARK(BM_StoreWrite);

void BM_BareSqliteWrite(benchmark::State& state) {
    Bare bare;
    const Values& v = values();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bare.write(bareKey(i), v.s[i % kValues]));
        ++i;
    }
}
BENCHMARK(BM_BareSqliteWrite);

void BM_StoreRead(benchmark::State& state) {
    KeyValueStore& store = openStore();
    Bare bare;
    fill(store, bare);
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store.readString(storeKey(i++)));
}
BENCHMARK(BM_StoreRead);

void BM_BareSqliteRead(benchmark::State& state) {
    KeyValueStore& store = openStore();
    Bare bare;
    fill(store, bare);
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(bare.read(bareKey(i++)));
}
BENCHMARK(BM_BareSqliteRead);

void BM_StoreSealedWrite(benchmark::State& state) {
    KeyValueStore& store = openStore();
    store.writeString("user", kValue);  // loads the seal key
    for (auto _ : state) benchmark::DoNotOptimize(store.writeString("user", kValue));
}
BENCHMARK(BM_StoreSealedWrite);

void BM_StoreSealedRead(benchmark::State& state) {
    KeyValueStore& store = openStore();
    store.writeString("user", kValue);
    for (auto _ : state) benchmark::DoNotOptimize(store.readString("user"));
}
BENCHMARK(BM_StoreSealedRead);

// Side by side: each iteration does a batch of store operations and the same
// batch on bare SQLite; the reported time is the store's.
template <typename StoreOp, typename BareOp>
void ratio(benchmark::State& state, StoreOp storeOp, BareOp bareOp) {
    using clock = std::chrono::steady_clock;
    constexpr int kBatch = 32;
    double storeTotal = 0;
    double bareTotal = 0;
    int n = 0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        for (int i = 0; i < kBatch; ++i) storeOp(n + i);
        const auto t1 = clock::now();
        for (int i = 0; i < kBatch; ++i) bareOp(n + i);
        n += kBatch;
        const auto t2 = clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        storeTotal += s;
        bareTotal += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(s / kBatch);
    }
    state.counters["ratio"] = bareTotal > 0 ? storeTotal / bareTotal : 0;
}

void BM_WriteRatio(benchmark::State& state) {
    KeyValueStore& store = openStore();
    Bare bare;
    const Values& v = values();
    ratio(state,
          [&](int i) { benchmark::DoNotOptimize(store.writeString(storeKey(i), v.q[i % kValues])); },
          [&](int i) { benchmark::DoNotOptimize(bare.write(bareKey(i), v.s[i % kValues])); });
}
BENCHMARK(BM_WriteRatio)->UseManualTime();

void BM_ReadRatio(benchmark::State& state) {
    KeyValueStore& store = openStore();
    Bare bare;
    fill(store, bare);
    ratio(state, [&](int i) { benchmark::DoNotOptimize(store.readString(storeKey(i))); },
          [&](int i) { benchmark::DoNotOptimize(bare.read(bareKey(i))); });
}
BENCHMARK(BM_ReadRatio)->UseManualTime();

}  // namespace

MAHAL_CORE_BENCHMARK_MAIN("")
