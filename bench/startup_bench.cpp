// Time from process start to the splash page's first frame whose content
// is painted, against bare Qt programs started the same way in the same run
// (all offscreen), in interleaved rounds. The splash keeps its elements
// hidden for its first second and then fades them in, so its first frame is
// blank; what a person waits for is the first frame with a text on it.
// - the fair floor: a bare Qt window showing the splash's Persian texts in
//   the same font, hidden for the same second and faded in the same way
//   (bare_text_window, linked with Qt alone);
// - the old baseline: an empty window (bare_window).
// The first (blank) frame is timed too, as before: "first frame".
#include "core_bench_main.h"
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

struct Frames {
    double blank = -1;    // ms to the "painted" line: the first frame
    double content = -1;  // ms to the "content" line: the first with a text
};

// The times of the two lines; -1 for one that never came.
Frames timeToFrames(const QString& program) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer t;
    t.start();
    p.start(program, {});
    Frames f;
    if (!p.waitForStarted(10000)) return f;
    QByteArray out;
    while (!out.contains("content")) {
        if (!p.waitForReadyRead(20000)) break;
        out += p.readAllStandardOutput();
        const double now = double(t.nsecsElapsed()) / 1e6;
        if (f.blank < 0 && out.contains("painted")) f.blank = now;
        if (f.content < 0 && out.contains("content")) f.content = now;
    }
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(2000);
    }
    return f;
}

void BM_SplashFirstFrameVsBareWindow(benchmark::State& state) {
    mahal::bench::Rounds rounds;
    const char* programs[] = {"bare_text_window", "splash_first_frame", "bare_window"};
    int round = 0;
    for (auto _ : state) {
        // The order turns each round, so that none always goes first.
        for (int k = 0; k < 3; ++k) {
            const char* name = programs[(k + round) % 3];
            const Frames f = timeToFrames(helper(name));
            if (f.blank < 0 || f.content < 0) {
                state.SkipWithError("a helper program never painted its content");
                return;
            }
            rounds.add(std::string(name) + " content", f.content);
            rounds.add(std::string(name) + " first frame", f.blank);
        }
        ++round;
        state.SetIterationTime(0.001);
    }
    if (round == 0) return;
    state.counters["text_window_content_ms"] = rounds.median("bare_text_window content");
    state.counters["splash_content_ms"] = rounds.median("splash_first_frame content");
    state.counters["text_window_first_ms"] = rounds.median("bare_text_window first frame");
    state.counters["empty_window_ms"] = rounds.median("bare_window first frame");
    state.counters["splash_first_ms"] = rounds.median("splash_first_frame first frame");
    rounds.report(state, "start-up", "splash_first_frame content", "bare_text_window content", "ratio_vs_fair_floor");
    std::printf("start-up: content %.1f ms against the floor's %.1f ms (the medians differ by %.1f ms)\n",
                rounds.median("splash_first_frame content"), rounds.median("bare_text_window content"),
                rounds.median("splash_first_frame content") - rounds.median("bare_text_window content"));
    rounds.report(state, "start-up", "splash_first_frame first frame", "bare_text_window first frame",
                  "first_frame_ratio_vs_text_window");
    rounds.report(state, "start-up", "splash_first_frame first frame", "bare_window first frame",
                  "first_frame_ratio_vs_empty_window");
}
BENCHMARK(BM_SplashFirstFrameVsBareWindow)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

MAHAL_CORE_BENCHMARK_MAIN("")
