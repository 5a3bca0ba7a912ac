/*
 * Finds the mp3 files in the watched folders, keeps them as a selectable list, plays them on the
 * selected player and sends chosen ones to its board's card. A worker thread reads the tags and
 * passes songs in batches to the event loop, which alone touches the song list. Copies of the
 * chosen songs go into an upload queue that startUploading, uploadHead and endHead work through
 * one entry after another. Callbacks that may come late check that the controller still lives and,
 * for uploads, that their entry is still the current head.
 */
#include "services/music/music_device_controller.h"

#include "comm/ftp/ftp.h"
#include "core/json.h"
#include "core/log/categories.h"
#include "core/storage_manager.h"
#include "model/items/music_player/music_player.h"
#include "model/knx_device.h"
#include "model/session.h"
#include "services/music/music_manager.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <set>

namespace mahal {

namespace {

// Session store key of the watched folders, kept as a JSON array of path strings.
const QString kFoldersKey = QStringLiteral("deviceFolders");
// The code a board's failed write carries when the file is there already.
constexpr int kBoardSaysExists = UploadQueueSong::kExists;

// A name whose last dot-separated part is "mp3", in lower case as this
// computer's files are matched.
bool isSongFile(const QString& path) { return path.endsWith(QLatin1String(".mp3"), Qt::CaseSensitive); }

QString fileNameOf(const QString& path) { return QFileInfo(path).fileName(); }

// Text for the log line in endHead. The two "exists" codes, one from the transfer layer and one
// from the board, share a text; they must stay different numbers or the switch does not compile.
QString failureText(int code) {
    switch (code) {
    case UploadQueueSong::kNoBoard: return QStringLiteral("no board");
    case UploadQueueSong::kUnreadable: return QStringLiteral("the file cannot be read");
    case UploadQueueSong::kNotStarted: return QStringLiteral("not started");
    case kFtpTimedOut: return QStringLiteral("timed out");
    case kFtpCancelledByBoard: return QStringLiteral("cancelled by the board");
    case kFtpCancelled: return QStringLiteral("cancelled");
    case kFtpAlreadyExists:
    case kBoardSaysExists: return QStringLiteral("exists");
    default: return QStringLiteral("failed (%1)").arg(code);
    }
}

}  // namespace

// One scan: its thread lists and reads the files and hands the songs over
// in batches; the controller takes each batch on the event loop. The
// thread waits with a finished batch until the one before it was taken, so
// it never runs more than a batch ahead of the list.
struct MusicDeviceController::Scan {
    // The controller's generation_ when the scan began; takeScanned compares the two.
    int generation = 0;
    QStringList folders;
    Id3Limits limits;  // read from the settings on the event loop
    std::thread thread;
    // Guards handed, waiting, finished and cancelled, which both threads use. The folders and
    // limits need no lock because they are set before the thread starts and not changed
    // afterwards.
    std::mutex mutex;
    // Signalled when a batch was taken and when the scan is cancelled; hand waits on it for
    // either.
    std::condition_variable taken;
    std::vector<Song> handed;  // given over, not taken yet
    bool waiting = false;      // a take is posted for `handed`
    // Set together with the last batch, so the take that collects it knows to join the thread.
    bool finished = false;
    bool cancelled = false;

