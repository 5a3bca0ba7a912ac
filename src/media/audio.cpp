/*
 * Plays and records voice samples through Qt Multimedia, plays whole audio files, and hands these
 * functions out in one static table. A recording goes either to a WAV file or, block by block, to
 * a callback; both take the voice format from the microphone where it can give it, and otherwise
 * record its preferred format and convert that with toVoiceSamples. For a file the conversion
 * waits for stop, for a live recording it is done as the data comes. A new start or play first
 * stops the one before it on the same object, and the destructors stop too.
 */
#include "media/audio_table.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QAudioSink>
#include <QAudioSource>
#include <QBuffer>
#include <QFile>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstring>

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
#include <QCoreApplication>
#include <QPermissions>
#endif

namespace mahal::media {

namespace {

// The program's category for its audio, under whose rules these lines fall.
Q_LOGGING_CATEGORY(lcServicesAudio, "mahal.services.audio")

// 16-bit signed samples, kVoiceSampleRate a second, one channel.
QAudioFormat voiceAudioFormat() {
    QAudioFormat format;
    format.setSampleRate(kVoiceSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

bool hasInput() { return !QMediaDevices::audioInputs().isEmpty(); }

// One sample of a frame in any of Qt's sample formats, as -1 to 1.
float sampleAt(const char* p, QAudioFormat::SampleFormat f) {
    // Each integer format is divided by half its range: for UInt8, 128 is silence, 0 gives -1 and
    // 255 gives about 0.99. The wider samples are copied out with memcpy because p need not be
    // aligned for them. A format not listed reads as silence.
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
    // For example, 19200 bytes of 48 kHz stereo Int16 have 4 bytes a frame, which makes 4800 mono
    // values and, at 16 kHz, 1600 samples.
    const int frameBytes = format.bytesPerFrame();
    const int channels = std::max(1, format.channelCount());
    const int rate = std::max(1, format.sampleRate());
    // A format without a known sample size has no frame size, and the division below needs one.
    if (frameBytes <= 0) return {};
    const qsizetype frames = raw.size() / frameBytes;
    std::vector<float> mono(static_cast<std::size_t>(frames));
    for (qsizetype i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += sampleAt(raw.constData() + i * frameBytes + c * format.bytesPerSample(), format.sampleFormat());
        mono[static_cast<std::size_t>(i)] = sum / channels;
    }
    // The product is made in 64 bits, as a long recording's frame count times the rate can pass
    // the range of 32. The result is rounded down.
    const auto outCount = static_cast<std::size_t>(frames * std::int64_t(kVoiceSampleRate) / rate);
    std::vector<std::int16_t> out(outCount);
    for (std::size_t i = 0; i < outCount && !mono.empty(); ++i) {
        // The place of output sample i among the input frames: from 44.1 kHz, sample 1 falls at
        // 2.75625, so it is mixed from frames 2 and 3, with about three quarters of frame 3.
        const double at = double(i) * rate / kVoiceSampleRate;
        const auto j = static_cast<std::size_t>(at);
        const double frac = at - double(j);
        // Past the last frame there is no neighbour to mix with, so the last frame is held.
        const float a = mono[std::min(j, mono.size() - 1)], b = mono[std::min(j + 1, mono.size() - 1)];
        // Float input may go beyond -1 to 1; clamping keeps a loud 1.5 at 32767, where the 16-bit
        // cast could not hold the value.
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

// Plays through QAudioSink.
class SinkPlayer : public PcmPlayer {
public:
    ~SinkPlayer() override { stop(); }

    bool ready() const override { return !QMediaDevices::audioOutputs().isEmpty(); }

    // Plays the file's bytes as they stand, taken to be in the voice format. True means playing
    // has begun and ended is kept for its end; with no output or an unreadable file it returns
    // false and ended is not called.
    bool play(const QString& path, std::function<void()> ended) override {
        stop();
        if (!ready()) return false;
        file_.setFileName(path);
        if (!file_.open(QIODevice::ReadOnly)) {
            qCInfo(lcServicesAudio).noquote() << "recording not played:" << file_.errorString();
            return false;
        }
        sink_ = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), voiceAudioFormat());
        ended_ = std::move(ended);
        // The sink goes idle when the file has no more data and stops on an error; either one
        // finishes the playback.
        QObject::connect(sink_.get(), &QAudioSink::stateChanged, sink_.get(), [this](QAudio::State st) {
            if (st != QAudio::IdleState && st != QAudio::StoppedState) return;
            if (!ended_) return;  // played out (idle) or failed (stopped)
            // Moved out first, so playing() is already false when the callback runs. The callback
            // comes last, after the sink has stopped and the file is closed, so the caller finds
            // nothing still in use.
            std::function<void()> done = std::move(ended_);
            ended_ = nullptr;
            sink_->disconnect();
            sink_->stop();
            file_.close();
            if (done) done();
        });
        sink_->start(&file_);
        if (sink_->error() != QAudio::NoError) {
            ended_ = nullptr;
            sink_.reset();
            file_.close();
            return false;
        }
        return true;
    }

    // A playback stopped from here does not count as ended: the callback is dropped and the sink
    // disconnected before it stops, since stopping changes its state and would report that. May be
    // called when nothing plays.
    void stop() override {
        ended_ = nullptr;
        if (sink_) {
            sink_->disconnect();
            sink_->stop();
            sink_.reset();
        }
        file_.close();
    }

    bool playing() const override { return sink_ && ended_; }

private:
    std::unique_ptr<QAudioSink> sink_;
    QFile file_;
    std::function<void()> ended_;
};

// What a live recording's input writes, handed on as it comes; converted
// to the voice format when the input could not give it.
class ChunkDevice : public QIODevice {
public:
    // Without convertFrom the bytes are passed on unchanged; with it they are read as that format.
    ChunkDevice(VoiceChunkSink sink, std::optional<QAudioFormat> convertFrom)
        : sink_(std::move(sink)), from_(std::move(convertFrom)) {}

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Cuts what the source writes into blocks of at most kVoiceChunkBytes, so a write of two and a
    // half times that size makes three calls of the sink, the last one shorter. The size is
    // measured before conversion, so converted blocks may differ from it.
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
        // The whole length is reported as taken, so the source does not treat the rest as
        // unwritten.
        return len;
    }

private:
    VoiceChunkSink sink_;
    std::optional<QAudioFormat> from_;
};

// Records through QAudioSource; where the input cannot give the voice
// format, records the input's own and converts it when it stops.
class SourceInput : public VoiceInput {
public:
    ~SourceInput() override { stop(); }

    // Returns nothing when recording has begun, otherwise the reason it has not. The input, the
    // permission and the format are checked before the file is opened, so a start refused on those
    // grounds does not truncate a file already at wavPath.
    std::optional<VoiceStartError> start(const QString& wavPath, bool defaultFormat) override {
        stop();
        if (QMediaDevices::audioInputs().isEmpty())
            return noAudioInput();
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
        // Only an outright refusal ends the start here; a permission not yet decided goes on. The
        // check needs an application object, hence the test of qApp.
        if (qApp && qApp->checkPermission(QMicrophonePermission{}) == Qt::PermissionStatus::Denied)
            return VoiceStartError{VoiceStartFailure::PermissionRefused, QStringLiteral("Microphone permission denied")};
#endif
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull())
            return VoiceStartError{VoiceStartFailure::NoMicrophone, QStringLiteral("No microphone is chosen")};
        QAudioFormat format = voiceAudioFormat();
        converting_ = false;
        // defaultFormat is the caller's leave to record in the device's own format; without it an
        // input that cannot give the voice format is an error.
        if (!device.isFormatSupported(format)) {
            if (!defaultFormat)
                return VoiceStartError{VoiceStartFailure::FormatRefused,
                                       QStringLiteral("The microphone cannot record 16 kHz mono audio")};
            format = device.preferredFormat();
            converting_ = true;
        }
        format_ = format;
        file_.setFileName(wavPath);
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return VoiceStartError{VoiceStartFailure::Other, file_.errorString()};
        source_ = std::make_unique<QAudioSource>(device, format);
        // When converting, the whole recording is held in memory and the file stays empty until
        // stop writes it.
        if (converting_) {
            buffer_.setData(QByteArray());
            buffer_.open(QIODevice::WriteOnly);
            source_->start(&buffer_);
        } else {
            // The length is not known yet, so a header for no data holds the place, and stop
            // writes the real one over it.
            file_.write(wav::header(0));
            source_->start(&file_);
        }
        if (source_->error() != QAudio::NoError) {
            // The text is taken before the source it comes from is destroyed. The file is removed,
            // so a failed start leaves no empty recording behind.
            const QString text = errorText(source_->error());
            source_.reset();
            file_.close();
            file_.remove();
            return VoiceStartError{VoiceStartFailure::Other, text};
        }
        qCInfo(lcServicesAudio) << "recording from" << device.description() << (converting_ ? "(converted)" : "");
        return std::nullopt;
    }

    bool ready() const override {
        if (!hasInput()) return false;
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
        if (qApp && qApp->checkPermission(QMicrophonePermission{}) == Qt::PermissionStatus::Denied) return false;
#endif
        return true;
    }

    // Records without a file: the source writes into live_, which calls onChunk. An input that
    // cannot give the voice format is converted without asking, unlike in start.
    std::optional<VoiceStartError> startStream(VoiceChunkSink onChunk) override {
        stop();
        if (!ready())
            return noAudioInput();
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull())
            return VoiceStartError{VoiceStartFailure::NoMicrophone, QStringLiteral("No microphone is chosen")};
        QAudioFormat format = voiceAudioFormat();
        std::optional<QAudioFormat> convertFrom;
        if (!device.isFormatSupported(format)) {
            format = device.preferredFormat();
            convertFrom = format;
        }
        live_ = std::make_unique<ChunkDevice>(std::move(onChunk), convertFrom);
        live_->open(QIODevice::WriteOnly);
        source_ = std::make_unique<QAudioSource>(device, format);
        // Set before start, as the source takes a buffer size only until then.
        source_->setBufferSize(kVoiceChunkBytes);
        source_->start(live_.get());
        if (source_->error() != QAudio::NoError) {
            const QString text = errorText(source_->error());
            source_.reset();
            live_.reset();
            return VoiceStartError{VoiceStartFailure::Other, text};
        }
        qCInfo(lcServicesAudio) << "live recording from" << device.description() << (convertFrom ? "(converted)" : "");
        return std::nullopt;
    }

