#pragma once
// One voice message from the computer's microphone to an MP3 file: the
// source (voice_input.h) writes "rec_<ms>.wav" in the recordings' folder,
// stop() reads its samples from the WAV's "data" chunk, encodes them on the
// worker thread (mp3_encoder.h), writes "rec_<ms>.mp3" beside it and
// deletes the WAV.
//
// A stop while a conversion runs does nothing; discard() ends a recording
// in progress and deletes its WAV.

#include "core/json_fwd.h"
#include "core/settings.h"
#include "services/audio/voice_input.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace mahal {

// The folder the recordings are kept in; empty: the documents folder
// followed by "/voice_recordings".
inline const Setting<QString> kVoiceRecordingsFolder{"voice.recordingsFolder", QString()};
QString voiceRecordingsFolder(const Settings& settings);

// A finished local recording.
struct RecordingItem {
    QString name;                 // its file name, "rec_<ms>.mp3"
    std::optional<QString> path;  // the whole local path
};

class RecorderBackend : public QObject {
    Q_OBJECT
public:
    // Its recordings go to the folder set in settings.
    explicit RecorderBackend(const Settings& settings, QObject* parent = nullptr);
    ~RecorderBackend() override;

    // Starts a recording (with defaultFormat, in the input's own format,
    // converted at the end). An error leaves nothing behind.
    std::optional<VoiceStartError> start(bool defaultFormat = false);
    // Ends the recording and converts it; done gets the recording or the
    // error's text, on the UI loop. False (done never runs) while a
    // conversion runs or when nothing is recorded.
    bool stop(std::function<void(std::variant<RecordingItem, QString>)> done);
    // Ends a recording in progress without keeping it.
    void discard();
    bool recording() const { return path_.has_value() && !converting_; }
    bool converting() const { return converting_; }
    const std::optional<QString>& path() const { return path_; }

    // The samples' bytes of a WAV file: its "data" chunk, or the error's
    // text ("File too small to be WAV", "Not a valid WAV file", ...).
    static std::variant<QByteArray, QString> extractRawPcmFromBytes(const QByteArray& wav);
    // {"exists": false}, or {"exists": true, "length", "firstBytesHex"}.
    static Json fileInfo(const QString& path);
    // Deletes the recording's file when it has one; false when that fails.
    static bool remove(const RecordingItem& recording);

private:
    const Settings& settings_;
    std::unique_ptr<VoiceInput> input_;
    std::optional<QString> path_;
    bool converting_ = false;
};

}  // namespace mahal