    // The thread's work. `post` asks the event loop to take what is handed.
    void run(const std::function<void()>& post);
    // Gives the batch over once the one before is taken; false when
    // cancelled.
    bool hand(std::vector<Song>& batch, bool last, const std::function<void()>& post);
    // Runs on the event loop and blocks until the thread has returned. The flag is set under the
    // mutex so that a thread about to wait in hand cannot miss it; without the notify, a thread
    // already waiting there would sleep on and the join would hang.
    void cancel() {
        {
            const std::lock_guard lock(mutex);
            cancelled = true;
        }
        taken.notify_all();
        if (thread.joinable()) thread.join();
    }
};

// On success the batch comes back empty and can be filled again. On false it is left as it was,
// and the caller should return.
bool MusicDeviceController::Scan::hand(std::vector<Song>& batch, bool last, const std::function<void()>& post) {
    std::unique_lock lock(mutex);
    taken.wait(lock, [this] { return cancelled || !waiting; });
    if (cancelled) return false;
    handed = std::move(batch);
    batch.clear();
    finished = last;
    waiting = true;
    // Unlocked before posting, so the event loop can lock the mutex for the take at once.
    lock.unlock();
    post();
    return true;
}

void MusicDeviceController::Scan::run(const std::function<void()>& post) {
    using Steady = std::chrono::steady_clock;
    std::vector<Song> batch;
    auto since = Steady::now();
    // Asked once per directory entry, so a cancel waits at most for the file being read, not for
    // the rest of the tree.
    const auto stopped = [this] {
        const std::lock_guard lock(mutex);
        return cancelled;
    };
    for (const QString& folder : folders) {
        if (!QFileInfo(folder).isDir()) continue;  // gone or never there: no songs from it
        // Symbolic links to directories are not followed, as the flag for that is not given; this
        // also keeps a link to a parent folder from looping. Hidden files are included.
        QDirIterator files(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            if (stopped()) return;
            const QString path = files.next();
            if (!isSongFile(path)) continue;
            const QFileInfo info = files.fileInfo();
            // One open: the length is the opened file's, and only its tags
            // are read from it, never the whole file.
            QFile file(path);
            // The name test lets a directory called "x.mp3" through; isFile drops it here.
            if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
                qCInfo(lcServices) << "scan: not a file that can be read, skipped:" << info.fileName();
                continue;
            }
            const qint64 size = file.size();
            if (size <= 0) continue;
            Song song(info.fileName(), FileType::mp3);
            song.path = path;
            song.size = size;
            song.withTagParse(file, limits);
            batch.push_back(std::move(song));
            // A batch goes over when it is full or when its time slice is up, so a slow disk still
            // shows songs steadily. The time is checked just after a song was added, so a stretch
            // without songs hands nothing over.
            if (int(batch.size()) >= kScanBatch || Steady::now() - since >= std::chrono::milliseconds(kScanSliceMs)) {
                if (!hand(batch, false, post)) return;
                // Restarted after hand, which may have waited for the event loop; that wait does
                // not count towards the next slice.
                since = Steady::now();
            }
        }
    }
    // Sent even when the batch is empty: it carries the finished mark, without which the
    // controller would keep the scan and its thread after the last song.
    hand(batch, true, post);
}

MusicDeviceController::MusicDeviceController(std::shared_ptr<MusicPlayer> player, QObject* parent)
    : QObject(parent), player_(std::move(player)) {
    loadFolders();
    getAllMusics();
}

// The thread works on a plain pointer to the scan, so it must be joined before the members are
// destroyed.
MusicDeviceController::~MusicDeviceController() {
    *alive_ = false;
    endScan();
}

// Does nothing without a scan. A take already posted by the ended scan holds a weak pointer to it
// and finds nothing to take.
void MusicDeviceController::endScan() {
    if (!scan_) return;
    scan_->cancel();
    scan_.reset();
}

// These folders need not exist: the scan passes over a path that is not a directory.
QStringList MusicDeviceController::defaultFolders() {
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return {music, QDir(downloads).filePath(QStringLiteral("Music"))};
}

// An empty stored text gives the defaults, but a stored "[]" gives no folders at all, so a user
// who removed the last folder does not get the defaults back. Array elements that are not strings
// are left out.
void MusicDeviceController::loadFolders() {
    folders_.clear();
    const QString stored = SessionStore(player_ ? player_->session : nullptr).readString(kFoldersKey);
    if (stored.isEmpty()) {
        folders_ = defaultFolders();
    } else if (const std::optional<Json> list = parseJson(stored); list && list->is_array()) {
        for (const Json& f : *list)
            if (f.is_string()) folders_ << QString::fromStdString(f.get<std::string>());
    } else {
        qCWarning(lcServices) << "the watched folders are not a list; the defaults are shown";
        folders_ = defaultFolders();
    }
    Q_EMIT changed();
}

// A failed write is logged and nothing more: the changed list stays in use in memory.
void MusicDeviceController::storeFolders() {
    Json list = Json::array();
    for (const QString& f : folders_) list.push_back(f.toStdString());
    if (!SessionStore(player_ ? player_->session : nullptr).writeString(kFoldersKey, QString::fromStdString(dumpCompact(list))))
        qCWarning(lcServices) << "the watched folders were not stored";
}

// Later playing, storing and uploading go to the new player. The folders, the songs found and the
// queue stay as they are, with no new scan.
void MusicDeviceController::updatePlayer(std::shared_ptr<MusicPlayer> player) {
    player_ = std::move(player);
    Q_EMIT changed();
}

void MusicDeviceController::addFolder(const QString& folder) {
    if (folder.isEmpty()) return;  // the picker was cancelled
    folders_ << folder;
    storeFolders();
    getAllMusics();
}

void MusicDeviceController::useDefaultFolders() {
    folders_ = defaultFolders();
    storeFolders();
    getAllMusics();
}

