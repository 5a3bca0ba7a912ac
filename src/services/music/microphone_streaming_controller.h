#pragma once
// Live announcements from the computer's microphone to a building's music
// players. The controller owns one live recording at a time: its samples go
// to a unique file of the owner's alone in the program's runtime folder
// (raw 16-bit mono samples at 16 kHz, no header) and, while live is on and
// the selected player's board is on the local network, each block as it
// comes in one datagram to that board at the microphone port. A recording
// can then be played here, played on the player (by file transfer on the
// local network, else from the account server's file storage, uploaded
// once per recording) or saved on the player's card under "/1:/Liriva/".
//
// Live is on only for a player whose board is on the local network (the
// switch is shown only then); a player reached through the broker is never
// told to play the stream. Only the player that was told to start the stream is told to stop it:
// when live goes off, the recording stops, the selected player changes
// (the new one starts if live and recording) or the controller closes.
// close() releases everything (recorder, local player, socket, keep-awake
// lock) and deletes the recording file; nothing runs afterwards.

#include "services/account_client.h"
#include "services/audio/pcm_player.h"
#include "services/audio/voice_input.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QTemporaryFile;

namespace mahal {

class Building;
class MusicPlayer;
class StreamUDP;
class WakeLock;

inline constexpr int kAnnouncementRate = 16000;
inline const QString kAnnouncementName = QStringLiteral("Liriva.wav");
inline const QString kAnnouncementFolder = QStringLiteral("Liriva");
inline const QString kAnnouncementServerFolder = QStringLiteral("Recorder");

// What went wrong, for the screen to say.
enum class AnnouncementFailure {
    RecordingNotStarted,  // the input refused to start
    FileNotWritten,       // the recording file could not be made or written
    UploadFailed,         // the account server did not take the recording
    SaveFailed,           // the card did not take it
    NoBoard,              // the player has no board
};

// A name for the recording on the card: not empty, and without "/", "\",
// ".." or control characters.
bool isAnnouncementName(const QString& name);

class MicrophoneStreamingController : public QObject {
    Q_OBJECT
public:
    // The building's first music player is selected.
    // The recording goes up to the server with account.
    MicrophoneStreamingController(const AccountClient& account, Building& building, QObject* parent = nullptr);
    ~MicrophoneStreamingController() override;

    // The record button: starts a recording (the time from 0) or stops it.
    void toggleRecording();
    void record();
    void stopRecorder();
    void liveModeChange(bool on);
    // Local play of the recording, or its end.
    void togglePlayBack();
    // "Play on the device": by file transfer when the player's board is on
    // the local network; else from the server's storage, uploading first
    // when this recording is not there yet.
    void playBackOnDevice();
    void playOnlineWave();
    // The card's folder is asked for and the proposed name given (the
    // local time as yyyy_MM_dd_kk_mm_ss); nothing when no recording.
    std::optional<QString> prepareSdSave();
    // Writes the recording (with its header) to the card as name + ".wav".
    // False (nothing sent) for a name isAnnouncementName refuses.
    bool uploadFileToSdCard(bool replace, const QString& name);
    void musicPlayerChanged(const std::shared_ptr<MusicPlayer>& player);
    void musicPlayerVolumChanged(double position);
    // Releases everything; the controller does nothing afterwards.
    void close();

    // The 44-byte header of a WAV copy of n bytes of samples.
    static QByteArray getWaveHeader(std::int64_t n);
    // The recording as a WAV file: header and samples; empty when unread.
    QByteArray waveFile() const;
    // The one-second tick of the recording time (the timer's, or a test's).
    void recordTick();

    bool isPlayerReady() const { return playerReady_; }
    bool isRecorderReady() const { return recorderReady_; }
    bool isRecording() const { return recording_; }
    bool isPlayingBack() const { return localPlayer_ && localPlayer_->playing(); }
    bool hasRecording() const { return hasRecording_; }
    bool recordingExists() const;
    bool isLive() const { return isLive_; }
    bool isSavingToSd() const { return isSavingToSd_; }
    bool isUploadingToServer() const { return isUploadingToServer_; }
    bool isOnServer() const { return isOnServer_; }
    bool keepsAwake() const { return wakeLock_ != nullptr; }
    bool closed() const { return closed_; }
    int sdProgress() const { return sdProgress_; }
    int recordSeconds() const { return recordSeconds_; }
    // Whether the selected player's board is on the local network (the live
    // switch shows only then).
    bool selectedIsLocal() const;
    const std::shared_ptr<MusicPlayer>& selectedMusicPlayer() const { return selected_; }
    // The recording file's path; empty before the first recording.
    QString recordedFilePath() const;
    Building& building() const { return *building_; }
    const QTimer& recordTimer() const { return recordTimer_; }

Q_SIGNALS:
    // Anything the screen shows changed.
    void changed();
    void failed(mahal::AnnouncementFailure what);
    // The card holds a file of that name: the screen asks before
    // uploadFileToSdCard(true, name).
    void askReplace(const QString& name);

private:
    void onChunk(const QByteArray& chunk);
    void writePending();
    void startStream();
    void stopStream();
    void dropRecordingFile();

    AccountClient account_;
    Building* building_;
    std::shared_ptr<MusicPlayer> selected_;
    std::shared_ptr<MusicPlayer> streamingTo_;  // the player told to play the stream
    std::unique_ptr<VoiceInput> input_;
    std::unique_ptr<PcmPlayer> localPlayer_;
    std::unique_ptr<StreamUDP> stream_;
    std::unique_ptr<WakeLock> wakeLock_;
    std::unique_ptr<QTemporaryFile> file_;
    QByteArray pending_;  // samples not yet in the file
    QTimer recordTimer_;
    bool playerReady_ = false;
    bool recorderReady_ = false;
    bool recording_ = false;
    bool hasRecording_ = false;
    bool isLive_ = false;
    bool isSavingToSd_ = false;
    bool isUploadingToServer_ = false;
    bool isOnServer_ = false;
    bool closed_ = false;
    bool writeFailed_ = false;
    int sdProgress_ = -1;
    int recordSeconds_ = -1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace mahal
