/*
 * Supplies the sources that voice messages are recorded from. The default one forwards to the
 * input obtained from the media module and refuses to start without it. The tone source needs no
 * hardware: a file recording notes the clock at its start and writes a tone of the elapsed length
 * at its stop, while a live one passes on only what it is fed.
 */
#include "services/audio/voice_input.h"

#include "core/clock.h"
#include "core/media_module.h"
#include "media/audio_table.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mahal {

namespace {

VoiceInputFactory& factory() {
    static VoiceInputFactory f;
    return f;
}

}  // namespace

bool hasAudioInput() {
    const auto* audio = media_module::table<media::AudioTable>();
    return audio && audio->hasInput();
}

std::unique_ptr<VoiceInput> makeVoiceInput() {
    if (factory()) return factory()();
    return std::make_unique<QtVoiceInput>();
}

void setVoiceInputFactory(VoiceInputFactory f) { factory() = std::move(f); }

QtVoiceInput::QtVoiceInput() : QtVoiceInput(media_module::table<media::AudioTable>()) {}

QtVoiceInput::QtVoiceInput(const media::AudioTable* audio) {
    if (audio) input_ = audio->voiceInput();
}

QtVoiceInput::~QtVoiceInput() = default;

std::optional<VoiceStartError> QtVoiceInput::start(const QString& wavPath, bool defaultFormat) {
    if (!input_) return noAudioInput();
    return input_->start(wavPath, defaultFormat);
}

std::optional<VoiceStartError> QtVoiceInput::startStream(VoiceChunkSink onChunk) {
    if (!input_) return noAudioInput();
    return input_->startStream(std::move(onChunk));
}

void QtVoiceInput::stop() {
    if (input_) input_->stop();
}

std::vector<std::int16_t> ToneVoiceInput::tone(std::int64_t samples) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(std::max<std::int64_t>(samples, 0)));
    // The peak of 12000 stays well inside the 16-bit range. Sample 0 is 0, and sample 9, close to
    // the first crest, is 11999.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::lround(
            12000.0 * std::sin(2.0 * std::numbers::pi * 440.0 * double(i) / kVoiceSampleRate)));
    return out;
}

QByteArray ToneVoiceInput::toneBytes(std::int64_t samples) {
    const QByteArray w = wav::file(tone(samples));
    // Cuts off the 44 header bytes, leaving the samples as a live recording delivers them.
    return w.mid(44);
}

// A source that fails only once still counts as ready, as does one that fails for another reason
// than a missing device.
bool ToneVoiceInput::ready() const { return !(fail_ && failAgain_ && fail_->failure == VoiceStartFailure::NoDevice); }

std::optional<VoiceStartError> ToneVoiceInput::startStream(VoiceChunkSink onChunk) {
    if (fail_) {
        const VoiceStartError e = *fail_;
        // Forgetting the failure lets the next start succeed, whether to a file or live; the error
        // was copied first because this clears it.
        if (!failAgain_) fail_.reset();
        return e;
    }
    sink_ = std::move(onChunk);
    return std::nullopt;
}

void ToneVoiceInput::feed(const QByteArray& bytes) {
    for (qsizetype at = 0; sink_ && at < bytes.size(); at += kVoiceChunkBytes) {
        // The copy keeps the callback alive if it calls stop(), which clears sink_; the loop
        // condition then ends the feeding.
        const VoiceChunkSink sink = sink_;  // a block may end the recording
        sink(bytes.mid(at, kVoiceChunkBytes));
    }
}

std::optional<VoiceStartError> ToneVoiceInput::start(const QString& wavPath, bool) {
    if (fail_) {
        const VoiceStartError e = *fail_;
        if (!failAgain_) fail_.reset();
        return e;
    }
    QFile f(wavPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return VoiceStartError{VoiceStartFailure::Other, f.errorString()};
    // Only a header for zero samples for now; stop() replaces the whole file.
    f.write(wav::header(0));
    path_ = wavPath;
    startedMs_ = Clock::nowMs();
    running_ = true;
    return std::nullopt;
}

void ToneVoiceInput::stop() {
    // Comes before the running_ check because a live recording never sets running_.
    sink_ = nullptr;
    if (!running_) return;
    running_ = false;
    // Each millisecond is 16 samples, so 1,500 ms give 24,000. If the clock went backwards, tone()
    // turns the negative count into none.
    const std::int64_t samples = (Clock::nowMs() - startedMs_) * kVoiceSampleRate / 1000;
    QFile f(path_);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(wav::file(tone(samples)));
}

}  // namespace mahal
