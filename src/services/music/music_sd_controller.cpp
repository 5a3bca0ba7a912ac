/*
 * Drives the view of one card folder at a time. The entries and their selected marks live in the
 * player's sdFiles, so they are shared with whoever else uses that player, while the selection
 * mode and the pending cut belong to this object. Folder actions go out as commands, file
 * deletions and moves as small command files written by upload. Sending does not edit the listing
 * here; a completed listing is announced by the player's cardListed, which ends selection mode and
 * emits changed.
 */
#include "services/music/music_sd_controller.h"

#include "comm/ftp/ftp.h"
#include "core/json.h"
#include "core/log/categories.h"
#include "model/items/music_player/music_player.h"
#include "model/knx_device.h"
#include "services/music/music_device_controller.h"
#include "services/music/music_manager.h"

namespace mahal {

namespace {

// Wider than isSelectable, as it also takes plain mp3 entries; folders and wav_stream entries stay
// out.
bool isCardFile(FileType t) {
    return t == FileType::mp3_sd || t == FileType::mp3 || t == FileType::wav_pcm || t == FileType::wav_pcm_sd;
}

// A static list, so entries() can return a reference even when there is no player.
const std::vector<Song>& noEntries() {
    static const std::vector<Song> none;
    return none;
}

}  // namespace

MusicSdController::MusicSdController(std::shared_ptr<MusicPlayer> player, QObject* parent)
    : QObject(parent), player_(std::move(player)) {
    // Connected before the first listing is asked for, so its completion cannot be missed. sdPath
    // is set ahead of the answer too, so the back button is off and a paste has its folder from
    // the start.
    follow();
    if (player_) {
        player_->sdPath = kRoot;
        scanPath(kRoot);
    }
}

MusicSdController::~MusicSdController() = default;

void MusicSdController::follow() {
    // The connection uses this object as its context, so deleting it cuts the link to the former
    // player. As a child of the controller it also goes away with it.
    delete following_;
    following_ = nullptr;
    if (!player_) return;
    following_ = new QObject(this);
    // A listing that completes drops the selection and shows itself.
    connect(player_.get(), &MusicPlayer::cardListed, following_, [this] {
        selectMode_ = false;
        Q_EMIT changed();
    });
}

void MusicSdController::updatePlayer(std::shared_ptr<MusicPlayer> player) {
    if (player != player_) {
        player_ = std::move(player);
        follow();
    }
    // Emitted for the same player too, so a call always lets the views redraw.
    Q_EMIT changed();
}

void MusicSdController::setLibrary(MusicDeviceController* library) {
    if (library_ == library) return;
    // Only the old library's connections to this object are cut. library_ is a QPointer and turns
    // null when the library is destroyed, which is why each use tests it first.
    if (library_) disconnect(library_, nullptr, this, nullptr);
    library_ = library;
    // The paste action follows the library's selection.
    if (library_) connect(library_, &MusicDeviceController::changed, this, &MusicSdController::changed);
    Q_EMIT changed();
}

// The reference leads into the player's own list, so a caller that needs an entry after the list
// changes must copy it.
const std::vector<Song>& MusicSdController::entries() const { return player_ ? player_->sdFiles : noEntries(); }

std::vector<Song>* MusicSdController::files() { return player_ ? &player_->sdFiles : nullptr; }

void MusicSdController::refreshPage() {
    if (player_) scanPath(player_->sdPath);
}

void MusicSdController::scanPath(const QString& path) {
    if (!player_ || path.isEmpty()) return;
    // A command that throws is logged and goes no further; the caller gets no sign of it and the
    // shown listing stays.
    try {
        player_->sendCommand(COMM_FTP_SCAN_PATH(path));
    } catch (const std::exception& e) {
        qCWarning(lcServices) << "card folder" << path << "not listed:" << e.what();
    }
}

bool MusicSdController::backButtonEnable() const { return player_ && player_->sdPath != kRoot; }

void MusicSdController::returnBackPressed() {
    if (player_) scanPath(Song::parentPath(player_->sdListPath));
}

std::vector<Song> MusicSdController::selectedSongs() const {
    std::vector<Song> out;
    for (const Song& s : entries())
        if (s.selected) out.push_back(s);
    return out;
}

int MusicSdController::selectedCount() const {
    int n = 0;
    for (const Song& s : entries()) n += s.selected ? 1 : 0;
    return n;
}

std::vector<Song> MusicSdController::allCurrentSongs() const {
    std::vector<Song> out;
    for (const Song& s : entries())
        if (isCardFile(s.fileType)) out.push_back(s);
    return out;
}

bool MusicSdController::isSelectable(const Song& s) const {
    return s.fileType == FileType::mp3_sd || s.fileType == FileType::wav_pcm || s.fileType == FileType::wav_pcm_sd;
}

bool MusicSdController::canSelectAll() const {
    // One selected entry is enough to withdraw the action, even when others could still be
    // selected.
    if (selectedCount() > 0) return false;
    for (const Song& s : entries())
        if (isSelectable(s)) return true;
    return false;
}

bool MusicSdController::canPaste() const {
    return (library_ && library_->selectedCount() > 0) || !move_.files.isEmpty();
}

void MusicSdController::cut() {
    std::vector<Song>* list = files();
    if (!list) return;
    // Starts from an empty command, so a new cut replaces the former one instead of adding to it.
    // Names are kept apart from their folder: a.mp3 cut in "/1:/Music" gives src "/1:/Music/" and
    // the file "a.mp3".
    move_ = COMM_FTP_MOVE_FILES();
    move_.src = player_->sdPath + u'/';
    for (Song& s : *list)
        if (s.selected) {
            move_.files << s.name;
            s.selected = false;
        }
    selectMode_ = false;
    Q_EMIT changed();
}

void MusicSdController::selectAll() {
    std::vector<Song>* list = files();
    if (!list) return;
    // Marks are only added here, so an entry already selected by other means stays selected.
    for (Song& s : *list)
        if (isSelectable(s)) s.selected = true;
    selectMode_ = true;
    Q_EMIT changed();
}

void MusicSdController::clearSelection() {
    if (std::vector<Song>* list = files())
        for (Song& s : *list) s.selected = false;
    selectMode_ = false;
    Q_EMIT changed();
}

// True means that the transfer was started, not that the board has carried out the command; its
// result comes later and is only logged.
bool MusicSdController::upload(const QString& file, const Command& command) {
    KnxDevice* board = player_ ? player_->getDevice() : nullptr;
    FtpDataList* transfers = board ? transfersOf(*board) : nullptr;
    if (!transfers) {
        qCInfo(lcServices) << file << "not written: the player has no board";
        return false;
    }
    const QByteArray body = QByteArray::fromStdString(dumpCompact(command.toJson()));
    FTP ftp(*transfers, *board);
    // Each deletion or move goes to the same fixed path, where the file of an earlier one may
    // remain, so replacing is on. The callback captures the path by value and not this object, so
    // it may run after the controller is gone.
    const bool started = ftp.send(
        true, file, body,
        [file](int code) {
            if (code != 0) qCInfo(lcServices) << file << "not taken by the board:" << code;
        },
        {}, /*crc=*/true, /*encrypt=*/true);
    if (!started) qCInfo(lcServices) << file << "is still going to the board: not written again";
    return started;
}

void MusicSdController::paste() {
    if (!player_) return;
    const QString destination = player_->sdPath + u'/';
    if (!move_.files.isEmpty() && !move_.src.isEmpty()) {
        // The destination is set on a copy, so a cut that is kept for another paste still has
        // none.
        COMM_FTP_MOVE_FILES move = move_;
        move.dest = destination;
        // The cut is used up only by a move the transfer takes.
        if (upload(kMoveFile, move)) move_ = COMM_FTP_MOVE_FILES();
    }
    // Independent of the move above: one paste can both move cut files and queue songs of the
    // library.
    if (library_ && library_->selectedCount() > 0) library_->queueSelected(destination);
    Q_EMIT changed();
}

// ".." is refused anywhere in the name, so "a..b" fails while "a.b" passes.
bool MusicSdController::validFolderName(const QString& name) {
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(QLatin1String("..")))
        return false;
    // Format characters are invisible, such as a zero-width space, and are refused along with
    // control characters like a line break.
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) return false;
    return true;
}

