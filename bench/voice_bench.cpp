// The voice recorder's encoding of 15 s (240,000 samples of a tone) against
// a bare LAME encode of the same samples with the same settings in the same
// round: the encoder as the program calls it, the same on the worker thread
// with its answer back on the event loop, and the whole stop (the WAV read,
// its samples taken, encoded on the worker, the MP3 written, the WAV
// deleted).
#include "core_bench_main.h"
#include "bench_rounds.h"
#include "core/clock.h"
#include "core/settings.h"

#include <nlohmann/json.hpp>
#include "services/audio/mp3_encoder.h"
#include "services/audio/recorder_backend.h"
#include "services/audio/voice_input.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <lame/lame.h>

#include <chrono>
#include <vector>

using namespace mahal;

namespace {

// Wall time of one call in seconds. It reads the steady clock, which the fake time set through
// Clock does not touch, so advancing that clock by 15 s adds nothing to a measurement.
template <typename F>
double secondsOf(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Returns the size of the MP3 in bytes. The setters must come before lame_init_params, which fixes
// the settings for the encode calls after it.
std::size_t bareLame(const std::vector<std::int16_t>& samples) {
    lame_global_flags* l = lame_init();
    lame_set_num_channels(l, 1);
    lame_set_in_samplerate(l, kVoiceSampleRate);
    lame_set_brate(l, 128);
    lame_set_mode(l, MONO);
    lame_init_params(l);
    // LAME's worst case for one call is 1.25 times the samples plus 7200 bytes: 240,000 samples
    // give 240,000 + 60,000 + 7,200 = 307,200.
    std::vector<unsigned char> out(samples.size() + samples.size() / 4 + 7200);
    // The right channel may be null because the input is mono.
    int n = lame_encode_buffer(l, const_cast<short*>(samples.data()), nullptr, int(samples.size()), out.data(),
                               int(out.size()));
    // The flush writes the frames LAME still holds back, so it goes after the n bytes already
    // written and gets only the room left.
    n += lame_encode_flush(l, out.data() + n, int(out.size()) - n);
    lame_close(l);
    return std::size_t(n);
}

void BM_VoiceEncodeVsBareLame(benchmark::State& state) {
    const auto samples = ToneVoiceInput::tone(15 * kVoiceSampleRate);
    QTemporaryDir dir;
    // The folder, the input factory and the clock are set before any recorder is made, so the stop
    // case records a tone into a directory that goes away with this function.
    bench::engine().settings().set("voice.recordingsFolder", (dir.path() + "/voice").toStdString());
    setVoiceInputFactory([] { return std::make_unique<ToneVoiceInput>(); });
    Clock::setForTest(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    bench::Rounds rounds;
    int round = 0;
    for (auto _ : state) {
        for (int k = 0; k < 4; ++k) {
            // The starting case moves on by one each round: round 0 runs 0, 1, 2, 3 and round 1
            // runs 1, 2, 3, 0. No way is always first or always follows the same pause between
            // rounds.
            switch ((k + round) % 4) {
            case 0:
                rounds.add("bare LAME", secondsOf([&] { benchmark::DoNotOptimize(bareLame(samples)); }));
                break;
            case 1:
                rounds.add("encode", secondsOf([&] {
                    auto mp3 = mp3::encode(samples.data(), samples.size());
                    benchmark::DoNotOptimize(mp3);
                }));
                break;
            case 2:
                rounds.add("encode on the worker", secondsOf([&] {
                    QObject context;
                    QEventLoop loop;
                    // The callback holds loop by reference; exec keeps this frame alive until the
                    // answer has come.
                    mp3::encodeAsync(samples, &context, [&](std::optional<QByteArray> mp3) {
                        benchmark::DoNotOptimize(mp3);
                        loop.quit();
                    });
                    loop.exec();
                }));
                break;
            default: {
                // Starting and moving the fake clock on by 15,000 ms stay outside the timing, and
                // no real time is waited.
                RecorderBackend backend;
                backend.start();
                Clock::advanceForTest(15000);
                rounds.add("stop", secondsOf([&] {
                    QEventLoop loop;
                    backend.stop([&](std::variant<RecordingItem, QString> r) {
                        // Removing the finished recording is part of the measured time; an error
                        // text instead of an item just ends the loop.
                        if (auto* item = std::get_if<RecordingItem>(&r)) RecorderBackend::remove(*item);
                        loop.quit();
                    });
                    loop.exec();
                }));
            }
            }
        }
        ++round;
    }
    state.counters["bare_ms"] = rounds.median("bare LAME") * 1e3;
    rounds.report(state, "voice", "encode", "bare LAME", "encode_vs_lame");
    rounds.report(state, "voice", "encode on the worker", "bare LAME", "worker_vs_lame");
    rounds.report(state, "voice", "stop", "bare LAME", "stop_vs_lame");
    // The factory and clock are process-wide, so both are put back for whatever runs next.
    setVoiceInputFactory({});
    Clock::useSystemClock();
}

BENCHMARK(BM_VoiceEncodeVsBareLame)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace

MAHAL_CORE_BENCHMARK_MAIN("mahal.*.debug=false\nmahal.*.info=false")