void MusicDeviceController::deleteFolder(int index) {
    if (index < 0 || index >= folders_.size()) return;
    folders_.removeAt(index);
    storeFolders();
    getAllMusics();
}

// Starts the list over: the old thread is joined first, then the songs are cleared and a new scan
// fills them batch by batch. It returns before any song is there; changed() tells of each batch.
void MusicDeviceController::getAllMusics() {
    endScan();
    songs_.clear();
    auto scan = std::make_shared<Scan>();
    scan->generation = ++generation_;
    scan->folders = folders_;
    scan->limits = Id3Limits::of(player_ ? player_->session : nullptr);
    scan_ = scan;
    Q_EMIT changed();
    // The take runs on the event loop of the application, which outlives
    // this controller; it reaches the controller only while it lives and
    // the scan is still its own.
    const std::weak_ptr<bool> alive = alive_;
    // Weak, because a posted call may outlive the scan. A strong pointer held by the thread's own
    // function could also make the thread the last owner, destroying its std::thread while still
    // joinable, which ends the program.
    const std::weak_ptr<Scan> weak = scan;
    const auto post = [this, alive, weak] {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;
        QMetaObject::invokeMethod(
            app,
            [this, alive, weak] {
                if (alive.expired()) return;
                if (const std::shared_ptr<Scan> s = weak.lock()) takeScanned(s);
            },
            Qt::QueuedConnection);
    };
    // A plain pointer is enough: endScan and takeScanned both join the thread before they let go
    // of the scan.
    Scan* raw = scan.get();
    scan->thread = std::thread([raw, post] { raw->run(post); });
}

