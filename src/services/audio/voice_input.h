#pragma once
// Audio in for voice messages: a source that writes what it hears as a WAV
// file of 16-bit signed little-endian samples, 16,000 a second, one
// channel, from start() to stop().
//
// QtVoiceInput records the computer's default input through Qt
// Multimedia's QAudioSource, in the media module (core/media_module.h);
// where that input cannot give the format, it records the input's own
// format and converts it when it stops. ToneVoiceInput writes a generated
// tone as long as the program's clock moved between start and stop (tests,
// benchmarks). makeVoiceInput() makes the one in use (tests replace it with
// setVoiceInputFactory).
//
// A live recording (startStream) writes no file: the raw samples, in the
// same format without a header, go to a callback block by block as the
// input gives them, on the UI loop. The tone source gives a live
// recording's blocks when it is fed them (feed, feedTone).

// The voice format, VoiceInput and the WAV writer: media/voice_audio.h.
#include "media/voice_audio.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mahal {

namespace media {
struct AudioTable;
}

// Whether the computer has any audio input.
bool hasAudioInput();

using VoiceInputFactory = std::function<std::unique_ptr<VoiceInput>()>;
std::unique_ptr<VoiceInput> makeVoiceInput();
// None: QtVoiceInput again.
void setVoiceInputFactory(VoiceInputFactory factory);

class QtVoiceInput : public VoiceInput {
public:
    // The media module's input (opened now).
    QtVoiceInput();
    // audio's input; none (the module missing): as a computer without an
    // input, never ready, every start refused with NoDevice.
    explicit QtVoiceInput(const media::AudioTable* audio);
    ~QtVoiceInput() override;
    std::optional<VoiceStartError> start(const QString& wavPath, bool defaultFormat) override;
    std::optional<VoiceStartError> startStream(VoiceChunkSink onChunk) override;
    bool ready() const override { return input_ && input_->ready(); }
    void stop() override;

private:
    std::unique_ptr<VoiceInput> input_;
};

class ToneVoiceInput : public VoiceInput {
public:
    // fail: the start fails that way (and, unless failAgain, only the first
    // time).
    explicit ToneVoiceInput(std::optional<VoiceStartError> fail = std::nullopt, bool failAgain = false)
        : fail_(std::move(fail)), failAgain_(failAgain) {}
    std::optional<VoiceStartError> start(const QString& wavPath, bool defaultFormat) override;
    std::optional<VoiceStartError> startStream(VoiceChunkSink onChunk) override;
    // False when made to fail with NoDevice every time.
    bool ready() const override;
    void stop() override;
    // A 440 Hz tone of that many samples.
    static std::vector<std::int16_t> tone(std::int64_t samples);
    // The tone's samples as little-endian bytes.
    static QByteArray toneBytes(std::int64_t samples);

    // While a live recording runs: bytes handed on in blocks of at most
    // kVoiceChunkBytes, as an input gives them. Nothing otherwise.
    void feed(const QByteArray& bytes);
    void feedTone(std::int64_t samples) { feed(toneBytes(samples)); }
    bool streaming() const { return static_cast<bool>(sink_); }

private:
    VoiceChunkSink sink_;
    std::optional<VoiceStartError> fail_;
    bool failAgain_ = false;
    QString path_;
    std::int64_t startedMs_ = 0;
    bool running_ = false;
};

}  // namespace mahal
