/*
 * Shows the songs of one album or artist in a dialog that fills page by page, with a play bar at
 * the foot. The shared base builds its widgets behind a loading spinner, and the derived
 * constructor then calls start(). From there the paging asks loadPage, which sends the query
 * through the derived requestSongs and turns the reply into cards. The first reply also runs
 * afterFirstPage, which leads to finishLoading, where the body is laid out and revealed. Replies
 * may outlive the dialog, so their callbacks check a QPointer to it first.
 */
#include "ui/music/library_dialogs.h"

#include "core/json.h"
#include "core/l10n/texts_music_library.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/items/music_player/music_player.h"
#include "model/session.h"
#include "model/user.h"
#include "services/account_client.h"
#include "services/api_manager.h"
#include "ui/music/library_screens.h"
#include "ui/music/music_cards.h"
#include "ui/music/music_paging.h"
#include "ui/music/music_play_bar.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mahal {

namespace {

using l10n_short::say;
using theme_metrics::m;

QLabel* libraryDialogTitle(const Tr& text, QWidget* parent) {
    auto* l = page::plainLabel(say(text), parent, {.points = m.headlinePt});
    l->setContentsMargins(m.gap, 25, m.gap, 0);
    return l;
}

// Looks the building up anew by its id, so the caller gets null, not a dangling pointer, once the
// session has no user or the user no longer has that building.
Building* libraryBuilding(const ShellContext& ctx, std::int64_t id) {
    const User* u = userOf(ctx.engine.session);
    return u ? u->findBuilding(id) : nullptr;
}

}  // namespace

// ---- what both share ----------------------------------------------------------------