bool MusicSdController::newFolder(const QString& name) {
    if (!player_ || !validFolderName(name)) return false;
    try {
        // With "/1:/Music" listed and the name "Rock", the path sent is "/1:/Music/Rock/". A true
        // result says only that the command was sent without an exception.
        player_->sendCommand(COMM_FTP_NEW_FOLDER(player_->sdListPath + u'/' + name + u'/'));
    } catch (const std::exception& e) {
        qCWarning(lcServices) << "card folder not made:" << e.what();
        return false;
    }
    return true;
}

bool MusicSdController::renameFolder(const Song& folder, const QString& name) {
    if (!player_ || !validFolderName(name)) return false;
    const QString parent = Song::parentPath(folder.path);
    try {
        // The board gets the parent folder with its slash, then the old and the new full path. For
        // the parent "/1:/Music", Old renamed to New gives "/1:/Music/", "/1:/Music/Old" and
        // "/1:/Music/New".
        player_->sendCommand(COMM_FTP_RENAME(parent + u'/', parent + u'/' + folder.name, parent + u'/' + name));
    } catch (const std::exception& e) {
        qCWarning(lcServices) << "card folder not renamed:" << e.what();
        return false;
    }
    return true;
}

void MusicSdController::deleteFolder(const Song& folder) {
    if (!player_) return;
    try {
        player_->sendCommand(COMM_FTP_DELETE_FOLDER(folder.path, folder.path));
    } catch (const std::exception& e) {
        qCWarning(lcServices) << "card folder not deleted:" << e.what();
    }
}

