#pragma once
// What the program and the media module share about voice audio: the voice
// format (16-bit signed little-endian samples, 16,000 a second, one
// channel), the player and input interfaces, and the WAV writer. All of it
// is inline or pure, so that both sides can include it (core/media_module.h).

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace mahal {

inline constexpr int kVoiceSampleRate = 16000;
// The input's buffer for a live recording, and the largest block it hands on.
inline constexpr int kVoiceChunkBytes = 8192;
using VoiceChunkSink = std::function<void(const QByteArray&)>;

// Plays a file of raw voice samples (no header) on the computer's default
// output.
class PcmPlayer {
public:
    virtual ~PcmPlayer() = default;
    // Whether it can play at all (an output exists).
    virtual bool ready() const = 0;
    // Plays path from the start; ended runs on the UI loop when it has
    // played it all or could not (never after stop()). False when it cannot
    // start.
    virtual bool play(const QString& path, std::function<void()> ended) = 0;
    // Ends what plays; safe when nothing plays.
    virtual void stop() = 0;
    virtual bool playing() const = 0;
};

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

// What the platform's input says on a computer without one.
inline VoiceStartError noAudioInput() {
    return VoiceStartError{VoiceStartFailure::NoDevice, QStringLiteral("No audio recording device was found.")};
}

// A source that writes what it hears as a WAV file of voice samples, from
// start() to stop(), or hands them on live.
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

namespace wav {

namespace detail {
inline void putLe(QByteArray& b, qsizetype at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + i] = char((v >> (8 * i)) & 0xff);
}
}  // namespace detail

// The 44-byte header of a WAV file of 16-bit mono samples at rate.
inline QByteArray header(std::int64_t dataBytes, int rate = kVoiceSampleRate) {
    using detail::putLe;
    QByteArray h(44, '\0');
    const auto data = static_cast<std::uint32_t>(std::clamp<std::int64_t>(dataBytes, 0, 0xffffffffLL - 36));
    std::memcpy(h.data(), "RIFF", 4);
    putLe(h, 4, 36 + data, 4);
    std::memcpy(h.data() + 8, "WAVEfmt ", 8);
    putLe(h, 16, 16, 4);
    putLe(h, 20, 1, 2);  // PCM
    putLe(h, 22, 1, 2);  // one channel
    putLe(h, 24, std::uint32_t(rate), 4);
    putLe(h, 28, std::uint32_t(rate) * 2, 4);
    putLe(h, 32, 2, 2);
    putLe(h, 34, 16, 2);
    std::memcpy(h.data() + 36, "data", 4);
    putLe(h, 40, data, 4);
    return h;
}

// A WAV file of 16-bit mono samples at rate.
inline QByteArray file(const std::vector<std::int16_t>& samples, int rate = kVoiceSampleRate) {
    QByteArray out = header(std::int64_t(samples.size()) * 2, rate);
    for (const std::int16_t s : samples) {
        out.append(char(s & 0xff));
        out.append(char((s >> 8) & 0xff));
    }
    return out;
}

}  // namespace wav

}  // namespace mahal
