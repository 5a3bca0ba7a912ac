// Time from process start to the first painted frame of the splash page,
// against bare Qt programs started the same way in the same run (all
// offscreen), in interleaved rounds:
// - the fair floor: a bare Qt window showing the splash's Persian texts in
//   the same font (bare_text_window, linked with Qt alone);
// - the old baseline: an empty window (bare_window).
#include "bench_rounds.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>

namespace {

// The helper programs beside this one; MAHAL_BENCH_HELPERS_DIR names another
// folder (to compare two builds in one run). No folder is compiled in, so the
// compiler cache serves a clone in any folder.
QString helper(const char* name) {
    return qEnvironmentVariable("MAHAL_BENCH_HELPERS_DIR", QCoreApplication::applicationDirPath()) + u'/' +
           QLatin1String(name);
}

// Milliseconds from start to the "painted" line; -1 when it never came.
double timeToFirstFrame(const QString& program) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer t;
    t.start();
    p.start(program, {});
    if (!p.waitForStarted(10000)) return -1;
    QByteArray out;
    while (!out.contains("painted")) {
        if (!p.waitForReadyRead(20000)) break;
        out += p.readAllStandardOutput();
    }
    const double ms = out.contains("painted") ? double(t.nsecsElapsed()) / 1e6 : -1;
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(2000);
    }
    return ms;
}

void BM_SplashFirstFrameVsBareWindow(benchmark::State& state) {
    mahal::bench::Rounds rounds;
    const char* programs[] = {"bare_text_window", "splash_first_frame", "bare_window"};
    int round = 0;
    for (auto _ : state) {
        // The order turns each round, so that none always goes first.
        for (int k = 0; k < 3; ++k) {
            const char* name = programs[(k + round) % 3];
            const double ms = timeToFirstFrame(helper(name));
            if (ms < 0) {
                state.SkipWithError("a helper program never painted");
                return;
            }
            rounds.add(name, ms);
        }
        ++round;
        state.SetIterationTime(0.001);
    }
    if (round == 0) return;
    state.counters["text_window_ms"] = rounds.median("bare_text_window");
    state.counters["empty_window_ms"] = rounds.median("bare_window");
    state.counters["splash_ms"] = rounds.median("splash_first_frame");
    rounds.report(state, "start-up", "splash_first_frame", "bare_text_window", "ratio_vs_fair_floor");
    rounds.report(state, "start-up", "splash_first_frame", "bare_window", "ratio_vs_empty_window");
}
BENCHMARK(BM_SplashFirstFrameVsBareWindow)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
