/*
 * Holds the state behind the music player's page and its now-playing dialog, and makes both
 * controllers through the shell's registry. The page controller picks a player of a building,
 * listens to it, asks it for its state and keeps the tabs that its storage mode allows. The
 * now-playing controller reads its player through the page, so init() has to give it a page before
 * its lookups can find anything. Server requests answer later through callbacks that hold a
 * QPointer to their controller, and loading flags keep a second request of the same kind from
 * starting meanwhile. Views learn of new state from the signals.
 */
#include "ui/music/music_controllers.h"

#include "core/clock.h"
#include "core/json.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/command_sender.h"
#include "model/items/music_player/music_player.h"
#include "model/knx_device.h"
#include "model/session.h"
#include "model/user.h"
#include "protocol/commands/audio/audio_commands.h"
#include "protocol/commands/sys/net_devices.h"
#include "services/api_manager.h"
#include "services/music/music_manager.h"
#include "ui/context/controller_registry.h"
#include "ui/context/shell_context.h"

namespace mahal {

namespace {

// Finds the shared owner of a bare item pointer by looking through the building's items; null when
// the item is not among them or is no MusicPlayer.
std::shared_ptr<MusicPlayer> heldPlayer(const Building& b, const Item* item) {
    for (const auto& i : b.items)
        if (i.get() == item) return std::dynamic_pointer_cast<MusicPlayer>(i);
    return nullptr;
}

// What the next page controller the registry makes is for.
struct PageArgs {
    std::int64_t building = 0;
    // Weak, because the arguments live in a static and would otherwise keep a player alive long
    // after the lookup.
    std::weak_ptr<MusicPlayer> player;
    bool built = false;  // the last lookup made the controller
};
// The registry's factory takes no arguments, so openMusicPageController() leaves them here just
// before the lookup and reads built afterwards.
PageArgs& nextPage() {
    static PageArgs args;
    return args;
}

// Looked up by id at each use, so no pointer to a building is kept; null when there is no user or
// the user has no such building.
Building* buildingOf(const ShellContext& ctx, std::int64_t id) {
    const User* u = userOf(ctx.engine.session);
    return u ? u->findBuilding(id) : nullptr;
}

}  // namespace

void MusicUploadState::setUploading(bool on) {
    if (on == uploading_) return;
    uploading_ = on;
    Q_EMIT changed();
}

// The count bounds changeTab(): server mode accepts 0 to 4, local mode 0 to 3, and sd mode refuses
// every index.
int musicTabCount(UsingStorage mode) {
    switch (mode) {
    case UsingStorage::server: return 5;
    case UsingStorage::local: return 4;
    case UsingStorage::sd: return 0;
    }
    return 0;
}

// The player itself is not used here; listeners are only told to read their state again.
void MusicServerController::updatePlayer(const std::shared_ptr<MusicPlayer>&) { Q_EMIT changed(); }

// ---- the page controller ----------------------------------------------------------

MusicPlayerPageController::MusicPlayerPageController(ShellContext& ctx, Building& building,
                                                     std::shared_ptr<MusicPlayer> player)
    : ctx_(ctx) {
    buildingId_ = building.id;
    updatePlayerAndBuilding(building, std::move(player));
}

Building* MusicPlayerPageController::building() const { return buildingOf(ctx_, buildingId_); }

// Chooses the given player, else the one the building remembers, else the first of its music
// players that heldPlayer() can find. The choice is written back to the building, so the next call
// without a player gets the same one. With no player at all, player_ stays null and there are no
// tabs.
void MusicPlayerPageController::updatePlayerAndBuilding(Building& building, std::shared_ptr<MusicPlayer> player) {
    buildingId_ = building.id;
    if (!player) player = std::dynamic_pointer_cast<MusicPlayer>(building.musicPlayer.lock());
    if (!player)
        for (Item* i : building.getMusicPlayers())
            if ((player = heldPlayer(building, i))) break;
    player_ = std::move(player);
    if (player_) building.musicPlayer = player_;
    follow();
    // The board's answer gives the local addresses of the building's
    // devices, the players' boards among them. Without a main board there is
    // no one to ask; the rest is set up all the same.
    if (KnxDevice* main = building.getDevice())
        CommandSender::dispatch(*main, COMM_SYS_NET_DEVICES(), ConnectionMode::Local);
    else
        qCInfo(lcUiMusic) << "building" << building.id << "has no main board: no network devices asked";
    if (player_) player_->sendCommand(COMM_AUDIO_GET_INFO(player_->on));
    resetTabs();
}

// The callback is registered under a helper object made anew for each player. Deleting the old
// helper first keeps a player that was left from being followed along with the new one.
void MusicPlayerPageController::follow() {
    delete following_;
    following_ = nullptr;
    if (!player_) return;
    following_ = new QObject(this);
    player_->addViewCallback(following_, [this] { Q_EMIT playerReported(); });
}

// Sets the tab without emitting tabChanged; changePlayer() and changeUsingStorage() emit changed()
// after it, while updatePlayerAndBuilding() emits neither.
void MusicPlayerPageController::resetTabs() {
    tabCount_ = player_ ? musicTabCount(player_->usingStorage) : 0;
    tab_ = 0;
}

void MusicPlayerPageController::changeTab(int index) {
    if (index < 0 || index >= tabCount_ || index == tab_) return;
    tab_ = index;
    Q_EMIT tabChanged(index);
}

void MusicPlayerPageController::changePlayer(const std::shared_ptr<MusicPlayer>& chosen) {
    if (!chosen) return;
    // The building may no longer be found in the session; the page then still changes its player,
    // only the building does not remember it.
    if (Building* b = building()) b->musicPlayer = chosen;
    player_ = chosen;
    follow();
    // The shell's hook runs when player_ is already the new one, but before the tabs are reset and
    // changed() is emitted.
    if (const auto& takePlayer = ctx_.openers.music.playerChanged) takePlayer(*this);
    server_.updatePlayer(chosen);
    chosen->sendCommand(COMM_AUDIO_GET_INFO(chosen->on));
    resetTabs();
    Q_EMIT changed();
}

std::vector<UsingStorage> MusicPlayerPageController::storageChoices() const {
    std::vector<UsingStorage> out;
    const KnxDevice* board = player_ ? player_->getDevice() : nullptr;
    // No player, no board, or a board reached other than locally all leave out the modes that need
    // a local connection.
    const bool local = board && board->connectionMode() == ConnectionMode::Local;
    for (UsingStorage s : {UsingStorage::server, UsingStorage::local, UsingStorage::sd})
        if (!usingStorageNeedsLocal(s) || local) out.push_back(s);
    return out;
}

void MusicPlayerPageController::changeUsingStorage(UsingStorage mode) {
    if (!player_) return;
    player_->usingStorage = mode;
    resetTabs();
    Q_EMIT changed();
}

void MusicPlayerPageController::search(const QString& text) {
    // The search tab is server mode's: another mode switches to it first.
    if (player_ && player_->usingStorage != UsingStorage::server) changeUsingStorage(UsingStorage::server);
    // Does nothing when the search tab is already open, or when there is no player, since the tab
    // count is then 0; the search below runs in either case.
    changeTab(kSearchTab);
    if (const auto& find = ctx_.openers.music.search)
        find(*this, text);
    else
        qCInfo(lcUiMusic) << "no search screen in this shell";
}

void MusicPlayerPageController::getServerHomeContent() {
    // The missing parent marks a timer not set up yet, so the connection is made once and
    // homeChanged is not emitted several times per shot. The shot comes one second after the last
    // call, whether or not the lists have answered.
    if (!homeTimer_.parent()) {
        homeTimer_.setParent(this);
        homeTimer_.setSingleShot(true);
        homeTimer_.setInterval(1000);
        connect(&homeTimer_, &QTimer::timeout, this, &MusicPlayerPageController::homeChanged);
    }
    homeTimer_.start();
    // A list asked before and answered empty is asked again.
    auto due = [this](auto& list, int which) {
        // A list that has models, or whose request is still running, is left alone. Calling again
        // while list 0 waits therefore sends nothing for it, yet may still ask for lists 1 to 3.
        if (!list.models.empty() || homeLoading_[which]) return false;
        list.reset();
        homeLoading_[which] = true;
        ++homeRequests_;
        return true;
    };
    // An answer can arrive after the page controller is gone; the null pointer then stops it from
    // touching the flags.
    QPointer<MusicPlayerPageController> self(this);
    auto answered = [self](int which) {
        if (!self) return;
        self->homeLoading_[which] = false;
        Q_EMIT self->homeChanged();
    };
    // The number given to due() and to answered() must be the same for a list, or its loading flag
    // would stay set and block later requests.
    if (due(topSongsModel, 0))
        MusicManager::getSongs(ctx_.account(), MusicSortType::newest, {.onlyNewMusics = true, .searchModel = &topSongsModel, .owner = this},
                               [answered](std::vector<Song>) { answered(0); });
    if (due(playListsModel, 1))
        MusicManager::getPlayLists(ctx_.account(), MusicSortType::exclusive, {.limitation = 6, .searchModel = &playListsModel, .owner = this},
                                   [answered](std::vector<Playlist>) { answered(1); });
    if (due(topArtistsModel, 2))
        MusicManager::getArtists(ctx_.account(), MusicSortType::top, {}, topArtistsModel, {.limitation = 12, .owner = this},
                                 [answered](std::vector<Artist>) { answered(2); });
    if (due(specialSongsModel, 3))
        MusicManager::getSongs(ctx_.account(), MusicSortType::top, {.onlySpecials = true, .searchModel = &specialSongsModel, .owner = this},
                               [answered](std::vector<Song>) { answered(3); });
}

QObject* MusicPlayerPageController::modeState(const std::string& name,
                                              const std::function<std::unique_ptr<QObject>()>& make) {
    // One object is kept per name: the first call with a maker creates it and later calls return
    // the same one. Without a maker, an unknown name gives null, and a later call that brings one
    // can still fill the slot.
    auto& slot = modes_[name];
    if (!slot && make) slot = make();
    return slot.get();
}

// ---- the now-playing controller ---------------------------------------------------

std::shared_ptr<MusicPlayer> MusicPlayingDialogController::player() const {
    return page_ ? page_->player() : nullptr;
}

// Can be called again for another page or player: the helper object is replaced, which drops the
// old connections, and the timer is set up only the first time.
void MusicPlayingDialogController::init(MusicPlayerPageController& page) {
    page_ = &page;
    delete following_;
    following_ = new QObject(this);
    isInitialized = true;
    if (const auto p = player()) {
        // Only the page's player is followed; the connections end with the
        // next init.
        connect(p.get(), &MusicPlayer::nowPlayingLookup, following_, [this](std::optional<std::int64_t> id) {
            const auto now = player();
            if (!now) return;
            if (id) now->onlineSongId = *id;
            getSong();
        });
        connect(p.get(), &MusicPlayer::playingDialogChanged, following_, [this] { getSong(); });
        connect(p.get(), &MusicPlayer::downloadProgress, following_,
                [this](std::int64_t id, std::int64_t progress) { onDownloadProgress(id, progress); });
    }
    Q_EMIT changed();
    getSong();
    // One timer, started again.
    timer_.stop();
    if (!timer_.parent()) {
        timer_.setParent(this);
        timer_.setInterval(static_cast<int>(kTickMs));
        connect(&timer_, &QTimer::timeout, this, &MusicPlayingDialogController::tick);
    }
    // Set before the start, so that time passed before this init() does not count as ticks due.
    lastTickMs_ = Clock::nowMs();
    timer_.start();
}

void MusicPlayingDialogController::getSong() {
    const auto p = player();
    const int lookup = ++lookups_;
    if (!p || p->source != COMM_AUDIO_PLAY::kSourceOnline) {
        song.reset();
    } else if (isSongLoading) {
        song.reset();  // the running lookup fills it
    } else {
        // One lookup runs at a time. Until it answers, the song held so far stays in place, and an
        // empty answer does not replace it.
        isSongLoading = true;
        QPointer<MusicPlayingDialogController> self(this);
        MusicManager::getSongs(page_->context().account(), MusicSortType::top, {.id = p->onlineSongId, .owner = this},
                               [self, lookup](std::vector<Song> songs) {
                                   if (!self) return;
                                   self->isSongLoading = false;
                                   // A song a later lookup has cleared stays none.
                                   if (!songs.empty() && (lookup == self->lookups_ || !self->song))
                                       self->song = std::make_shared<Song>(songs.front());
                                   self->progress = -1;
                                   Q_EMIT self->changed();
                               });
    }
    progress = -1;
    Q_EMIT changed();
}

void MusicPlayingDialogController::onDownloadProgress(std::int64_t id, std::int64_t value) {
    // Progress for a song other than the one held is dropped.
    if (!song || song->id != id) return;
    progress = value;
    Q_EMIT changed();
}

void MusicPlayingDialogController::likeSong() {
    const auto p = player();
    if (isLiking || !song || !p) return;
    isLiking = true;
    Q_EMIT changed();
    // page_ needs no check of its own here: player() gives a player only when there is a page.
    const EngineParts& parts = page_->context().engine;
    ApiManager api(*parts.auth, *parts.messages, Urls::likeSong);
    Json params = Json::object();
    params["id"] = std::to_string(p->onlineSongId);
    api.parameters = std::move(params);
    QPointer<MusicPlayingDialogController> self(this);
    // The reply belongs to the song held when the like was sent. If another song has taken its
    // place and nothing else keeps the first, the lock fails and no song is marked.
    const std::weak_ptr<Song> liked = song;
    api.connect([self, liked](const QString& reply) {
        if (!self) return;
        self->isLiking = false;
        const std::optional<Json> j = parseJson(reply);
        const auto s = liked.lock();
        if (s && j && j->is_object() && j->value("msg", Json()) == "ok") {
            const auto l = j->find("liked");
            // The reply's own value is taken, not a flip of the old one: "liked" true sets the
            // mark, and an "ok" reply where it is missing or not a boolean clears it. A reply
            // without "ok" leaves the mark as it was.
            s->likedByUser = l != j->end() && l->is_boolean() && l->get<bool>();
        }
        Q_EMIT self->changed();
    });
}

void MusicPlayingDialogController::onArtistClicked(std::function<void(const Artist&)> found) {
    if (!song || isArtistLoading || !page_) return;
    isArtistLoading = true;
    Q_EMIT changed();
    QPointer<MusicPlayingDialogController> self(this);
    MusicManager::getArtist(
        page_->context().account(), song,
        [self, found = std::move(found)](std::optional<Artist> a) {
            if (!self) return;
            self->isArtistLoading = false;
            self->artist = a;
            Q_EMIT self->changed();
            // Called last, with the loading flag already cleared, and only when an artist came
            // back; otherwise the caller hears of the end through changed() alone.
            if (a && found) found(*a);
        },
        this);
}

void MusicPlayingDialogController::forgetSong() {
    song.reset();
    Q_EMIT changed();
}

// Opening only sets the flag. Closing stops the timer, and it is init() that starts it again.
void MusicPlayingDialogController::setDialogOpen(bool open) {
    isDialogOpen = open;
    if (!open) disposeTimer();
}

void MusicPlayingDialogController::disposeTimer() { timer_.stop(); }

void MusicPlayingDialogController::tick() {
    if (!timer_.isActive()) return;
    const qint64 now = Clock::nowMs();
    const qint64 due = (now - lastTickMs_) / kTickMs;
    if (due <= 0) return;
    // Moves on by whole ticks only, so the rest is carried over: after three and a half ticks due
    // is 3, and the half counts towards the next. However many were due, at most one progress
    // request is sent.
    lastTickMs_ += due * kTickMs;
    const auto p = player();
    if (p && p->isPlaying && isDialogOpen) p->sendCommand(COMM_AUDIO_PROGRESS(p->id, p->on, p->source));
}

// ---- the registry -----------------------------------------------------------------

MusicPlayerPageController* openMusicPageController(ShellContext& ctx, Building& building,
                                                   std::shared_ptr<MusicPlayer> player) {
    if (!ctx.controllers) return nullptr;
    ControllerRegistry& reg = *ctx.controllers;
    // Has to be filled before find(), which may run the factory below. The local player keeps the
    // weak copy valid until then, so it must not be moved from earlier.
    nextPage() = {building.id, player, false};
    if (!reg.isRegistered<MusicPlayerPageController>())
        reg.lazyPut<MusicPlayerPageController>(
            [c = &ctx]() -> std::unique_ptr<MusicPlayerPageController> {
                Building* b = buildingOf(*c, nextPage().building);
                if (!b) return nullptr;
                nextPage().built = true;
                return std::make_unique<MusicPlayerPageController>(*c, *b, nextPage().player.lock());
            },
            "MusicPlayerPageController");
    // Made now when there was none (and set up by its construction).
    auto* c = reg.find<MusicPlayerPageController>();
    if (c && c->buildingId() != building.id) {
        // Another building's controllers go, with what hangs on them.
        reg.release<MusicPlayerPageController>();
        // The factory runs again with the arguments set above, and the constructor does the whole
        // setup, so no update follows.
        return reg.find<MusicPlayerPageController>();
    }
    // Only a controller that was there before needs the update; for one just built it would send
    // the same commands a second time.
    if (c && !nextPage().built) c->updatePlayerAndBuilding(building, std::move(player));
    return c;
}

// Registers nothing, unlike openMusicPageController(), so the caller must expect null while no
// page has been opened.
MusicPlayerPageController* musicPageController(ControllerRegistry& reg) {
    return reg.isRegistered<MusicPlayerPageController>() ? reg.find<MusicPlayerPageController>() : nullptr;
}

// Registers the controller on first use. It comes without a page, so player() is null until init()
// is called.
MusicPlayingDialogController* nowPlayingController(ControllerRegistry& reg) {
    if (!reg.isRegistered<MusicPlayingDialogController>())
        reg.lazyPut<MusicPlayingDialogController>([] { return std::make_unique<MusicPlayingDialogController>(); },
                                                  "MusicPlayingDialogController");
    return reg.find<MusicPlayingDialogController>();
}

}  // namespace mahal
