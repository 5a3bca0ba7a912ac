/*
 * Records an announcement and brings it to a music player, live or afterwards. record starts the
 * input; onChunk sends each chunk as a datagram when live and gathers it for a raw sample file,
 * which stopRecorder completes. From that file playBackOnDevice plays on a local board or goes
 * through the server, and uploadFileToSdCard saves to the card; for the server and the card
 * waveFile adds the WAV header. Callbacks handed out hold a weak pointer to alive_, which close
 * replaces, so a late one does nothing.
 */
#include "services/music/microphone_streaming_controller.h"

#include "comm/ftp/ftp.h"
#include "comm/stream_udp.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/items/music_player/music_player.h"
#include "model/session.h"
#include "model/knx_device.h"
#include "protocol/commands/audio/audio_commands.h"
#include "protocol/commands/ftp/file_system_commands.h"
#include "services/api_manager.h"
#include "services/auth.h"
#include "services/music/music_manager.h"
#include "services/urls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace mahal {

namespace {

// The recording file is written in blocks of this size (and at the stop).
constexpr qsizetype kFileBlockBytes = 64 * 1024;

// The code a board's failed write carries when the file is there already.
constexpr int kCardSaysExists = 13;

QString cardFolder() { return QStringLiteral("/1:/") + kAnnouncementFolder + u'/'; }

// The program's own runtime folder (owner-only), else the temporary one.
QString recordingFolder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) dir = QDir::tempPath();
    return dir;
}

// The recording file is raw and tells nothing of its format, so the song carries it: one channel
// of 16-bit samples, two bytes each, at the rate getWaveHeader also uses.
Song announcementSong(FileType type) {
    Song s(kAnnouncementName, type);
    s.sampleRate = kAnnouncementRate;
    s.channels = 1;
    s.bitPerSample = 16;
    return s;
}

}  // namespace

// The name becomes part of a path on the card, so it must not lead into another folder. ".." is
// refused anywhere, so "a..b" fails too, as do invisible format characters such as the zero-width
// non-joiner.
bool isAnnouncementName(const QString& name) {
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) return false;
    return true;
}

MicrophoneStreamingController::MicrophoneStreamingController(const AccountClient& account, Building& building,
                                                             QObject* parent)
    : QObject(parent), account_(account), building_(&building), input_(makeVoiceInput()), localPlayer_(makePcmPlayer()),
      stream_(std::make_unique<StreamUDP>(account.auth().settings())) {
    playerReady_ = localPlayer_->ready();
    // The players come as plain pointers, so the owning pointer is looked up in building.items to
    // keep the player alive while it is selected. The first player found wins; with none,
    // selected_ stays null, which the methods using it test for.
    for (Item* item : building.getMusicPlayers())
        for (const auto& held : building.items)
            if (held.get() == item && !selected_) selected_ = std::dynamic_pointer_cast<MusicPlayer>(held);
    recorderReady_ = input_->ready();
    if (!recorderReady_) qCInfo(lcServices) << "announcements: no audio input to record from";
    stream_->asyncInit();
    // Taken only when the session offers it, and held until close resets it.
    if (const MusicPlayerRoads* roads = tableOf<MusicPlayerRoads>(building.session); roads && roads->keepAwake)
        wakeLock_ = roads->keepAwake();
    recordTimer_.setInterval(1000);
    connect(&recordTimer_, &QTimer::timeout, this, &MicrophoneStreamingController::recordTick);
}

MicrophoneStreamingController::~MicrophoneStreamingController() {
    // close emits changed(); blocked here, it reaches no receiver while the controller is being
    // destroyed.
    blockSignals(true);
    close();
}

QByteArray MicrophoneStreamingController::getWaveHeader(std::int64_t n) { return wav::header(n, kAnnouncementRate); }

QString MicrophoneStreamingController::recordedFilePath() const { return file_ ? file_->fileName() : QString(); }

bool MicrophoneStreamingController::recordingExists() const {
    return file_ && QFileInfo::exists(file_->fileName());
}

bool MicrophoneStreamingController::selectedIsLocal() const {
    // Without a selected player, or with one that has no board, the answer is false.
    const KnxDevice* board = selected_ ? selected_->getDevice() : nullptr;
    return board && board->connectionMode() == ConnectionMode::Local;
}