MusicLibraryDialog::MusicLibraryDialog(ShellContext& ctx, Building& building, const QString& objectName)
    : BaseDialogStructure({.title =
                               [&] {
                                   const auto p = librarySelectedPlayer(&building);
                                   return p ? p->name() : QString(QLatin1Char(' '));
                               }()}),
      ctx_(ctx), registry_(*ctx.controllers), buildingId_(building.id),
      songs_(std::make_shared<PaginateModel<Song>>()) {
    setObjectName(objectName);
    selected_ = librarySelectedPlayer(&building);
    column_ = page::column(content(), 0, QMargins());
    loading_ = new QWidget(content());
    loading_->setObjectName(QStringLiteral("libraryLoading"));
    auto* waiting = new QVBoxLayout(loading_);
    waiting->addWidget(new BusyIndicator(ThemeManager::metrics.busyPage, theme().busyColor, loading_), 0, Qt::AlignCenter);
    column_->addWidget(loading_, 1);
    scroll_ = new QScrollArea(content());
    scroll_->setObjectName(QStringLiteral("libraryDialogScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFocusPolicy(Qt::StrongFocus);
    scroll_->viewport()->setAutoFillBackground(false);
    body_ = new QWidget(scroll_);
    body_->setObjectName(QStringLiteral("libraryDialogBody"));
    scroll_->setWidget(body_);
    bodyColumn_ = page::column(body_, m.gap, QMargins(0, 0, 0, m.gap));
    songCards_ = new MusicCardFlow(body_);
    songCards_->setObjectName(QStringLiteral("songCards"));
    songCards_->setMaximumWidth(music_cards::kMaxContentWidth);
    auto* spinner = new BusyIndicator(ThemeManager::metrics.busyBlock, theme().busyColor, body_);
    spinner->setObjectName(QStringLiteral("pagingSpinner"));
    spinner->hide();
    pagingSpinner_ = spinner;
    scroll_->hide();
    column_->addWidget(scroll_, 1);
    // The callbacks reach songs_ through this on every call, so after reloadSongs they ask about
    // the new list.
    paging_ = new MusicPaging(scroll_, {.ended = [this] { return songs_->isEnded; },
                                        .loadNext = [this](std::uint64_t g) { loadPage(g); }},
                              this);
    paging_->setSpinner(pagingSpinner_);
    // The player's reports of what it plays reach the dialog while it lives.
    if (const auto p = selected_.lock()) {
        // The connection's lambda lives with the player, so a shared pointer in it would keep the
        // player alive through itself; the weak one does not.
        std::weak_ptr<MusicPlayer> held = p;
        connect(p.get(), &MusicPlayer::playingInfoChanged, this, [this, held] {
            if (const auto player = held.lock()) onPlayingMusicInfoChanged(player);
        });
    }
    placePlayBar();
}

// Belongs in the derived constructor: a page request ends in requestSongs, which is pure virtual
// here and has no override to reach while this base is still being constructed.
void MusicLibraryDialog::start() {
    // The first page, then what the dialog adds, then the content.
    paging_->restart();
}

// The paging's callbacks use a bare this, so it is stopped here, while songs_ and the other
// members still exist.
MusicLibraryDialog::~MusicLibraryDialog() { paging_->stop(); }

bool MusicLibraryDialog::isLoadingMore() const { return loaded_ && paging_->isLoading(); }

Building* MusicLibraryDialog::building() const { return libraryBuilding(ctx_, buildingId_); }

// Never below 200, so a content that has no real width yet gives 200 and not a negative number.
int MusicLibraryDialog::contentWidth() const {
    // The scroll bar stands beside the body.
    return std::max(content()->width() - m.scrollBarWidth - m.tight, 200);
}

void MusicLibraryDialog::loadPage(std::uint64_t g) {
    // The query carries only a raw pointer to the model, so the callback holds a share of it; the
    // model then outlives the request even if reloadSongs has replaced songs_ meanwhile.
    auto held = songs_;
    QPointer<MusicLibraryDialog> self(this);
    SongQuery q;
    q.searchModel = held.get();
    q.owner = this;
    requestSongs(std::move(q), [self, g, held](std::vector<Song> page) {
        if (!self) return;
        // A reply of an outdated generation adds no cards, since they would mix with those of the
        // newer list; the paging is still told that it finished.
        if (self->paging_->isCurrent(g))
            for (const Song& s : page) self->addSongCard(s);
        self->paging_->finished(g);
        // An empty first page passes here too, so a list without songs still gets to its content.
        // The flag is cleared before the call, so later pages only add cards.
        if (self->firstPage_) {
            self->firstPage_ = false;
            self->afterFirstPage();
        }
    });
}

// A new model is made instead of emptying the old one, so a reply still under way fills the list
// it was asked for. loaded_ stays set, which makes a following finishLoading return at once and
// keeps the body from being laid out twice.
void MusicLibraryDialog::reloadSongs() {
    songs_ = std::make_shared<PaginateModel<Song>>();
    songCards_->clear();
    firstPage_ = true;
    paging_->restart();
}

void MusicLibraryDialog::songLongPressed(const Song& song) { openSongPlaylists(ctx_, song, this); }

// The position is noted before the base filter decides about the event, so it is current when a
// long press on the card is reported.
bool MusicLibraryDialog::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress)
        tapPosition_ = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
    return BaseDialogStructure::eventFilter(watched, e);
}

void MusicLibraryDialog::addSongCard(const Song& song) {
    QPointer<MusicLibraryDialog> self(this);
    // The flow gets a function that makes the card, so what it needs is captured by value: the
    // song belongs to a page that may be gone by then. The width is measured now, not when the
    // card is made.
    songCards_->addCard([self, song, settings = ctx_.engine.settings, width = libraryWindowWidth(this)]() -> QWidget* {
        if (!self) return nullptr;
        auto* card = new MusicSecondCardWidget({.id = song.id,
                                                   .image = song.getImage(),
                                                   .settings = settings,
                                                   .title = song.name,
                                                   .subTitle = song.artist,
                                                   .onPressed =
                                                       [self](std::int64_t id) {
                                                           if (self) self->play(id);
                                                       },
                                                   .onLongPress =
                                                       [self, song](std::int64_t) {
                                                           if (self) self->songLongPressed(song);
                                                       },
                                                   .windowWidth = width});
        card->installEventFilter(self);
        return card;
    });
}

// A card hands back only its song's id, which is looked up among the songs loaded by now. With 7,
// 8 and 9 loaded, a press on 8 plays 8 and passes all three as the list; an id no longer there
// does nothing.
void MusicLibraryDialog::play(std::int64_t id) {
    for (const Song& s : songs_->models)
        if (s.id == id) {
            playLibrarySong(*ctx_.engine.messages, selected_.lock(), s, songs_->models);
            return;
        }
}

