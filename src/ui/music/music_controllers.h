#pragma once
// The state of the music player page, kept in controllers registered by
// type in the shell's registry, so that the page, its play bar, the
// now-playing dialog and the mode views share it:
//
//     auto* page = openMusicPageController(ctx, building);       // per building, in ctx's registry
//     auto* playing = nowPlayingController(registry);            // one, made on first use
//     connect(page, &MusicPlayerPageController::playerReported, ...);
//
// MusicPlayerPageController: the selected player of one building, the tab
// state of its storage mode and the server home lists. A page opened for
// the same building reuses it (the home lists stay); a page for another
// building gets a new one, and with it new mode controllers (the search
// controller too: the mode views hang their controllers on the page
// controller with modeState()).
//
// It tells its screens two things apart: changed() when the player, the
// storage mode or the tabs change (the page is built again), and
// playerReported() after every report of its player (only what shows the
// player is redrawn: the title, the play bar, the now-playing dialog).
//
// MusicPlayingDialogController: the now-playing dialog's state (the
// online song of what plays, a download's progress, the like and artist
// requests) and its one progress timer, which asks the player for its
// progress each second while the dialog is open and the player plays. Its
// tick reads mahal::Clock; tests move the clock and call tick().
//
// The screens of other files (the library tabs, the local songs and the
// SD card, Bluetooth, the upload list, the artist and playlist dialogs) are
// in the shell's table (ShellContext::openers.music, filled when the shell
// is made); a tab with none there shows a placeholder.
#include "core/json_fwd.h"
#include "model/music/song.h"
#include "model/server_message.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace mahal {

class Building;
class ControllerRegistry;
class MusicPlayer;
class MusicPlayerPageController;
struct ShellContext;
enum class UsingStorage;

// Whether songs are being uploaded to a player's card (one per shell:
// ShellContext::musicUploads); the upload queue sets it, the page's upload
// indicator shows it.
class MusicUploadState : public QObject {
    Q_OBJECT
public:
    explicit MusicUploadState(QObject* parent = nullptr) : QObject(parent) {}
    bool uploading() const { return uploading_; }
    void setUploading(bool on);
Q_SIGNALS:
    void changed();

private:
    bool uploading_ = false;
};

// The tab counts of a storage mode: server 5, local 4, sd 0.
int musicTabCount(UsingStorage mode);

// Server mode's controller: no state of its own; the server view rebuilds
// when it notifies.
class MusicServerController : public QObject {
    Q_OBJECT
public:
    void updatePlayer(const std::shared_ptr<MusicPlayer>& player);
Q_SIGNALS:
    void changed();
};

class MusicPlayerPageController : public QObject {
    Q_OBJECT
public:
    static constexpr int kSearchTab = 4;

    // Sets up for the player (none: the building's active player, else its
    // first player); the page's screens are made with ctx.
    MusicPlayerPageController(ShellContext& ctx, Building& building, std::shared_ptr<MusicPlayer> player = {});

    ShellContext& context() const { return ctx_; }

    // The player given, else the building's active one, else its first; it
    // becomes the building's active player. Sends NET_DEVICES to the main
    // board on the local road (none without a main board) and GET_INFO to
    // the player; the tabs start again at 0. Notifies nothing.
    void updatePlayerAndBuilding(Building& building, std::shared_ptr<MusicPlayer> player = {});

    std::int64_t buildingId() const { return buildingId_; }
    Building* building() const;  // none once the user no longer has it
    const std::shared_ptr<MusicPlayer>& player() const { return player_; }

    int tabCount() const { return tabCount_; }
    int tab() const { return tab_; }
    void changeTab(int index);
    // A choice of the player picker: the mode controllers take it, GET_INFO
    // goes to it, the tabs start again; notifies.
    void changePlayer(const std::shared_ptr<MusicPlayer>& chosen);
    // A choice of the storage picker; nothing is sent; notifies.
    void changeUsingStorage(UsingStorage mode);
    // The modes the storage picker offers: "My Storage" only while the
    // player's board is reached on the local network.
    std::vector<UsingStorage> storageChoices() const;
    // Searches the server library: server mode and its search tab first.
    void search(const QString& text);

