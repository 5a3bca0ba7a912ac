#pragma once
// The album and artist dialogs of the online library:
//
// - MusicAlbumDialog: the album's cover and name, then its songs, page by
//   page as they are scrolled to (and while they do not fill the dialog).
// - MusicArtistDialog: the artist's picture, name and Persian name, the
//   Follow button (its mark is only ever the server's "following"), the
//   first page of the artist's albums (a press opens the album's dialog over
//   this one) and the artist's songs, paged as the album's.
//
// A song's press plays it with the songs loaded so far on the building's
// selected player (without one, the dialog says none is chosen); its long
// press opens the song's playlists dialog. At the foot, the play bar of the
// selected player while it names what it plays. Both follow the player
// through its signal (every report of what it plays), so a dialog under
// another still follows it and a closed one is never called.
//
//     openDialog<MusicArtistDialog>(owner, registry, building, artist);
#include "model/music/music_model.h"
#include "model/music/song.h"
#include "model/server_message.h"
#include "services/music/music_manager.h"
#include "ui/dialogs/base_dialog_structure.h"

#include <QPointer>

#include <memory>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace mahal {

class Building;
class ControllerRegistry;
class MusicCardFlow;
class MusicFollowingButtonWidget;
class MusicPaging;
class MusicPlayBarWidget;
class MusicPlayer;
struct ShellContext;
class MusicSecondCardWidget;

// What both dialogs share: the loading spinner, the scrolled body with its
// header, the songs and the paging spinner, and the play bar.
class MusicLibraryDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    bool isLoaded() const { return loaded_; }
    bool isLoadingMore() const;
    const PaginateModel<Song>& songs() const { return *songs_; }
    std::shared_ptr<MusicPlayer> selectedMusicPlayer() const { return selected_.lock(); }
    MusicPaging* paging() const { return paging_; }
    QScrollArea* scroll() const { return scroll_; }
    MusicCardFlow* songCards() const { return songCards_; }
    MusicSecondCardWidget* header() const { return header_; }
    MusicPlayBarWidget* playBar() const { return playBar_; }
    QWidget* loadingSpinner() const { return loading_; }
    QWidget* pagingSpinner() const { return pagingSpinner_; }
    // A report of what the player plays: it becomes the selected player and
    // the play bar follows.
    void onPlayingMusicInfoChanged(const std::shared_ptr<MusicPlayer>& player);

protected:
    MusicLibraryDialog(ShellContext& ctx, Building& building, const QString& objectName);
    ~MusicLibraryDialog() override;

    // The songs' request of the list's kind.
    virtual void requestSongs(SongQuery query, std::function<void(std::vector<Song>)> done) = 0;
    // After the first songs page: what else comes before the content shows.
    virtual void afterFirstPage() { finishLoading(); }
    // The header, the follow button, the albums: above the songs.
    virtual void fillTop(QVBoxLayout* col, QWidget* body) = 0;

    // Asks the first page (the derived dialog is made).
    void start();
    // The songs again from page 1 (the cards go); afterFirstPage() follows
    // its first page as it did the first time.
    void reloadSongs();
    // A long press on a song's card: the song's playlists dialog unless a
    // dialog does otherwise.
    virtual void songLongPressed(const Song& song);
    // Where the last press on a song's card was, on the screen.
    QPoint tapPosition() const { return tapPosition_; }
    bool eventFilter(QObject* watched, QEvent* e) override;
    // Shows the content (the loading has ended) and lets the paging fill it.
    void finishLoading();
    Building* building() const;
    int contentWidth() const;
    MusicSecondCardWidget* makeHeader(const MusicPicture& picture, const QString& name, std::optional<QString> sub,
                                      QWidget* body);

    ShellContext& ctx_;
    ControllerRegistry& registry_;  // the shell's
    std::int64_t buildingId_ = 0;

private:
    void loadPage(std::uint64_t generation);
    void addSongCard(const Song& song);
    void play(std::int64_t id);
    void placePlayBar();

    std::weak_ptr<MusicPlayer> selected_;
    std::shared_ptr<PaginateModel<Song>> songs_;
    bool loaded_ = false;
    bool firstPage_ = true;
    QVBoxLayout* column_ = nullptr;
    QWidget* loading_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* bodyColumn_ = nullptr;
    MusicCardFlow* songCards_ = nullptr;
    QWidget* pagingSpinner_ = nullptr;
    MusicPaging* paging_ = nullptr;
    MusicSecondCardWidget* header_ = nullptr;
    MusicPlayBarWidget* playBar_ = nullptr;
    QObject* following_ = nullptr;
    QPoint tapPosition_;

    friend class MusicArtistDialog;
};

class MusicAlbumDialog : public MusicLibraryDialog {
    Q_OBJECT
public:
    MusicAlbumDialog(ShellContext& ctx, Building& building, Album album);
    const Album& album() const { return album_; }

protected:
    void requestSongs(SongQuery query, std::function<void(std::vector<Song>)> done) override;
    void fillTop(QVBoxLayout* col, QWidget* body) override;

private:
    Album album_;
};

class MusicArtistDialog : public MusicLibraryDialog {
    Q_OBJECT
public:
    MusicArtistDialog(ShellContext& ctx, Building& building, Artist artist);
    const Artist& artist() const { return artist_; }
    const PaginateModel<Album>& albums() const { return albums_; }
    bool isFollowLoading() const { return followLoading_; }
    MusicFollowingButtonWidget* followButton() const { return follow_; }
    MusicCardFlow* albumCards() const { return albumCards_; }
    QLabel* albumsTitle() const { return albumsTitle_; }
    // The follow request; the mark is the server's answer.
    void artistFollowChange();

protected:
    void requestSongs(SongQuery query, std::function<void(std::vector<Song>)> done) override;
    void afterFirstPage() override;
    void fillTop(QVBoxLayout* col, QWidget* body) override;

private:
    void openAlbum(std::int64_t id);
    Artist artist_;
    PaginateModel<Album> albums_;
    bool followLoading_ = false;
    MusicFollowingButtonWidget* follow_ = nullptr;
    MusicCardFlow* albumCards_ = nullptr;
    QLabel* albumsTitle_ = nullptr;
};

// The artist dialog over owner, with the context of owner's window.
void openMusicArtistDialog(ShellContext& ctx, Building& building, const Artist& artist, QWidget* owner);
void openMusicAlbumDialog(ShellContext& ctx, Building& building, const Album& album, QWidget* owner);

}  // namespace mahal
