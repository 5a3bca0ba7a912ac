#pragma once
// Audio in for voice messages: a source that writes what it hears as a WAV
// file of 16-bit signed little-endian samples, 16,000 a second, one
// channel, from start() to stop().
//
// QtVoiceInput records the computer's default input through Qt
// Multimedia's QAudioSource; where that input cannot give the format, it
// records the input's own format and converts it when it stops.
// ToneVoiceInput writes a generated tone as long as the program's clock
// moved between start and stop (tests, benchmarks). makeVoiceInput() makes
// the one in use (tests replace it with setVoiceInputFactory).
//
// A live recording (startStream) writes no file: the raw samples, in the
// same format without a header, go to a callback block by block as the
// input gives them, on the UI loop. The tone source gives a live
// recording's blocks when it is fed them (feed, feedTone).

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAudioFormat;

namespace mahal {

inline constexpr int kVoiceSampleRate = 16000;
// 16-bit signed samples, kVoiceSampleRate a second, one channel.
QAudioFormat voiceAudioFormat();
// The input's buffer for a live recording, and the largest block it hands on.
inline constexpr int kVoiceChunkBytes = 8192;
using VoiceChunkSink = std::function<void(const QByteArray&)>;

// Why a source could not start.
enum class VoiceStartFailure {
    NoDevice,           // the computer has no audio input at all
    PermissionRefused,  // the system refused the microphone
    NoMicrophone,       // the input in use has gone, or none is chosen
    FormatRefused,      // the input cannot give the format asked
    Other,
};

struct VoiceStartError {
    VoiceStartFailure failure = VoiceStartFailure::Other;
    QString text;  // what the platform said, in English
};

class VoiceInput {
public:
    virtual ~VoiceInput() = default;
    // Starts writing wavPath. With defaultFormat, the input's own format is
    // recorded and converted (the second start after FormatRefused).
    virtual std::optional<VoiceStartError> start(const QString& wavPath, bool defaultFormat) = 0;
    // Starts a live recording whose blocks go to onChunk until stop(). A
    // source without live recording refuses it.
    virtual std::optional<VoiceStartError> startStream(VoiceChunkSink onChunk) {
        (void)onChunk;
        return VoiceStartError{VoiceStartFailure::Other, QStringLiteral("This input cannot record live")};
    }
    // Whether there is an input to record from at all.
    virtual bool ready() const { return true; }
    // Ends the recording: the file is whole once this returns. Safe when
    // not started.
    virtual void stop() = 0;
};

// Whether the computer has any audio input.
bool hasAudioInput();

using VoiceInputFactory = std::function<std::unique_ptr<VoiceInput>()>;
std::unique_ptr<VoiceInput> makeVoiceInput();
// None: QtVoiceInput again.
void setVoiceInputFactory(VoiceInputFactory factory);

class QtVoiceInput : public VoiceInput {
public:
    QtVoiceInput();
    ~QtVoiceInput() override;
    std::optional<VoiceStartError> start(const QString& wavPath, bool defaultFormat) override;
    std::optional<VoiceStartError> startStream(VoiceChunkSink onChunk) override;
    bool ready() const override;
    void stop() override;

private:
    struct State;
    std::unique_ptr<State> state_;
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

namespace wav {
// A WAV file of 16-bit mono samples at rate.
QByteArray file(const std::vector<std::int16_t>& samples, int rate = kVoiceSampleRate);
QByteArray header(std::int64_t dataBytes, int rate = kVoiceSampleRate);
}  // namespace wav

}  // namespace mahal