// Runs on the event loop. Clearing waiting under the lock and then notifying lets the thread hand
// over its next batch; the songs are appended after that, without holding it up.
void MusicDeviceController::takeScanned(const std::shared_ptr<Scan>& scan) {
    if (scan != scan_ || scan->generation != generation_) return;  // a newer scan took over
    std::vector<Song> batch;
    bool last = false;
    {
        const std::lock_guard lock(scan->mutex);
        batch = std::move(scan->handed);
        scan->handed.clear();
        last = scan->finished;
        scan->waiting = false;
    }
    scan->taken.notify_all();
    songs_.insert(songs_.end(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
    if (last) {
        // Returns quickly, since handing over the last batch is the thread's final work. The
        // caller's own pointer keeps the scan alive past the reset.
        scan->thread.join();
        scan_.reset();
    }
    Q_EMIT changed();
}

// One entry for each artist, in order of first appearance and with the picture of that first song:
// songs by A, B, A give A and B. Songs without an artist are left out.
std::vector<DeviceArtist> MusicDeviceController::artists() const {
    std::vector<DeviceArtist> out;
    std::set<QString> seen;
    for (const Song& s : songs_) {
        if (s.artist.isEmpty() || !seen.insert(s.artist).second) continue;
        out.push_back({s.artist, s.getImage()});
    }
    return out;
}

int MusicDeviceController::selectedCount() const {
    int n = 0;
    for (const Song& s : songs_) n += s.selected ? 1 : 0;
    return n;
}

// In select mode a press toggles the song, and unselecting the last one leaves the mode. Otherwise
// it plays the song with those after it as the play list: index 3 of five songs gives songs 3 and
// 4.
void MusicDeviceController::pressSong(int index) {
    if (index < 0 || index >= int(songs_.size())) return;
    if (selectMode_) {
        songs_[std::size_t(index)].selected = !songs_[std::size_t(index)].selected;
        if (selectedCount() == 0) selectMode_ = false;
        Q_EMIT changed();
        return;
    }
    playSongs_.assign(songs_.begin() + (songs_.size() == 1 ? 0 : index), songs_.end());
    if (player_) MusicManager::playAudio(*player_, songs_[std::size_t(index)], playSongs_);
    Q_EMIT changed();
}

void MusicDeviceController::longPressSong(int index) {
    if (index < 0 || index >= int(songs_.size())) return;
    songs_[std::size_t(index)].selected = true;
    selectMode_ = true;
    Q_EMIT changed();
}

void MusicDeviceController::selectAll() {
    selectMode_ = true;
    for (Song& s : songs_) s.selected = true;
    Q_EMIT changed();
}

void MusicDeviceController::clearSelection() {
    selectMode_ = false;
    for (Song& s : songs_) s.selected = false;
    Q_EMIT changed();
}

// Plays the selected songs in list order, starting with the first. The selection and select mode
// stay on.
void MusicDeviceController::playSelected() {
    playSongs_.clear();
    for (const Song& s : songs_)
        if (s.selected) playSongs_.push_back(s);
    if (playSongs_.empty()) return;
    if (player_) MusicManager::playAudio(*player_, playSongs_.front(), playSongs_);
    Q_EMIT changed();
}

// ------------------------------------------------------------------ uploads

void MusicDeviceController::queueSelected(const QString& cardFolder) {
    std::vector<Song> chosen;
    for (Song& s : songs_)
        if (s.selected) {
            s.selected = false;
            chosen.push_back(s);
        }
    // The loop has just unselected each chosen song, so select mode ends here.
    if (selectedCount() == 0) selectMode_ = false;
    queueSongs(cardFolder, chosen);
}

void MusicDeviceController::queueSongs(const QString& cardFolder, const std::vector<Song>& songs) {
    // The file name is appended directly later, so the folder must end in a slash: "/1:/Liriva"
    // becomes "/1:/Liriva/".
    const QString folder = cardFolder.endsWith(u'/') ? cardFolder : cardFolder + u'/';
    for (const Song& s : songs) {
        UploadQueueSong entry;
        entry.targetFolder = folder;
        // A copy, so a new scan that clears songs_ does not disturb the queue.
        entry.song = s;
        entry.song.selected = false;
        queue_.push_back(std::move(entry));
    }
    Q_EMIT changed();
    // While an upload runs the new entries just wait; endHead leads back to startUploading, which
    // finds them.
    if (!uploading_) startUploading();
}

// Index of the running entry, or -1. Callers look it up afresh in each callback, since entries can
// be removed or moved in between.
int MusicDeviceController::runningIndex() const {
    for (int i = 0; i < int(queue_.size()); ++i)
        if (queue_[std::size_t(i)].state == UploadQueueSong::State::Running) return i;
    return -1;
}

void MusicDeviceController::removeWaiting(int index) {
    if (index < 0 || index >= int(queue_.size())) return;
    const bool running = queue_[std::size_t(index)].state == UploadQueueSong::State::Running;
    // The running entry is taken out only before the board has any of it.
    if (running && queue_[std::size_t(index)].uploadProgress >= 0) return;
    queue_.erase(queue_.begin() + index);
    Q_EMIT changed();
    if (!running) return;
    // Its transfer ends without it (its done call finds no running entry
    // and moves the queue on); a head still waiting for its path goes on.
    const QString key = runningKey_;
    // The entry is already erased and the key cleared before the transfer is failed below, so its
    // done call finds nothing to mark as failed.
    runningKey_.clear();
    FtpDataPtr transfer;
    FtpDataList* transfers = nullptr;
    if (KnxDevice* board = player_ ? player_->getDevice() : nullptr)
        if ((transfers = transfersOf(*board)))
            for (const auto& d : transfers->items())
                if (d->uid == board->uid && d->path == key) transfer = d;
    if (transfer) {
        transfers->fail(*transfer, kFtpCancelled, true);
        return;
    }
    const std::weak_ptr<bool> alive = alive_;
    QTimer::singleShot(0, this, [this, alive] {
        if (!alive.expired()) startUploading();
    });
}

void MusicDeviceController::clearEnded() {
    std::erase_if(queue_, [](const UploadQueueSong& e) {
        return e.state == UploadQueueSong::State::Done || e.state == UploadQueueSong::State::Failed;
    });
    Q_EMIT changed();
}

void MusicDeviceController::stopAll() {
    // Waiting entries go first: the done call of the cancelled transfer leads to startUploading,
    // which must find nothing more to send.
    std::erase_if(queue_, [](const UploadQueueSong& e) { return e.state == UploadQueueSong::State::Waiting; });
    const int running = runningIndex();
    if (running >= 0 && player_) {
        if (KnxDevice* board = player_->getDevice())
            if (FtpDataList* transfers = transfersOf(*board))
                for (const auto& d : std::vector<FtpDataPtr>(transfers->items()))
                    if (d->uid == board->uid && d->path == runningKey_)
                        transfers->fail(*d, kFtpCancelled, true);  // its done call ends the entry
    }
    if (runningIndex() < 0) uploading_ = false;
    Q_EMIT changed();
}

// Picks the first waiting entry and makes it the running head, or marks the queue idle when none
// is left. Called again after each ended entry, it is the loop of the queue.
void MusicDeviceController::startUploading() {
    int next = -1;
    for (int i = 0; i < int(queue_.size()); ++i)
        if (queue_[std::size_t(i)].state == UploadQueueSong::State::Waiting) {
            next = i;
            break;
        }
    if (next < 0) {
        uploading_ = false;
        Q_EMIT changed();
        return;
    }
    uploading_ = true;
    // The next waiting entry goes first: done and failed ones stay listed
    // above it until cleared.
    if (next != 0) std::rotate(queue_.begin(), queue_.begin() + next, queue_.begin() + next + 1);
    // With failed, failed, A, B in the queue and A, B waiting, next is 2 and the rotation gives A,
    // failed, failed, B: the entry to run is in front and the others keep their order.
    queue_.front().state = UploadQueueSong::State::Running;
    // A new number for each head makes callbacks still held for an earlier one fail their check in
    // uploadHead.
    ++head_;
    Q_EMIT changed();
    uploadHead(false);
}

// Sends the running entry to the board. It is entered again for the same entry when the path was
// busy or the user agreed to replace the file; replace is passed on to the transfer.
void MusicDeviceController::uploadHead(bool replace) {
    const int at = runningIndex();
    if (at < 0) return;
    UploadQueueSong& entry = queue_[std::size_t(at)];
    KnxDevice* board = player_ ? player_->getDevice() : nullptr;
    FtpDataList* transfers = board ? transfersOf(*board) : nullptr;
    if (!transfers) return endHead(UploadQueueSong::State::Failed, UploadQueueSong::kNoBoard);
    // The whole file is held in memory for the transfer, and read again on each new try. An empty
    // result counts as unreadable.
    const QByteArray bytes = entry.song.getData();
    if (bytes.isEmpty()) return endHead(UploadQueueSong::State::Failed, UploadQueueSong::kUnreadable);
    const QString path = entry.targetFolder + fileNameOf(entry.song.path);
    const std::weak_ptr<bool> alive = alive_;
    // Callbacks of an entry no longer running (taken out) are dropped.
    const int head = head_;
    // True while the controller lives and no later entry has become the head. Each callback asks
    // this before touching a member.
    auto current = [this, alive, head] { return !alive.expired() && head == head_; };
    if (transfers->hasTransfer(path, *board)) {
        // The same file is still going to that board: try again once it is through.
        QTimer::singleShot(int(kFtpRetryMs), this, [this, current, replace] {
            if (current()) uploadHead(replace);
        });
        return;
    }
    // removeWaiting and stopAll find the transfer to cancel by this path.
    runningKey_ = path;
    FTP ftp(*transfers, *board);
    const bool started = ftp.send(
        replace, path, bytes,
        [this, current](int code) {
            if (!current()) return;
            if (code == 0) return endHead(UploadQueueSong::State::Done, 0);
            // The entry stays running while the question is open, so the queue stands still until
            // it is answered. Without an askReplace handler an existing file ends the entry as
            // failed.
            if ((code == kFtpAlreadyExists || code == kBoardSaysExists) && askReplace) {
                const int at = runningIndex();
                if (at < 0) return;
                askReplace(queue_[std::size_t(at)], [this, current](bool again) {
                    if (!current()) return;
                    if (again)
                        uploadHead(true);
                    else
                        endHead(UploadQueueSong::State::Failed, kBoardSaysExists);
                });
                return;
            }
            // The transfer layer's "exists" code is turned into the board's, so a failed entry
            // carries one code for both.
            endHead(UploadQueueSong::State::Failed, code == kFtpAlreadyExists ? kBoardSaysExists : code);
        },
        [this, current](int percent) {
            if (!current()) return;
            const int at = runningIndex();
            if (at < 0) return;
            queue_[std::size_t(at)].uploadProgress = percent;
            Q_EMIT changed();
        },
        /*crc=*/false);
    if (!started) endHead(UploadQueueSong::State::Failed, UploadQueueSong::kNotStarted);
}

// Ends the running entry: a finished one leaves the queue, a failed one stays listed with its code
// until clearEnded. With no running entry, because removeWaiting took it out, it still moves the
// queue on.
void MusicDeviceController::endHead(UploadQueueSong::State state, int failure) {
    const int at = runningIndex();
    runningKey_.clear();
    if (at >= 0) {
        UploadQueueSong& entry = queue_[std::size_t(at)];
        if (state == UploadQueueSong::State::Done) {
            queue_.erase(queue_.begin() + at);
        } else {
            entry.state = state;
            entry.failure = failure;
            qCInfo(lcServices) << "song upload of" << entry.song.name << "failed:" << failureText(failure);
        }
    }
    Q_EMIT changed();
    const std::weak_ptr<bool> alive = alive_;
    // Posted rather than called, so the transfer's callback returns first and a row of entries
    // failing at once, as with no board, does not nest calls ever deeper.
    QTimer::singleShot(0, this, [this, alive] {
        if (!alive.expired()) startUploading();
    });
}

}  // namespace mahal