    MusicServerController& serverController() { return server_; }
    // A mode view's controller, made on first use and dropped with this
    // controller.
    QObject* modeState(const std::string& name, const std::function<std::unique_ptr<QObject>()>& make);

    // The server home tab's lists, fetched once per controller.
    PaginateModel<Song> topSongsModel, specialSongsModel;
    PaginateModel<Playlist> playListsModel;
    PaginateModel<Artist> topArtistsModel;
    // Asks for every home list that holds nothing and is not on its way (in
    // the order new songs, playlists, artists, special songs; side by side),
    // and announces homeChanged() as each answer comes and once a second on.
    // A list that came back empty is asked again at the next call.
    void getServerHomeContent();
    // Home requests sent by this controller.
    int homeRequests() const { return homeRequests_; }
    // Whether a home request is on its way.
    bool homeLoading() const { return homeLoading_[0] || homeLoading_[1] || homeLoading_[2] || homeLoading_[3]; }

Q_SIGNALS:
    void changed();
    void tabChanged(int index);
    void playerReported();
    // A home list changed (or the home's one-second redraw).
    void homeChanged();

private:
    void follow();
    void resetTabs();
    bool homeLoading_[4] = {false, false, false, false};
    int homeRequests_ = 0;
    QTimer homeTimer_;

    ShellContext& ctx_;
    std::int64_t buildingId_ = 0;
    std::shared_ptr<MusicPlayer> player_;
    int tabCount_ = 0;
    int tab_ = 0;
    MusicServerController server_;
    std::map<std::string, std::unique_ptr<QObject>> modes_;
    QObject* following_ = nullptr;  // the view callback's owner, one per followed player
};

class MusicPlayingDialogController : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kTickMs = 1000;

    // Follows the page's player (its lookups and download progress), looks
    // the song up and restarts the one progress timer.
    void init(MusicPlayerPageController& page);
    // The online song of what plays (source 5), by its id on the server.
    void getSong();
    void onDownloadProgress(std::int64_t id, std::int64_t progress);
    // The like request; the mark is the server's answer.
    void likeSong();
    // The artist of the song; found() when there is one.
    void onArtistClicked(std::function<void(const Artist&)> found);
    // A press of previous or next: the song is none until a report names
    // the next one.
    void forgetSong();
    void setDialogOpen(bool open);
    void disposeTimer();
    // The timer's tick: PROGRESS once when a second or more has gone, the
    // dialog is open and the player plays.
    void tick();

    MusicPlayerPageController* page() const { return page_; }
    std::shared_ptr<MusicPlayer> player() const;
    const QTimer& timer() const { return timer_; }

    std::shared_ptr<Song> song;  // none: no online song known
    std::int64_t progress = -1;
    std::optional<Artist> artist;
    bool isLiking = false, isArtistLoading = false, isDialogOpen = false, isInitialized = false,
         isSongLoading = false;

Q_SIGNALS:
    void changed();

private:
    QPointer<MusicPlayerPageController> page_;
    QTimer timer_;
    qint64 lastTickMs_ = 0;
    int lookups_ = 0;  // lookups started; an answer of an older one is dropped
    QObject* following_ = nullptr;
};

// The page controller for building, registered in the shell's registry
// (ctx.controllers; none without one): the one there when it is for this
// building (with updatePlayerAndBuilding), else a new one made with ctx.
MusicPlayerPageController* openMusicPageController(ShellContext& ctx, Building& building,
                                                   std::shared_ptr<MusicPlayer> player = {});
// The registered page controller, if one has been made.
MusicPlayerPageController* musicPageController(ControllerRegistry& reg);
// The now-playing controller, made on first use.
MusicPlayingDialogController* nowPlayingController(ControllerRegistry& reg);

}  // namespace mahal