MusicSecondCardWidget* MusicLibraryDialog::makeHeader(const MusicPicture& picture, const QString& name,
                                                      std::optional<QString> sub, QWidget* body) {
    const int w = contentWidth();
    // The size is fixed when the header is made: a contentWidth() of 460 gives a card 460 wide and
    // 200 high.
    header_ = new MusicSecondCardWidget({.id = 0,
                                         .image = picture,
                                         .settings = ctx_.engine.settings,
                                         .title = name,
                                         .subTitle = std::move(sub),
                                         .cardHeight = w / 2.3,
                                         .cardWidth = w,
                                         .fontSize = 20,
                                         .windowWidth = w},
                                        body);
    header_->setObjectName(QStringLiteral("libraryHeader"));
    return header_;
}

// A repeated call ends at the first line, so the layouts are added once. What fillTop shows must
// have arrived before, since it is not called again.
void MusicLibraryDialog::finishLoading() {
    if (loaded_) return;
    loaded_ = true;
    auto* top = new QVBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(m.gap);
    fillTop(top, body_);
    bodyColumn_->addLayout(top);
    bodyColumn_->addWidget(libraryDialogTitle(texts::musicSongs, body_));
    bodyColumn_->addWidget(songCards_);
    bodyColumn_->addWidget(pagingSpinner_, 0, Qt::AlignHCenter);
    bodyColumn_->addStretch(1);
    loading_->hide();
    // Shown, the list is paged on while it does not fill the dialog.
    scroll_->show();
}

void MusicLibraryDialog::onPlayingMusicInfoChanged(const std::shared_ptr<MusicPlayer>& player) {
    if (!player) return;
    selected_ = player;
    placePlayBar();
}

// Brings the bar in line with the player: a first song name makes it, a further one refreshes it,
// and an empty name or a lost player removes it.
void MusicLibraryDialog::placePlayBar() {
    const auto p = selected_.lock();
    const bool shown = p && !p->songName.isEmpty();
    if (shown && playBar_) return playBar_->refresh();
    if (!shown && playBar_) {
        // deleteLater waits for the event loop, so the bar is hidden at once and the pointer
        // cleared; the next song name then makes a new bar.
        playBar_->hide();
        playBar_->deleteLater();
        playBar_ = nullptr;
    }
    if (shown) {
        playBar_ = new MusicPlayBarWidget(ctx_, true, p, content());
        playBar_->setObjectName(QStringLiteral("libraryPlayBar"));
        column_->addWidget(playBar_);
    }
}

// ---- the album dialog ---------------------------------------------------------------

MusicAlbumDialog::MusicAlbumDialog(ShellContext& ctx, Building& building, Album album)
    : MusicLibraryDialog(ctx, building, QStringLiteral("musicAlbumDialog")), album_(std::move(album)) {
    // album_ is set by now, as requestSongs needs it for the query. Virtual calls made inside this
    // constructor reach this class's own overrides.
    start();
}

void MusicAlbumDialog::requestSongs(SongQuery q, std::function<void(std::vector<Song>)> done) {
    q.albumId = album_.id;
    MusicManager::getSongs(ctx_.account(), MusicSortType::newest, std::move(q), std::move(done));
}

void MusicAlbumDialog::fillTop(QVBoxLayout* col, QWidget* body) {
    col->addWidget(makeHeader(album_.getImage(), album_.name, std::nullopt, body), 0, Qt::AlignHCenter);
}

// ---- the artist dialog --------------------------------------------------------------

MusicArtistDialog::MusicArtistDialog(ShellContext& ctx, Building& building, Artist artist)
    : MusicLibraryDialog(ctx, building, QStringLiteral("musicArtistDialog")), artist_(std::move(artist)) {
    start();
}

void MusicArtistDialog::requestSongs(SongQuery q, std::function<void(std::vector<Song>)> done) {
    q.artistId = artist_.id;
    MusicManager::getSongs(ctx_.account(), MusicSortType::newest, std::move(q), std::move(done));
}

