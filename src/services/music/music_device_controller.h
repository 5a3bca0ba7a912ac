#pragma once
// The songs of this computer for a music player ("My Storage"): the watched
// folders (stored under "deviceFolders" as a JSON list of paths; until the
// user picks, the user's music folder and "Music" in the downloads folder,
// not stored), the MP3 files found in them with their ID3 tags, the
// selection, and the queue of songs going to the player's SD card.
//
// A scan lists every watched folder and its sub-folders for files whose
// name ends in ".mp3" (lower case), skips empty files and anything that is
// not a file, and reads each file's tags (only the tags, within the limits
// of song.h, never the whole file), one file after another, on a
// thread of its own, so the window never waits on the disk. The songs
// reach the list in order, in batches taken on the event loop, so a long
// scan shows songs as they come and the views follow in a few steps. A new
// scan ends the one before it: the old one's songs are dropped.
//
// The upload queue sends one song at a time to the player's board with the
// file transfer (no replace, no checksum). Each entry ends by its result:
// done; the board saying the file exists, which asks (askReplace) and sends
// again with replace when the user agrees; any other failure, or the
// transfer's time-out, marks the entry failed with its reason and the queue
// moves on. A song whose file cannot be read is marked failed and nothing
// is sent; one whose target path is still going to that board waits for
// that transfer. "Stop all" empties the waiting entries and cancels the
// running transfer.
#include "model/music/song.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mahal {

class MusicPlayer;

struct DeviceArtist {
    QString name;
    MusicPicture image;
};

struct UploadQueueSong {
    enum class State { Waiting, Running, Done, Failed };
    QString targetFolder;  // the card folder, ending in "/"
    Song song;
    std::int64_t uploadProgress = -1;  // -1 until the board has taken its first percent
    State state = State::Waiting;
    // Why it failed: a transfer's result (comm/ftp/ftp.h, or the board's
    // own code) or one of the queue's below.
    int failure = 0;
    static constexpr int kNoBoard = -100, kUnreadable = -101, kNotStarted = -102, kExists = 13;
};

class MusicDeviceController : public QObject {
    Q_OBJECT
public:
    // A batch: kScanBatch songs, or fewer once kScanSliceMs have gone since
    // the last one. The scan reads at most one batch ahead of the list.
    static constexpr int kScanBatch = 256;
    static constexpr qint64 kScanSliceMs = 40;

    // Loads the folders and scans them (the scan goes on in the background).
    explicit MusicDeviceController(std::shared_ptr<MusicPlayer> player, QObject* parent = nullptr);
    ~MusicDeviceController() override;

    // The defaults: the user's music folder, and "Music" in the downloads
    // folder.
    static QStringList defaultFolders();

    const QStringList& folders() const { return folders_; }
    const std::vector<Song>& songs() const { return songs_; }
    const std::vector<Song>& playSongs() const { return playSongs_; }
    const std::vector<UploadQueueSong>& uploadQueue() const { return queue_; }
    const std::shared_ptr<MusicPlayer>& player() const { return player_; }
    bool selectMode() const { return selectMode_; }
    bool uploading() const { return uploading_; }
    bool scanning() const { return scan_ != nullptr; }
    int selectedCount() const;

    void updatePlayer(std::shared_ptr<MusicPlayer> player);

    // The folders: a chosen one appended, the defaults, one removed; each
    // stores the list and scans again.
    void addFolder(const QString& folder);
    void useDefaultFolders();
    void deleteFolder(int index);
    // Scans the watched folders again (the one running ends).
    void getAllMusics();

    // The artists of the found songs: the first song of each artist name,
    // in song order; songs without an artist are left out.
    std::vector<DeviceArtist> artists() const;

    // A press: in selection mode flips the song (selection mode ends with
    // the last one); else plays from the pressed song to the end (the one
    // song when there is only one).
    void pressSong(int index);
    // A long press selects the song and starts selection mode.
    void longPressSong(int index);
    void selectAll();
    void clearSelection();
    // Plays the selected songs in list order, from the first.
    void playSelected();

    // Queues the selected songs for the card folder (deselecting them) and
    // starts the queue unless it runs.
    void queueSelected(const QString& cardFolder);
    void queueSongs(const QString& cardFolder, const std::vector<Song>& songs);
    // Takes an entry out: one waiting or ended, or the running one before
    // the board has taken any of it (its transfer is cancelled).
    void removeWaiting(int index);
    // Empties the waiting entries and cancels the running transfer.
    void stopAll();
    // Removes the entries that ended (done or failed) from the list.
    void clearEnded();

    // Asked when the board says the file exists; answer(true) sends it
    // again with replace. Unset: the entry is marked failed.
    std::function<void(const UploadQueueSong& entry, std::function<void(bool replace)> answer)> askReplace;

Q_SIGNALS:
    void changed();  // folders, songs, selection, queue or uploading changed

private:
    struct Scan;
    void loadFolders();
    void storeFolders();
    void takeScanned(const std::shared_ptr<Scan>& scan);
    void endScan();
    void startUploading();
    void uploadHead(bool replace);
    void endHead(UploadQueueSong::State state, int failure);
    int runningIndex() const;

    std::shared_ptr<MusicPlayer> player_;
    QStringList folders_;
    std::vector<Song> songs_;
    std::vector<Song> playSongs_;
    std::vector<UploadQueueSong> queue_;
    bool selectMode_ = false;
    bool uploading_ = false;
    std::shared_ptr<Scan> scan_;
    int generation_ = 0;
    int head_ = 0;  // counts the entries set running
    QString runningKey_;  // the running transfer's target path
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace mahal
