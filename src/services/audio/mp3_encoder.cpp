/*
 * Turns 16-bit samples into an MP3 held in memory, either directly on the calling thread or as a
 * background job. The job runs the same encoder on a pool of its own, and a watcher living under
 * the caller's context object brings the result back. Within one encoding the order is fixed:
 * set-up, samples piece by piece, then the flush, all filling one buffer.
 */
#include "services/audio/mp3_encoder.h"

#include "core/log/categories.h"
#include "services/audio/voice_input.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <lame/lame.h>

#include <memory>

namespace mahal::mp3 {

namespace {

struct LameCloser {
    void operator()(lame_global_flags* f) const { lame_close(f); }
};

// A single thread makes queued encodings run one after another. The pool is never deleted, so no
// destructor waits for a running encoding at program exit.
QThreadPool& worker() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

}  // namespace

std::optional<QByteArray> encode(const std::int16_t* samples, std::size_t count) {
    std::unique_ptr<lame_global_flags, LameCloser> lame(lame_init());
    if (!lame) return std::nullopt;
    lame_set_num_channels(lame.get(), 1);
    lame_set_in_samplerate(lame.get(), kVoiceSampleRate);
    lame_set_brate(lame.get(), 128);
    lame_set_mode(lame.get(), MONO);
    if (lame_init_params(lame.get()) < 0) {
        qCWarning(lcServicesAudio) << "the MP3 encoder refused its set-up";
        return std::nullopt;
    }
    // LAME's own bound for one call, and 7,200 bytes for the flush.
    QByteArray out(static_cast<qsizetype>(count + count / 4 + 7200), '\0');
    // Bytes filled so far: each call writes behind them and is told only the room that is left.
    int written = 0;
    // LAME takes the sample count as an int: long input goes in pieces.
    constexpr std::size_t kPiece = 1 << 20;
    // For example, 2,500,000 samples go in as 1,048,576, 1,048,576 and 402,848; with no samples
    // only the flush runs.
    for (std::size_t at = 0; at < count; at += kPiece) {
        const int n = static_cast<int>(std::min(kPiece, count - at));
        const int r = lame_encode_buffer(lame.get(), const_cast<short*>(samples + at), nullptr, n,
                                         reinterpret_cast<unsigned char*>(out.data()) + written,
                                         static_cast<int>(out.size()) - written);
        if (r < 0) {
            qCWarning(lcServicesAudio) << "MP3 encoding failed:" << r;
            return std::nullopt;
        }
        written += r;
    }
    const int tail = lame_encode_flush(lame.get(), reinterpret_cast<unsigned char*>(out.data()) + written,
                                       static_cast<int>(out.size()) - written);
    if (tail < 0) {
        qCWarning(lcServicesAudio) << "MP3 flush failed:" << tail;
        return std::nullopt;
    }
    out.truncate(written + tail);
    return out;
}

void encodeAsync(std::vector<std::int16_t> samples, QObject* context,
                 std::function<void(std::optional<QByteArray>)> done) {
    auto* watcher = new QFutureWatcher<std::optional<QByteArray>>(context);
    // Connected before setFuture() so that a quick finish cannot be missed. The context is also
    // the watcher's parent, so destroying it drops the result.
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done = std::move(done)] {
        const std::optional<QByteArray> result = watcher->result();
        watcher->deleteLater();
        if (done) done(result);
    });
    watcher->setFuture(QtConcurrent::run(&worker(), [samples = std::move(samples)] {
        return encode(samples.data(), samples.size());
    }));
}

}  // namespace mahal::mp3