QByteArray MicrophoneStreamingController::waveFile() const {
    if (!file_) return {};
    QFile f(file_->fileName());
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray samples = f.readAll();
    // The header needs the length of the samples, so it is made after the file has been read. An
    // empty result means that there is no file or that it cannot be opened; a file without samples
    // still gives a header.
    return getWaveHeader(samples.size()) + samples;
}

void MicrophoneStreamingController::recordTick() {
    if (!recording_) return;
    recordSeconds_ += 1;
    Q_EMIT changed();
}

void MicrophoneStreamingController::toggleRecording() {
    if (closed_) return;
    if (!recording_) {
        // A recording cannot begin during playback on this device, since record would delete the
        // file being played.
        if (!recorderReady_ || isPlayingBack()) return;
        recordTimer_.stop();
        recordSeconds_ = 0;
        recordTimer_.start();
        record();
        // record returns nothing, so recording_ tells whether it started. If not, the clock is
        // stopped and goes back to -1, the value close also leaves.
        if (!recording_) {
            recordTimer_.stop();
            recordSeconds_ = -1;
        }
    } else {
        stopRecorder();
    }
    Q_EMIT changed();
}

void MicrophoneStreamingController::dropRecordingFile() {
    // Cleared even when there is no file, so samples of an earlier recording cannot slip into the
    // next one.
    pending_.clear();
    if (!file_) return;
    file_->close();
    file_->remove();
    file_.reset();
}

void MicrophoneStreamingController::record() {
    if (closed_ || recording_) return;
    // The previous recording is deleted before the new one has started, so a failed start leaves
    // none to play.
    dropRecordingFile();
    file_ = std::make_unique<QTemporaryFile>(recordingFolder() + QStringLiteral("/mahal-announcement-XXXXXX.pcm"));
    if (!file_->open()) {
        qCWarning(lcServices).noquote() << "announcement file not made:" << file_->errorString();
        file_.reset();
        Q_EMIT failed(AnnouncementFailure::FileNotWritten);
        return;
    }
    // Keeps the recording to its owner even when recordingFolder fell back to the shared temporary
    // folder.
    file_->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    writeFailed_ = false;
    pending_.clear();
    // Up to 65535 bytes can wait when the next chunk comes; the room for one more chunk lets that
    // append go without a new allocation.
    pending_.reserve(kFileBlockBytes + kVoiceChunkBytes);
    const std::weak_ptr<bool> alive = alive_;
    if (auto error = input_->startStream([this, alive](const QByteArray& chunk) {
            if (!alive.expired()) onChunk(chunk);
        })) {
        qCInfo(lcServices).noquote() << "announcement recording not started:" << error->text;
        dropRecordingFile();
        Q_EMIT failed(AnnouncementFailure::RecordingNotStarted);
        return;
    }
    // Set only after the input has started; onChunk ignores chunks that come while it is false.
    recording_ = true;
    // A copy on the server belongs to the recording before, so the new one must be uploaded again.
    isOnServer_ = false;
    // With recording_ now true this opens the live stream if live is chosen; otherwise it sends
    // the player a stop.
    liveModeChange(isLive_);
}

void MicrophoneStreamingController::onChunk(const QByteArray& chunk) {
    if (!recording_ || !file_) return;
    // The datagram first: live audio waits for nothing.
    if (isLive_ && streamingTo_ && streamingTo_ == selected_)
        if (const KnxDevice* board = selected_->getDevice(); board && board->connectionMode() == ConnectionMode::Local)
            stream_->send(chunk, *board);
    // Gathered in live mode too, so that the announcement can be played or saved afterwards.
    pending_ += chunk;
    if (pending_.size() >= kFileBlockBytes) writePending();
}

void MicrophoneStreamingController::writePending() {
    if (!file_ || pending_.isEmpty()) return;
    // The flag limits the failure to one notice per recording; later blocks are still tried, but
    // the samples of a failed block are not kept.
    if (file_->write(pending_) != pending_.size() && !writeFailed_) {
        writeFailed_ = true;
        qCWarning(lcServices).noquote() << "announcement file not written:" << file_->errorString();
        Q_EMIT failed(AnnouncementFailure::FileNotWritten);
    }
    pending_.resize(0);  // the capacity stays for the next block
}

void MicrophoneStreamingController::startStream() {
    if (!selected_) return;
    // Remembered apart from selected_, so that stopStream reaches the player that was started even
    // if another is selected.
    streamingTo_ = selected_;
    Song live = announcementSong(FileType::wav_stream);
    live.udpPort = kMicrophonePort.get(account_.auth().settings());
    MusicManager::playAudio(*selected_, live, {live});
}

