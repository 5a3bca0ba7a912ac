// Time from process start to the first painted frame of the splash page,
// against a bare Qt window program started the same way in the same run
// (both offscreen). Reports both times and their ratio.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>

namespace {

QString helper(const char* name) { return QStringLiteral(MAHAL_BENCH_HELPERS_DIR "/") + QLatin1String(name); }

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
    double bare = 0, splash = 0;
    int n = 0;
    for (auto _ : state) {
        const double b = timeToFirstFrame(helper("bare_window"));
        const double s = timeToFirstFrame(helper("splash_first_frame"));
        if (b < 0 || s < 0) {
            state.SkipWithError("a helper program never painted");
            return;
        }
        bare += b;
        splash += s;
        ++n;
        state.SetIterationTime((b + s) / 1000.0);
    }
    if (n == 0) return;
    state.counters["bare_ms"] = bare / n;
    state.counters["splash_ms"] = splash / n;
    state.counters["ratio"] = splash / bare;
}
BENCHMARK(BM_SplashFirstFrameVsBareWindow)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
