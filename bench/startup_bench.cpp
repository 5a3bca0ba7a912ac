// Time from process start to the first frame a person sees, against a bare
// Qt window that paints the same texts, started the same way in the same
// run (all offscreen), in interleaved rounds:
// - logged in (a user stored, as a login leaves it): the dashboard;
// - first start (nothing stored): the check-phone page.
// The splash page is never painted (the start-up login opens the next page
// at the loop's first pass), so neither is timed on it.
// - the program: bench/helpers/first_frame.cpp, the start-up sequence as
//   main runs it, up to that page's first painted frame;
// - the fair floor: bare_text_window (Qt alone), the texts that frame shows
//   (as the program itself lists them in a preparing run) in the program's
//   face and sizes;
// - the floor with what a start cannot skip (bare_store_window): that
//   window, started with the libraries the program's store and transports
//   need (Qt Network, OpenSSL, SQLite, the keychain) and reading the
//   stored user's row from the same store file and deciphering a value of
//   its size first; its ratio to the fair floor is the least the
//   program's own could be;
// - for comparison, an empty window (bare_window).
#include "core_bench_main.h"
#include "bench_rounds.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The helper programs beside this one; MAHAL_BENCH_HELPERS_DIR names another
// folder (to compare two builds in one run). No folder is compiled in, so the
// compiler cache serves a clone in any folder.
QString helper(const char* name) {
    return qEnvironmentVariable("MAHAL_BENCH_HELPERS_DIR", QCoreApplication::applicationDirPath()) + u'/' +
           QLatin1String(name);
}

// Ms from the start of the program to its "content" line; -1 when it never came.
double timeToContent(const QString& program, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    double at = -1;
    if (!p.waitForStarted(10000)) return at;
    QByteArray out;
    while (!out.contains("content")) {
        if (!p.waitForReadyRead(20000)) break;
        out += p.readAllStandardOutput();
        if (out.contains("content")) at = double(t.nsecsElapsed()) / 1e6;
    }
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(2000);
    }
    return at;
}

// Runs a helper to its end (the preparing runs).
bool runToEnd(const QString& program, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void firstFrame(benchmark::State& state, bool loggedIn) {
    QTemporaryDir dir;
    const QString stored = dir.filePath(QStringLiteral("stored"));
    const QString texts = dir.filePath(QStringLiteral("texts.txt"));
    // The store of a logged-in user; the texts its first frame shows.
    if (loggedIn && !runToEnd(helper("first_frame"), {stored, QStringLiteral("--prepare")})) {
        state.SkipWithError("the user could not be stored");
        return;
    }
    const QString listing = loggedIn ? stored : dir.filePath(QStringLiteral("listing"));
    if (timeToContent(helper("first_frame"), {listing, QStringLiteral("--texts"), texts}) < 0 || !QFile::exists(texts)) {
        state.SkipWithError("the program never painted its first page");
        return;
    }
    mahal::bench::Rounds rounds;
    int round = 0;
    for (auto _ : state) {
        // A first start finds no store; a logged-in one finds the user's.
        const QString folder = loggedIn ? stored : dir.filePath(QStringLiteral("fresh%1").arg(round));
        // The order turns each round, so that none always goes first.
        // The store floor reads the same store, or makes a new one.
        const QString storeFile =
            loggedIn ? QDir(stored).filePath(QStringLiteral("store.sqlite"))
                     : dir.filePath(QStringLiteral("floor%1.sqlite").arg(round));
        for (int k = 0; k < 4; ++k) {
            double ms = -1;
            const char* name = "";
            switch ((k + round) % 4) {
            case 0: ms = timeToContent(helper(name = "first_frame"), {folder}); break;
            case 1: ms = timeToContent(helper(name = "bare_text_window"), {texts}); break;
            case 2: ms = timeToContent(helper(name = "bare_store_window"), {texts, storeFile}); break;
            case 3: ms = timeToContent(helper(name = "bare_window"), {}); break;
            }
            if (ms < 0) {
                state.SkipWithError("a helper program never painted its frame");
                return;
            }
            rounds.add(name, ms);
        }
        ++round;
        state.SetIterationTime(0.001);
    }
    if (round == 0) return;
    QFile t(texts);
    int lines = 0;
    if (t.open(QIODevice::ReadOnly)) lines = int(t.readAll().count('\n'));
    const char* title = loggedIn ? "start-up, logged in (dashboard)" : "start-up, first start (check-phone page)";
    state.counters["program_ms"] = rounds.median("first_frame");
    state.counters["floor_ms"] = rounds.median("bare_text_window");
    state.counters["store_floor_ms"] = rounds.median("bare_store_window");
    state.counters["empty_window_ms"] = rounds.median("bare_window");
    std::printf("%s: %.1f ms against the floor's %.1f ms (%d texts; with the store's libraries and read: %.1f ms; "
                "an empty window: %.1f ms)\n",
                title, rounds.median("first_frame"), rounds.median("bare_text_window"), lines,
                rounds.median("bare_store_window"), rounds.median("bare_window"));
    rounds.report(state, title, "first_frame", "bare_text_window", "ratio_vs_fair_floor");
    rounds.report(state, title, "bare_store_window", "bare_text_window", "store_floor_vs_fair_floor");
    rounds.report(state, title, "first_frame", "bare_store_window", "ratio_vs_store_floor");
    rounds.report(state, title, "first_frame", "bare_window", "ratio_vs_empty_window");
}

void BM_FirstFrameLoggedIn(benchmark::State& state) { firstFrame(state, true); }
void BM_FirstFrameFirstStart(benchmark::State& state) { firstFrame(state, false); }
BENCHMARK(BM_FirstFrameLoggedIn)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrameFirstStart)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

MAHAL_CORE_BENCHMARK_MAIN("")