void MicrophoneStreamingController::stopStream() {
    // With no stream running the stop goes to the selected player instead.
    const std::shared_ptr<MusicPlayer> target = streamingTo_ ? streamingTo_ : selected_;
    streamingTo_.reset();
    if (target) target->sendCommand(COMM_AUDIO_STOP_STREAM(target->id, target->on));
}

void MicrophoneStreamingController::liveModeChange(bool on) {
    if (closed_) return;
    // Live needs the board on the local network, where the datagrams go.
    isLive_ = on && selectedIsLocal();
    // Choosing live before recording only sets isLive_; record calls this method again once
    // samples are coming.
    if (isLive_ && recording_)
        startStream();
    else
        stopStream();
    Q_EMIT changed();
}

void MicrophoneStreamingController::stopRecorder() {
    // The order matters: the input stops first, then recording_ falls so that liveModeChange takes
    // its stop branch. Last, the rest of less than one block is written before the file is closed.
    input_->stop();
    const bool was = recording_;
    recording_ = false;
    if (was) liveModeChange(isLive_);
    hasRecording_ = true;
    isSavingToSd_ = false;
    if (file_) {
        writePending();
        file_->flush();
        file_->close();
    }
    recordTimer_.stop();
}

void MicrophoneStreamingController::togglePlayBack() {
    if (closed_) return;
    if (isPlayingBack()) {
        localPlayer_->stop();
    } else if (playerReady_ && hasRecording_ && !recording_ && recordingExists()) {
        // Taken now and tested when playback ends, because the controller may have been closed by
        // then.
        const std::weak_ptr<bool> alive = alive_;
        localPlayer_->play(recordedFilePath(), [this, alive] {
            if (!alive.expired()) Q_EMIT changed();
        });
    }
    Q_EMIT changed();
}

void MicrophoneStreamingController::playBackOnDevice() {
    if (closed_ || !selected_ || !recordingExists() || recording_) return;
    // A local board needs no server: the song names the raw file by its path on this device.
    if (selectedIsLocal()) {
        Song file = announcementSong(FileType::wav_pcm);
        file.path = recordedFilePath();
        MusicManager::playAudio(*selected_, file, {file});
        return;
    }
    if (isOnServer_) return playOnlineWave();
    // Pressing again during the upload starts no second one; the reply starts playback.
    if (isUploadingToServer_) return;
    const QByteArray wave = waveFile();
    if (wave.isEmpty()) {
        Q_EMIT failed(AnnouncementFailure::FileNotWritten);
        return;
    }
    isUploadingToServer_ = true;
    Q_EMIT changed();
    ApiManager api = account_.request(Urls::saveToApiStorage);
    api.parameters = Json{{"building_id", std::to_string(building_->id)},
                          {"folder_name", kAnnouncementServerFolder.toStdString()},
                          {"history_file_count", "1"}};
    const std::weak_ptr<bool> alive = alive_;
    api.uploadFile(QStringLiteral("file"), wave, [this, alive](const QString& reply) {
        if (alive.expired()) return;
        // Cleared whatever the reply says, so a failed upload can be tried again.
        isUploadingToServer_ = false;
        if (reply.compare(QLatin1String("ok"), Qt::CaseInsensitive) == 0) {
            isOnServer_ = true;
            // Reads selected_ at this moment, so a player chosen during the upload is the one that
            // plays.
            playOnlineWave();
        } else {
            Q_EMIT failed(AnnouncementFailure::UploadFailed);
        }
        Q_EMIT changed();
    });
}

void MicrophoneStreamingController::playOnlineWave() {
    if (!isOnServer_ || !selected_) return;
    Song wave(kAnnouncementName, FileType::wav_online);
    wave.serverFolder = kAnnouncementServerFolder;
    MusicManager::playAudio(*selected_, wave, {wave});
}