    // Finishes whichever recording is running and does nothing when there is none. The source is
    // stopped and destroyed first, because it writes through a plain pointer to live_, buffer_ or
    // file_.
    void stop() override {
        if (!source_) return;
        source_->stop();
        source_.reset();
        if (live_) {
            live_->close();
            live_.reset();
            return;
        }
        if (converting_) {
            buffer_.close();
            file_.write(wav::file(toVoiceSamples(buffer_.data(), format_)));
            buffer_.setData(QByteArray());
        } else {
            // The header's 44 bytes do not count as sound: a file of 32044 bytes holds 32000 bytes
            // of samples, one second at 16 kHz, and that is the length written at its start.
            const qint64 size = file_.size();
            file_.seek(0);
            file_.write(wav::header(size - 44));
        }
        file_.close();
    }

private:
    // Set from a successful start until stop, which takes it as the sign that something is being
    // recorded.
    std::unique_ptr<QAudioSource> source_;
    // Set only for a live recording; by it stop knows that there is no file to finish.
    std::unique_ptr<ChunkDevice> live_;
    QFile file_;
    QBuffer buffer_;  // the input's own format, converted on stop
    QAudioFormat format_;
    bool converting_ = false;
};

std::unique_ptr<PcmPlayer> pcmPlayer() { return std::make_unique<SinkPlayer>(); }
std::unique_ptr<VoiceInput> voiceInput() { return std::make_unique<SourceInput>(); }

// The audio output is the player's child and both connections have the player as context, so all
// of it goes with the player and no callback comes after. The player is handed out as a plain
// QObject, which the three functions below cast back.
QObject* filePlayer(QObject* parent, std::function<void()> ended, std::function<void(const QString&)> failed) {
    auto* player = new QMediaPlayer(parent);
    player->setAudioOutput(new QAudioOutput(player));
    QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player,
                     [ended = std::move(ended)](QMediaPlayer::MediaStatus status) {
                         if (status == QMediaPlayer::EndOfMedia && ended) ended();
                     });
    QObject::connect(player, &QMediaPlayer::errorOccurred, player,
                     [failed = std::move(failed)](QMediaPlayer::Error, const QString& text) {
                         if (failed) failed(text);
                     });
    return player;
}

// A null pointer or an object of another class is ignored, here and in the two functions below. An
// empty path sets an empty URL, which makes the player let go of its file.
void openFile(QObject* player, const QString& path) {
    if (auto* p = qobject_cast<QMediaPlayer*>(player)) p->setSource(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
}

void playFile(QObject* player) {
    if (auto* p = qobject_cast<QMediaPlayer*>(player)) p->play();
}

void stopFile(QObject* player) {
    if (auto* p = qobject_cast<QMediaPlayer*>(player)) p->stop();
}

}  // namespace

}  // namespace mahal::media

// The exported name is the one in AudioTable::kEntry, kept free of C++ mangling so that it can be
// looked up as text. The table is static, so the pointer stays good while the module is loaded,
// and its first field holds its size.
extern "C" Q_DECL_EXPORT const void* mahal_media_audio() {
    using namespace mahal::media;
    static const AudioTable table{sizeof(AudioTable), &hasInput, &pcmPlayer, &voiceInput,
                                  &filePlayer, &openFile, &playFile, &stopFile};
    return &table;
}
