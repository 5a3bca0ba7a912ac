/*
 * Takes one voice message from microphone to MP3 and guards the steps with two fields: the path of
 * the current WAV and a flag for a running conversion. A start sets the path, a stop reads the WAV
 * back, checks it and hands its samples to the encoder, and the encoder's callback writes the MP3
 * and clears both fields. While the flag is set, starting, stopping and discarding are refused or
 * do nothing, because the path still belongs to the conversion.
 */
#include "services/audio/recorder_backend.h"

#include "core/clock.h"
#include "core/json.h"
#include "core/log/categories.h"
#include "services/audio/mp3_encoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

#include <cstring>

namespace mahal {

namespace {

// Builds the value from the highest byte down, so the bytes 80 3E 00 00 give 0x3E80, which is
// 16000. The caller must make sure that four bytes exist at the offset.
std::uint32_t le32(const QByteArray& b, qsizetype at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

std::uint16_t le16(const QByteArray& b, qsizetype at) {
    return std::uint16_t(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

}  // namespace

QString voiceRecordingsFolder(const Settings& settings) {
    const QString set = kVoiceRecordingsFolder.get(settings);
    if (!set.isEmpty()) return set;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/voice_recordings");
}

RecorderBackend::RecorderBackend(const Settings& settings, QObject* parent) : QObject(parent), settings_(settings) {}

RecorderBackend::~RecorderBackend() { discard(); }

std::optional<VoiceStartError> RecorderBackend::start(bool defaultFormat) {
    if (converting_) return VoiceStartError{VoiceStartFailure::Other, QStringLiteral("A recording is being converted")};
    // A recording still in progress is dropped along with its WAV before the new one begins.
    discard();
    const QString folder = voiceRecordingsFolder(settings_);
    if (!QDir().mkpath(folder))
        return VoiceStartError{VoiceStartFailure::Other, QStringLiteral("The folder %1 cannot be made").arg(folder)};
    const QString path = folder + QStringLiteral("/rec_") + QString::number(Clock::nowMs()) + QStringLiteral(".wav");
    input_ = makeVoiceInput();
    if (auto error = input_->start(path, defaultFormat)) {
        QFile::remove(path);
        return error;
    }
    // Set only once the input has started, so recording() stays false after a failed start and
    // stop() then has nothing to convert.
    path_ = path;
    return std::nullopt;
}

void RecorderBackend::discard() {
    if (!path_ || converting_) return;
    if (input_) input_->stop();
    QFile::remove(*path_);
    path_.reset();
}

// Failures found before the conversion call done directly, before this returns true; later results
// reach it from the encoder's callback.
bool RecorderBackend::stop(std::function<void(std::variant<RecordingItem, QString>)> done) {
    if (converting_ || !path_) return false;
    // The input has to stop before the file is read: the tone source, for one, writes its samples
    // only then.
    if (input_) input_->stop();
    const QString wavPath = *path_;
    QFile file(wavPath);
    if (!file.open(QIODevice::ReadOnly)) {
        path_.reset();
        done(QStringLiteral("Exception: Recording file not found"));
        return true;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    auto pcm = extractRawPcmFromBytes(bytes);
    if (auto* error = std::get_if<QString>(&pcm)) {
        QFile::remove(wavPath);
        path_.reset();
        done(QStringLiteral("Exception: ") + *error);
        return true;
    }
    const QByteArray& raw = std::get<QByteArray>(pcm);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(raw.size() / 2));
    // The bytes are copied as they lie, so the sample values rely on a little-endian machine. The
    // extracted length is always even, so no half sample is lost here.
    if (!samples.empty()) std::memcpy(samples.data(), raw.constData(), samples.size() * 2);
    converting_ = true;
    mp3::encodeAsync(std::move(samples), this, [this, wavPath, done](std::optional<QByteArray> mp3) {
        // Both fields are cleared before done runs, so done may start the next recording at once.
        converting_ = false;
        path_.reset();
        if (!mp3) {
            QFile::remove(wavPath);
            return done(QStringLiteral("Exception: MP3 encoding failed"));
        }
        QString mp3Path = wavPath;
        // Swaps the last four characters, which start() made ".wav", so "rec_1500.wav" becomes
        // "rec_1500.mp3" in the same folder.
        mp3Path.replace(mp3Path.size() - 4, 4, QStringLiteral(".mp3"));
        QFile out(mp3Path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(*mp3) != mp3->size()) {
            // The text is taken before close(), which can reset it.
            const QString why = out.errorString();
            out.close();
            QFile::remove(mp3Path);
            QFile::remove(wavPath);
            return done(QStringLiteral("Exception: ") + why);
        }
        out.close();
        QFile::remove(wavPath);
        done(RecordingItem{QFileInfo(mp3Path).fileName(), mp3Path});
    });
    return true;
}

std::variant<QByteArray, QString> RecorderBackend::extractRawPcmFromBytes(const QByteArray& wav) {
    // 44 bytes is the smallest usual layout: 12 for the RIFF header, 8 + 16 for "fmt " and 8 for
    // the "data" header. A file of just that size passes and yields no samples.
    if (wav.size() < 44) return QStringLiteral("File too small to be WAV");
    if (!wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE") return QStringLiteral("Not a valid WAV file");
    qsizetype at = 12;
    bool formatSeen = false;
    // Walks the chunks from behind the RIFF header and skips unknown ones. "fmt " must come before
    // "data", since the samples are accepted only after their format has been checked.
    while (at + 8 <= wav.size()) {
        const QByteArray id = wav.mid(at, 4);
        const std::uint32_t size = le32(wav, at + 4);
        const qsizetype body = at + 8;
        const qsizetype left = wav.size() - body;
        if (id == "fmt ") {
            if (size < 16 || left < 16) return QStringLiteral("Not a valid WAV file");
            if (le16(wav, body) != 1 || le16(wav, body + 2) != 1 || le32(wav, body + 4) != kVoiceSampleRate ||
                le16(wav, body + 14) != 16)
                return QStringLiteral("The WAV file is not 16 kHz mono 16-bit PCM");
            formatSeen = true;
        } else if (id == "data") {
            if (!formatSeen) return QStringLiteral("Not a valid WAV file");
            // A header its writer never completed (0) runs to the end of
            // the file; one that claims more than the file holds is cut.
            qsizetype n = size == 0 || size > std::uint32_t(left) ? left : qsizetype(size);
            // Drops an odd last byte: a chunk claiming 32,000 bytes with 20,001 left is cut to
            // 20,001 and then to 20,000.
            n -= n % 2;
            return wav.mid(body, n);
        }
        // Chunks are padded to an even length: one of 5 bytes with its body at 20 puts the next
        // header at 26.
        at = body + qsizetype(size) + (size % 2);
        if (size > std::uint32_t(left)) break;
    }
    return QStringLiteral("No samples in the WAV file");
}

Json RecorderBackend::fileInfo(const QString& path) {
    QFile f(path);
    // A file that exists but cannot be opened is also reported as not existing.
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) return Json{{"exists", false}};
    const QByteArray head = f.read(64);
    QStringList hex;
    for (const char c : head) hex << QStringLiteral("%1").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0'));
    Json out;
    out["exists"] = true;
    out["length"] = f.size();
    out["firstBytesHex"] = toStd(hex.join(QLatin1Char(' ')));
    return out;
}

bool RecorderBackend::remove(const RecordingItem& recording) {
    // A recording without a path, or whose file has already gone, counts as deleted.
    if (!recording.path || !QFile::exists(*recording.path)) return true;
    return QFile::remove(*recording.path);
}

}  // namespace mahal