std::optional<QString> MicrophoneStreamingController::prepareSdSave() {
    if (closed_ || !selected_ || !recordingExists() || recording_) return std::nullopt;
    if (!selected_->getDevice()) {
        Q_EMIT failed(AnnouncementFailure::NoBoard);
        return std::nullopt;
    }
    // Sent ahead of the save, so the folder is asked for before a file is put into it. The board's
    // reply also makes ServiceFileExplorer list the parent folder again.
    selected_->sendCommand(COMM_FTP_NEW_FOLDER(cardFolder()));
    const QDateTime now = Clock::now().toLocalTime();
    // The hour after midnight is written as 24 with the new day's date: 00:05:09 on 3 May 2024
    // gives "2024_05_03_24_05_09".
    const int hour = now.time().hour() == 0 ? 24 : now.time().hour();
    return now.toString(QStringLiteral("yyyy_MM_dd_")) + QStringLiteral("%1").arg(hour, 2, 10, QChar(u'0')) +
           now.toString(QStringLiteral("_mm_ss"));
}

bool MicrophoneStreamingController::uploadFileToSdCard(bool replace, const QString& name) {
    if (closed_ || !selected_ || !isAnnouncementName(name)) return false;
    KnxDevice* board = selected_->getDevice();
    if (!board) {
        Q_EMIT failed(AnnouncementFailure::NoBoard);
        return false;
    }
    const QByteArray wave = waveFile();
    if (wave.isEmpty()) {
        Q_EMIT failed(AnnouncementFailure::FileNotWritten);
        return false;
    }
    const QString path = cardFolder() + name + QStringLiteral(".wav");
    // A board without a transfer list is reported in the same way as a missing board.
    FtpDataList* transfers = transfersOf(*board);
    if (!transfers) {
        Q_EMIT failed(AnnouncementFailure::NoBoard);
        return false;
    }
    const std::weak_ptr<bool> alive = alive_;
    FTP ftp(*transfers, *board);
    const bool started = ftp.send(
        replace, path, wave,
        [this, alive, name](int code) {
            if (alive.expired()) return;
            if (code == 0) {
                sdProgress_ = -1;
            } else if (code == kCardSaysExists || code == kFtpAlreadyExists) {
                // Not treated as a failure: the name goes to the listener, and a second call with
                // replace set can follow. Either of two codes brings it here, the board's own or
                // kFtpAlreadyExists.
                Q_EMIT askReplace(name);
            } else {
                qCInfo(lcServices) << "announcement not saved on the card, code" << code;
                isSavingToSd_ = false;
                Q_EMIT failed(AnnouncementFailure::SaveFailed);
            }
            Q_EMIT changed();
        },
        [this, alive](int percent) {
            if (alive.expired()) return;
            isSavingToSd_ = true;
            sdProgress_ = percent;
            Q_EMIT changed();
        },
        /*crc=*/false);
    // This refusal emits no failed signal; the caller learns of it from the return value alone.
    if (!started) qCInfo(lcServices) << "announcement save not started: the same file is still going to the card";
    return started;
}

void MicrophoneStreamingController::musicPlayerChanged(const std::shared_ptr<MusicPlayer>& player) {
    if (closed_ || !player || player == selected_) return;
    const bool streaming = streamingTo_ != nullptr;
    // Done before selected_ changes, while streamingTo_ still names the old player. The recording
    // itself goes on.
    if (streaming) stopStream();
    selected_ = player;
    // The live switch shows only for a board on the local network.
    if (!selectedIsLocal()) isLive_ = false;
    // A live recording carries on at the new player if its board is local; otherwise isLive_ has
    // just been cleared.
    if (isLive_ && recording_) startStream();
    Q_EMIT changed();
}

void MicrophoneStreamingController::musicPlayerVolumChanged(double position) {
    if (closed_ || !selected_) return;
    selected_->volume.setMasterLog(position);
    selected_->sendSetOptionCommand();
}

void MicrophoneStreamingController::close() {
    if (closed_) return;
    // Set first, so that methods testing it do nothing when called during the closing, and a
    // second close returns at once.
    closed_ = true;
    alive_ = std::make_shared<bool>(true);  // no callback of before reaches the controller
    input_->stop();
    // Calls stopStream directly because liveModeChange returns once closed_ is set, and must come
    // before recording_ and streamingTo_ are cleared.
    if (recording_ && streamingTo_) stopStream();
    recording_ = false;
    recordTimer_.stop();
    localPlayer_->stop();
    stream_->close();
    wakeLock_.reset();
    // Comes after the input and the player have stopped, as both work with this recording; it does
    // not outlive the closing.
    dropRecordingFile();
    recordSeconds_ = -1;
    sdProgress_ = -1;
    isLive_ = isSavingToSd_ = isUploadingToServer_ = isOnServer_ = false;
    streamingTo_.reset();
    Q_EMIT changed();
}

}  // namespace mahal
