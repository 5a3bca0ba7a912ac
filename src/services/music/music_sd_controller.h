#pragma once
// The SD card of a music player's board as a small file manager: one folder
// listed at a time (the board's listing replies fill the player's sdFiles;
// services/managers/service_file_explorer.h), opened, left for its parent,
// folders made, renamed and deleted by board commands, files deleted or
// moved by writing "/deleteFiles" or "/moveFiles" to the board (the JSON of
// the command, replace, CRC and encipherment on), card files played, and
// the selected songs of this computer's library queued for the shown folder.
//
//     MusicSdController sd(player, &library);  // lists "/1:"
//     sd.press(2);                             // opens a folder, plays a file
//
// Selection: a long press on an MP3 file or Select all (MP3 and WAV files,
// never a folder); a listing that completes drops it. A cut lives across
// folders until it is pasted; a move the board's transfer does not take
// (the same file still going) keeps the cut for the next paste.
//
// Folder names become card paths: the empty name, "/", "\\", ".." and
// control characters are refused and nothing is sent.
#include "model/music/song.h"
#include "services/music/music_device_controller.h"
#include "protocol/commands/ftp/file_system_commands.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

namespace mahal {

class MusicPlayer;

class MusicSdController : public QObject {
    Q_OBJECT
public:
    static inline const QString kRoot = QStringLiteral("/1:");
    static inline const QString kDeleteFile = QStringLiteral("/deleteFiles");
    static inline const QString kMoveFile = QStringLiteral("/moveFiles");

    // Starts at the card's root: sdPath "/1:" and its listing asked.
    explicit MusicSdController(std::shared_ptr<MusicPlayer> player, QObject* parent = nullptr);
    ~MusicSdController() override;

    // Shows that player's last listing; nothing is asked.
    void updatePlayer(std::shared_ptr<MusicPlayer> player);
    // The local library whose selected songs a paste queues (none: from
    // the scenario editor, where only cuts are pasted).
    void setLibrary(MusicDeviceController* library);
    MusicDeviceController* library() const { return library_; }

    const std::shared_ptr<MusicPlayer>& player() const { return player_; }
    const std::vector<Song>& entries() const;
    bool selectMode() const { return selectMode_; }
    const COMM_FTP_MOVE_FILES& moveCommand() const { return move_; }

    void refreshPage();
    void scanPath(const QString& path);
    bool backButtonEnable() const;
    void returnBackPressed();

    std::vector<Song> selectedSongs() const;
    int selectedCount() const;
    // Every file of the listing (no folder), in order: the play list.
    std::vector<Song> allCurrentSongs() const;

    // Which bar actions show, in their order: refresh always, then these.
    bool canCut() const { return selectedCount() > 0; }
    bool canSelectAll() const;
    bool canPaste() const;
    bool canNewFolder() const { return selectedCount() == 0; }
    bool canDelete() const { return selectedCount() > 0; }

    void cut();
    void selectAll();
    // Moves the cut files here, and queues the library's selected songs
    // for this folder.
    void paste();
    void clearSelection();
    // False for a refused name (nothing sent).
    bool newFolder(const QString& name);
    bool renameFolder(const Song& folder, const QString& name);
    void deleteFolder(const Song& folder);
    // "/deleteFiles" with the selected entries' names; the selection stays.
    void deleteSelected();

    // A tap: a folder opens (not in selection mode); a file plays, or in
    // selection mode flips.
    void press(int index);
    // A long press on an MP3 file selects it; true when the entry is a
    // folder (its rename and delete are the view's to offer).
    bool longPress(int index);

    static bool validFolderName(const QString& name);

Q_SIGNALS:
    void changed();

private:
    void follow();
    bool isSelectable(const Song& s) const;
    bool upload(const QString& file, const Command& command);
    std::vector<Song>* files();

    std::shared_ptr<MusicPlayer> player_;
    QPointer<MusicDeviceController> library_;
    QObject* following_ = nullptr;
    bool selectMode_ = false;
    COMM_FTP_MOVE_FILES move_;
};

}  // namespace mahal