void MusicSdController::deleteSelected() {
    if (!player_) return;
    QStringList names;
    for (const Song& s : entries())
        if (s.selected) names << s.name;
    // Without a selection no command file is written.
    if (names.isEmpty()) return;
    upload(kDeleteFile, COMM_FTP_DELETE_FILES(player_->sdListPath + u'/', names));
}

void MusicSdController::press(int index) {
    std::vector<Song>* list = files();
    // The index comes from a view and the list may have changed since it was drawn, so it is
    // checked against the present size.
    if (!list || index < 0 || index >= int(list->size())) return;
    Song& entry = (*list)[std::size_t(index)];
    if (entry.fileType == FileType::folder_sd) {
        if (!selectMode_) scanPath(entry.path);
        return;
    }
    // wav_stream entries can be tapped, and flipped in selection mode, though selectAll passes
    // over them.
    const bool file = isSelectable(entry) || entry.fileType == FileType::wav_stream;
    if (!file) return;
    if (selectMode_) {
        entry.selected = !entry.selected;
        if (selectedCount() == 0) selectMode_ = false;
        Q_EMIT changed();
        return;
    }
    // A copy, because entry refers into the player's list and must not be relied on if playing
    // changes that list.
    const Song chosen = entry;
    MusicManager::playAudio(*player_, chosen, allCurrentSongs());
}

bool MusicSdController::longPress(int index) {
    std::vector<Song>* list = files();
    if (!list || index < 0 || index >= int(list->size())) return false;
    Song& entry = (*list)[std::size_t(index)];
    if (entry.fileType == FileType::folder_sd) return true;
    // Only mp3_sd entries start a selection by long press; once the mode is on, WAV files can be
    // added by a tap.
    if (entry.fileType != FileType::mp3_sd) return false;
    entry.selected = true;
    selectMode_ = true;
    Q_EMIT changed();
    // False even though the entry was selected: the result only tells whether it is a folder.
    return false;
}

}  // namespace mahal