// Puts off finishLoading until the albums have answered, because fillTop makes the album cards
// from them and runs once.
void MusicArtistDialog::afterFirstPage() {
    // The first page of albums; a failed request still ends the loading.
    QPointer<MusicArtistDialog> self(this);
    // The reply is looked at only for success: the albums themselves are read from albums_, passed
    // as the request's model.
    MusicManager::getAlbums(ctx_.account(), {}, albums_, {.artistId = artist_.id, .owner = this},
                            [self](std::optional<std::vector<Album>> albums) {
                                if (!self) return;
                                if (!albums) qCInfo(lcUiMusic) << "the artist's albums did not come";
                                self->finishLoading();
                            });
}

void MusicArtistDialog::fillTop(QVBoxLayout* col, QWidget* body) {
    col->addWidget(makeHeader(artist_.getImage(), artist_.name, artist_.faName, body), 0, Qt::AlignHCenter);
    QPointer<MusicArtistDialog> self(this);
    follow_ = new MusicFollowingButtonWidget(
        ctx_.engine.session, followLoading_, artist_.followed,
        [self] {
            if (self) self->artistFollowChange();
        },
        body);
    col->addWidget(follow_, 0, Qt::AlignHCenter);
    if (!albums_.models.empty()) {
        albumsTitle_ = libraryDialogTitle(texts::musicAlbums, body);
        albumsTitle_->setObjectName(QStringLiteral("albumsTitle"));
        col->addWidget(albumsTitle_);
    }
    albumCards_ = new MusicCardFlow(body);
    albumCards_->setObjectName(QStringLiteral("albumCards"));
    albumCards_->setMaximumWidth(music_cards::kMaxContentWidth);
    for (const Album& a : albums_.models)
        albumCards_->addCard([self, a, settings = ctx_.engine.settings, width = libraryWindowWidth(this)] {
            return new MusicThirdCardWidget({.id = a.id,
                                                       .image = a.getImage(),
                                                       .settings = settings,
                                                       .title = a.name,
                                                       .subTitle = a.faName,
                                                       .onPressed =
                                                           [self](std::int64_t id) {
                                                               if (self) self->openAlbum(id);
                                                           },
                                                       .windowWidth = width});
        });
    col->addWidget(albumCards_);
}

// The building is looked up again at the press, as it may have gone since the dialog opened; then
// nothing opens.
void MusicArtistDialog::openAlbum(std::int64_t id) {
    Building* b = building();
    if (!b) return;
    for (const Album& a : albums_.models)
        if (a.id == id) {
            openDialog<MusicAlbumDialog>(this, ctx_, *b, a);
            return;
        }
}

// followLoading_ lets one request through at a time: further presses are dropped until the reply
// clears it. Meanwhile the button shows waiting with the old mark.
void MusicArtistDialog::artistFollowChange() {
    if (followLoading_) return;
    followLoading_ = true;
    if (follow_) follow_->setState(true, artist_.followed);
    ApiManager api(*ctx_.engine.auth, *ctx_.engine.messages, Urls::artistFollowChanged);
    Json params = Json::object();
    params["id"] = std::to_string(artist_.id);
    api.parameters = std::move(params);
    QPointer<MusicArtistDialog> self(this);
    api.connect([self](const QString& reply) {
        if (!self) return;
        self->followLoading_ = false;
        const std::optional<Json> j = reply.isEmpty() ? std::nullopt : parseJson(reply);
        // With "msg" as "ok", a "following" of true marks the artist as followed; false, a missing
        // value or one that is not a boolean marks it as not followed. A reply without "ok", an
        // empty one included, leaves the mark as it was.
        if (j && j->is_object() && j->value("msg", Json()) == "ok") {
            // The server toggles; its "following" is the mark.
            const auto f = j->find("following");
            self->artist_.followed = f != j->end() && f->is_boolean() && f->get<bool>();
        } else {
            qCInfo(lcUiMusic) << "the follow request failed or was refused";
        }
        if (self->follow_) self->follow_->setState(false, self->artist_.followed);
    });
}

// ---- opening ------------------------------------------------------------------------

void openMusicArtistDialog(ShellContext& ctx, Building& building, const Artist& artist, QWidget* owner) {
    // The dialog takes its artist by value and keeps that copy; ctx is kept by reference and has
    // to outlive the dialog.
    openDialog<MusicArtistDialog>(owner, ctx, building, artist);
}

void openMusicAlbumDialog(ShellContext& ctx, Building& building, const Album& album, QWidget* owner) {
    openDialog<MusicAlbumDialog>(owner, ctx, building, album);
}

}  // namespace mahal
