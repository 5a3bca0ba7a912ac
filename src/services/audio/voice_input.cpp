#include "services/audio/voice_input.h"

#include "core/clock.h"
#include "core/log/categories.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QBuffer>
#include <QFile>
#include <QMediaDevices>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
#include <QCoreApplication>
#include <QPermissions>
#endif

namespace mahal {

namespace {

VoiceInputFactory& factory() {
    static VoiceInputFactory f;
    return f;
}

void putLe(QByteArray& b, qsizetype at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + i] = char((v >> (8 * i)) & 0xff);
}

// One sample of a frame in any of Qt's sample formats, as -1 to 1.
float sampleAt(const char* p, QAudioFormat::SampleFormat f) {
    switch (f) {
    case QAudioFormat::UInt8: return (static_cast<unsigned char>(*p) - 128) / 128.0f;
    case QAudioFormat::Int16: {
        std::int16_t v;
        std::memcpy(&v, p, 2);
        return v / 32768.0f;
    }
    case QAudioFormat::Int32: {
        std::int32_t v;
        std::memcpy(&v, p, 4);
        return float(v / 2147483648.0);
    }
    case QAudioFormat::Float: {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
    default: return 0.0f;
    }
}

// Audio of the input's own format as 16 kHz mono samples: channels
// averaged, then resampled linearly.
std::vector<std::int16_t> toVoiceSamples(const QByteArray& raw, const QAudioFormat& format) {
    const int frameBytes = format.bytesPerFrame();
    const int channels = std::max(1, format.channelCount());
    const int rate = std::max(1, format.sampleRate());
    if (frameBytes <= 0) return {};
    const qsizetype frames = raw.size() / frameBytes;
    std::vector<float> mono(static_cast<std::size_t>(frames));
    for (qsizetype i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += sampleAt(raw.constData() + i * frameBytes + c * format.bytesPerSample(), format.sampleFormat());
        mono[static_cast<std::size_t>(i)] = sum / channels;
    }
    const auto outCount = static_cast<std::size_t>(frames * std::int64_t(kVoiceSampleRate) / rate);
    std::vector<std::int16_t> out(outCount);
    for (std::size_t i = 0; i < outCount && !mono.empty(); ++i) {
        const double at = double(i) * rate / kVoiceSampleRate;
        const auto j = static_cast<std::size_t>(at);
        const double frac = at - double(j);
        const float a = mono[std::min(j, mono.size() - 1)], b = mono[std::min(j + 1, mono.size() - 1)];
        const double v = std::clamp((a + (b - a) * frac) * 32767.0, -32768.0, 32767.0);
        out[i] = static_cast<std::int16_t>(std::lround(v));
    }
    return out;
}

QString errorText(QAudio::Error e) {
    switch (e) {
    case QAudio::OpenError: return QStringLiteral("The audio input could not be opened");
    case QAudio::IOError: return QStringLiteral("The audio input could not be read");
    case QAudio::UnderrunError: return QStringLiteral("The audio input gave no data");
    case QAudio::FatalError: return QStringLiteral("The audio input failed");
    case QAudio::NoError: break;
    }
    return {};
}

}  // namespace

// What a live recording's input writes, handed on as it comes; converted
// to the voice format when the input could not give it.
class ChunkDevice : public QIODevice {
public:
    ChunkDevice(VoiceChunkSink sink, std::optional<QAudioFormat> convertFrom)
        : sink_(std::move(sink)), from_(std::move(convertFrom)) {}

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override {
        for (qint64 at = 0; at < len;) {
            const qint64 n = std::min<qint64>(len - at, kVoiceChunkBytes);
            QByteArray block(data + at, qsizetype(n));
            at += n;
            if (from_) {
                const std::vector<std::int16_t> samples = toVoiceSamples(block, *from_);
                block = QByteArray(reinterpret_cast<const char*>(samples.data()), qsizetype(samples.size() * 2));
            }
            if (!block.isEmpty() && sink_) sink_(block);
        }
        return len;
    }

private:
    VoiceChunkSink sink_;
    std::optional<QAudioFormat> from_;
};

QAudioFormat voiceAudioFormat() {
    QAudioFormat format;
    format.setSampleRate(kVoiceSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

bool hasAudioInput() { return !QMediaDevices::audioInputs().isEmpty(); }

std::unique_ptr<VoiceInput> makeVoiceInput() {
    if (factory()) return factory()();
    return std::make_unique<QtVoiceInput>();
}

void setVoiceInputFactory(VoiceInputFactory f) { factory() = std::move(f); }

namespace wav {

QByteArray header(std::int64_t dataBytes, int rate) {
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

QByteArray file(const std::vector<std::int16_t>& samples, int rate) {
    QByteArray out = header(std::int64_t(samples.size()) * 2, rate);
    for (const std::int16_t s : samples) {
        out.append(char(s & 0xff));
        out.append(char((s >> 8) & 0xff));
    }
    return out;
}

}  // namespace wav

struct QtVoiceInput::State {
    std::unique_ptr<QAudioSource> source;
    std::unique_ptr<ChunkDevice> live;
    QFile file;
    QBuffer buffer;  // the input's own format, converted on stop
    QAudioFormat format;
    bool converting = false;
};

QtVoiceInput::QtVoiceInput() : state_(std::make_unique<State>()) {}
QtVoiceInput::~QtVoiceInput() { stop(); }

std::optional<VoiceStartError> QtVoiceInput::start(const QString& wavPath, bool defaultFormat) {
    stop();
    if (QMediaDevices::audioInputs().isEmpty())
        return VoiceStartError{VoiceStartFailure::NoDevice, QStringLiteral("No audio recording device was found.")};
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    if (qApp && qApp->checkPermission(QMicrophonePermission{}) == Qt::PermissionStatus::Denied)
        return VoiceStartError{VoiceStartFailure::PermissionRefused, QStringLiteral("Microphone permission denied")};
#endif
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        return VoiceStartError{VoiceStartFailure::NoMicrophone, QStringLiteral("No microphone is chosen")};
    QAudioFormat format = voiceAudioFormat();
    State& s = *state_;
    s.converting = false;
    if (!device.isFormatSupported(format)) {
        if (!defaultFormat)
            return VoiceStartError{VoiceStartFailure::FormatRefused,
                                   QStringLiteral("The microphone cannot record 16 kHz mono audio")};
        format = device.preferredFormat();
        s.converting = true;
    }
    s.format = format;
    s.file.setFileName(wavPath);
    if (!s.file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return VoiceStartError{VoiceStartFailure::Other, s.file.errorString()};
    s.source = std::make_unique<QAudioSource>(device, format);
    if (s.converting) {
        s.buffer.setData(QByteArray());
        s.buffer.open(QIODevice::WriteOnly);
        s.source->start(&s.buffer);
    } else {
        s.file.write(wav::header(0));
        s.source->start(&s.file);
    }
    if (s.source->error() != QAudio::NoError) {
        const QString text = errorText(s.source->error());
        s.source.reset();
        s.file.close();
        s.file.remove();
        return VoiceStartError{VoiceStartFailure::Other, text};
    }
    qCInfo(lcServicesAudio) << "recording from" << device.description() << (s.converting ? "(converted)" : "");
    return std::nullopt;
}

bool QtVoiceInput::ready() const {
    if (!hasAudioInput()) return false;
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    if (qApp && qApp->checkPermission(QMicrophonePermission{}) == Qt::PermissionStatus::Denied) return false;
#endif
    return true;
}

std::optional<VoiceStartError> QtVoiceInput::startStream(VoiceChunkSink onChunk) {
    stop();
    if (!ready())
        return VoiceStartError{VoiceStartFailure::NoDevice, QStringLiteral("No audio recording device was found.")};
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        return VoiceStartError{VoiceStartFailure::NoMicrophone, QStringLiteral("No microphone is chosen")};
    QAudioFormat format = voiceAudioFormat();
    std::optional<QAudioFormat> convertFrom;
    if (!device.isFormatSupported(format)) {
        format = device.preferredFormat();
        convertFrom = format;
    }
    State& s = *state_;
    s.live = std::make_unique<ChunkDevice>(std::move(onChunk), convertFrom);
    s.live->open(QIODevice::WriteOnly);
    s.source = std::make_unique<QAudioSource>(device, format);
    s.source->setBufferSize(kVoiceChunkBytes);
    s.source->start(s.live.get());
    if (s.source->error() != QAudio::NoError) {
        const QString text = errorText(s.source->error());
        s.source.reset();
        s.live.reset();
        return VoiceStartError{VoiceStartFailure::Other, text};
    }
    qCInfo(lcServicesAudio) << "live recording from" << device.description() << (convertFrom ? "(converted)" : "");
    return std::nullopt;
}

void QtVoiceInput::stop() {
    State& s = *state_;
    if (!s.source) return;
    s.source->stop();
    s.source.reset();
    if (s.live) {
        s.live->close();
        s.live.reset();
        return;
    }
    if (s.converting) {
        s.buffer.close();
        s.file.write(wav::file(toVoiceSamples(s.buffer.data(), s.format)));
        s.buffer.setData(QByteArray());
    } else {
        const qint64 size = s.file.size();
        s.file.seek(0);
        s.file.write(wav::header(size - 44));
    }
    s.file.close();
}

std::vector<std::int16_t> ToneVoiceInput::tone(std::int64_t samples) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(std::max<std::int64_t>(samples, 0)));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::lround(
            12000.0 * std::sin(2.0 * std::numbers::pi * 440.0 * double(i) / kVoiceSampleRate)));
    return out;
}

QByteArray ToneVoiceInput::toneBytes(std::int64_t samples) {
    const QByteArray w = wav::file(tone(samples));
    return w.mid(44);
}

bool ToneVoiceInput::ready() const { return !(fail_ && failAgain_ && fail_->failure == VoiceStartFailure::NoDevice); }

std::optional<VoiceStartError> ToneVoiceInput::startStream(VoiceChunkSink onChunk) {
    if (fail_) {
        const VoiceStartError e = *fail_;
        if (!failAgain_) fail_.reset();
        return e;
    }
    sink_ = std::move(onChunk);
    return std::nullopt;
}

void ToneVoiceInput::feed(const QByteArray& bytes) {
    for (qsizetype at = 0; sink_ && at < bytes.size(); at += kVoiceChunkBytes) {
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
    f.write(wav::header(0));
    path_ = wavPath;
    startedMs_ = Clock::nowMs();
    running_ = true;
    return std::nullopt;
}

void ToneVoiceInput::stop() {
    sink_ = nullptr;
    if (!running_) return;
    running_ = false;
    const std::int64_t samples = (Clock::nowMs() - startedMs_) * kVoiceSampleRate / 1000;
    QFile f(path_);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(wav::file(tone(samples)));
}

}  // namespace mahal
