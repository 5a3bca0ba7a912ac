#pragma once
// The playlist dialogs of the online library:
//
// - MusicPlaylistDialog: one playlist (or, for id 0, the user's favourite
//   songs) with its songs page by page, the Follow button (not for the
//   favourites; its mark is only ever the server's "following"), and the
//   play bar. A long press on a song of the user's own playlist opens a
//   one-entry menu at the press ("Delete": the song is taken out and the
//   list loaded again, whatever the server answered); on anyone else's, the
//   song's playlists dialog.
// - MusicSongPlaylistsDialog: the user's playlists (the first 24) for one
//   song, each with a button that adds the song or takes it out; the marks
//   are those of the list the server gives after each change.
//
//     openMusicPlaylistDialog(ctx, building, playlist, owner);
//     openDialog<MusicSongPlaylistsDialog>(owner, ctx, song);
#include "model/music/song.h"
#include "ui/music/library_dialogs.h"

#include <QList>
#include <QPointer>

#include <QMenu>
class QPushButton;

namespace mahal {

class BusyIndicator;

class MusicPlaylistDialog : public MusicLibraryDialog {
    Q_OBJECT
public:
    MusicPlaylistDialog(ShellContext& ctx, Building& building, Playlist playlist);

    const Playlist& playlist() const { return playlist_; }
    bool isFavorites() const { return playlist_.id == 0; }
    bool isFollowLoading() const { return followLoading_; }
    // Whether the logged-in user owns the playlist.
    bool isOwn() const;
    MusicFollowingButtonWidget* followButton() const { return follow_; }
    // The song menu while it is open.
    QMenu* songMenu() const { return menu_; }
    bool isRemoving() const { return removing_; }
    // The follow request; the mark is the server's answer.
    void playlistFollowChange();

protected:
    void requestSongs(SongQuery query, std::function<void(std::vector<Song>)> done) override;
    void afterFirstPage() override;
    void fillTop(QVBoxLayout* col, QWidget* body) override;
    void songLongPressed(const Song& song) override;

private:
    void removeSong(std::int64_t songId);

    Playlist playlist_;
    bool followLoading_ = false;
    bool removing_ = false;
    MusicFollowingButtonWidget* follow_ = nullptr;
    QPointer<QMenu> menu_;
};

class MusicSongPlaylistsDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    static constexpr int kLimit = 24;
    MusicSongPlaylistsDialog(ShellContext& ctx, Song song);

    // min(0.9 × width, 450) × min(0.9 × height, 500).
    static QSize dialogSize(QSize window);

    bool isLoaded() const { return loaded_; }
    const Song& song() const { return song_; }
    const std::vector<Playlist>& playlists() const { return playlists_; }
    QList<QWidget*> cards() const { return cards_; }
    // The add or remove button of the card of playlist i.
    QPushButton* tailButton(int i) const;
    // The list asked again; the spinner until it is in.
    void getMyPlayLists();

private:
    void press(std::int64_t playlistId);

    ShellContext& ctx_;
    Song song_;
    bool loaded_ = false;
    bool changing_ = false;
    std::uint64_t generation_ = 0;
    std::vector<Playlist> playlists_;
    BusyIndicator* spinner_;
    QScrollArea* scroll_;
    QWidget* body_;
    QVBoxLayout* list_;
    QList<QWidget*> cards_;
    QList<QPushButton*> tails_;
};

void openMusicPlaylistDialog(ShellContext& ctx, Building& building, const Playlist& playlist, QWidget* owner);

}  // namespace mahal
