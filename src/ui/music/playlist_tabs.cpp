/*
 * The playlists tab shows a carousel of special playlists above a paged list in one of two orders,
 * and lets users add, edit and delete their own. Loading begins when the tab is first shown; from
 * then on paging_ asks for pages through loadPage, and each reply adds cards to flow_. A change of
 * order, a saved edit and a deletion all go through resetPlaylists, which puts a new list in place
 * and starts the paging over. Late replies are told apart by the list they belong to and by the
 * paging's generation number. The last part puts the openers and the server tabs of these screens
 * into the shell context.
 */
#include "ui/music/playlist_tabs.h"

#include "ui/music/playlist_tabs_internal.h"

#include "core/log/categories.h"
#include "model/building.h"
#include "services/music/music_manager.h"
#include "services/music/playlist_requests.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/music/library_screens.h"
#include "ui/music/music_cards.h"
#include "ui/music/music_carousel.h"
#include "ui/music/music_controllers.h"
#include "ui/music/music_paging.h"
#include "ui/music/playlist_dialogs.h"
#include "ui/music/playlist_edit_dialog.h"
#include "ui/music/server_tabs.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/widgets/appbar_button.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/images/icon_font.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace mahal {

namespace {
constexpr int kOwnerIcon = 20;
constexpr int kSpaceUnder = 50;

// A round icon button of a card's tail.
QPushButton* roundIconButton(Icon icon, const QColor& colour, int side, const QString& name, QWidget* parent) {
    const ThemeManager& t = DialogOverlay::theme();
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setIcon(iconIcon(icon, colour, side));
    b->setIconSize({side, side});
    // The box leaves room around the icon, and a radius of half its side makes the button round.
    const int box = side + 2 * m.tight;
    b->setFixedSize(box, box);
    b->setStyleSheet(QStringLiteral("QPushButton{background:%1;border:none;border-radius:%2px;}")
                         .arg(ThemeManager::css(t.musicBarCard))
                         .arg(box / 2));
    return b;
}

}  // namespace

// ---- the playlists tab ------------------------------------------------------------------

ServerPlaylistsTab::ServerPlaylistsTab(MusicPlayerPageController& controller, QWidget* parent)
    : QWidget(parent), ctx_(controller.context()), list_(std::make_shared<PaginateModel<Playlist>>()) {
    setObjectName(QStringLiteral("serverPlaylistsTab"));
    // The id is kept and not the pointer: building() looks the building up at each use, and
    // openPlaylist does nothing when there is none.
    if (Building* b = controller.building()) buildingId_ = b->id;
    const ThemeManager& t = DialogOverlay::theme();
    auto* root = page::column(this, 0, QMargins());
    // The tab's bar: the two orders, and "Add".
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(m.gap, m.tight, m.gap, m.tight);
    bar->setSpacing(m.tight);
    const Tr* names[] = {&tx::best, &tx::myLists};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QPushButton(say(*names[i]), this);
        b->setObjectName(i == 0 ? QStringLiteral("playlistsBest") : QStringLiteral("playlistsMine"));
        connect(b, &QPushButton::clicked, this, [this, i] { selectToggle(i); });
        toggles_[std::size_t(i)] = b;
        bar->addWidget(b);
    }
    bar->addStretch(1);
    add_ = new AppbarButton(say(tx::add), t, {.action = [this] { addPlaylist(); }, .background = t.musicIndigo}, this);
    add_->setObjectName(QStringLiteral("playlistsAdd"));
    add_->setIcon(iconIcon(Icon::add, t.primaryText, m.smallIcon));
    bar->addWidget(add_);
    root->addLayout(bar);

    QWidget* body = libraryScrollBody(root, this, &scroll_, QStringLiteral("serverPlaylists"));
    auto* col = page::column(body, m.gap, QMargins(0, m.gap, 0, m.gap));
    carousel_ = placeholderCarousel(ctx_.shimmer, body);
    col->addWidget(carousel_);
    QVBoxLayout* section = libraryColumn(col, body);
    flow_ = new MusicCardFlow(body);
    flow_->setObjectName(QStringLiteral("playlistsList"));
    section->addWidget(flow_);
    auto* spinner = new BusyIndicator(ThemeManager::metrics.busyBlock, t.busyColor, body);
    spinner->setObjectName(QStringLiteral("pagingSpinner"));
    spinner->hide();
    spinner_ = spinner;
    section->addWidget(spinner_, 0, Qt::AlignHCenter);
    col->addSpacing(kSpaceUnder);
    col->addStretch(1);
    // Further pages wait while the specials or a deletion are on their way.
    paging_ = new MusicPaging(scroll_,
                              {.ended = [this] {
                                   // While pagesAsked() is 0 neither flag holds anything back, so
                                   // a change of order made while the specials load still gets its
                                   // first page. From then on the list counts as ended until both
                                   // flags are clear.
                                   return list_->isEnded ||
                                          (paging_->pagesAsked() > 0 && (specialsLoading_ || deleting_));
                               },
                               .loadNext = [this](std::uint64_t g) { loadPage(g); }},
                              this);
    paging_->setSpinner(spinner_);
    showPlaceholders();
    // Also gives the two order buttons their first styling.
    updateBusy();
}

Building* ServerPlaylistsTab::building() const { return playlistsBuilding(ctx_.engine.session, buildingId_); }

// Of the pages only the first counts, so Add stays usable while further ones load.
bool ServerPlaylistsTab::isBusy() const { return firstPageLoading_ || specialsLoading_ || deleting_; }

// Has to be called after each change of toggle_ or of a flag that isBusy reads, since Add and the
// order buttons do not follow them by themselves.
void ServerPlaylistsTab::updateBusy() {
    add_->setEnabled(!isBusy());
    for (int i = 0; i < 2; ++i) styleChoice(toggles_[std::size_t(i)], i == toggle_);
}

// A tab that is never shown asks for nothing. started_ keeps a later show, such as coming back
// from another tab, from loading everything again.
void ServerPlaylistsTab::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (started_) return;
    started_ = true;
    paging_->restart();
    getSpecialPlaylists();
}

void ServerPlaylistsTab::showPlaceholders() {
    const int width = libraryWindowWidth(this);
    flow_->showPlaceholders(kPlaceholders, [shimmer = ctx_.shimmer, width](QWidget* p) {
        return new MusicSecondCardWidget({.shimmer = shimmer, .windowWidth = width}, p);
    });
}

// Pressing the order already chosen is not ignored: it loads the list afresh.
void ServerPlaylistsTab::selectToggle(int index) {
    if (index < 0 || index > 1) return;
    toggle_ = index;
    updateBusy();
    resetPlaylists();
}

// Swaps in a new model instead of emptying the old one. A request still under way holds the old
// model and goes on filling that, so its records cannot mix with the new list. The swap must come
// before restart, because the loadPage that follows takes whatever list_ points to.
void ServerPlaylistsTab::resetPlaylists() {
    list_ = std::make_shared<PaginateModel<Playlist>>();
    flow_->clear();
    showPlaceholders();
    scroll_->verticalScrollBar()->setValue(0);
    paging_->restart();
}

// Loads one page into the model that is current now. held is captured by the callback, which keeps
// the model alive for the request's plain pointer even if resetPlaylists drops it meanwhile.
// Whether this is the first page is read before the request and remembered for the reply, and the
// favourites are asked for with that page only, so they do not come again on later ones.
void ServerPlaylistsTab::loadPage(std::uint64_t g) {
    auto held = list_;
    const bool first = held->page == 1;
    if (first) {
        firstPageLoading_ = true;
        updateBusy();
    }
    QPointer<ServerPlaylistsTab> self(this);
    MusicManager::getPlayLists(ctx_.account(), order(), {.withFavorites = first, .searchModel = held.get(), .owner = this},
                               [self, g, held, first](std::vector<Playlist> page) {
                                   if (!self) return;
                                   // A reply for a replaced list must not clear the flag, which by
                                   // then stands for the new list's first page. If the order
                                   // changes while page 1 is loading, the old reply finds held
                                   // different from list_ and the tab stays busy until the new
                                   // page 1 is in.
                                   if (first && held == self->list_) {
                                       self->firstPageLoading_ = false;
                                       self->updateBusy();
                                   }
                                   // Cards of an outdated request are dropped, but the paging is
                                   // told of the end of each request, current or not.
                                   if (self->paging_->isCurrent(g))
                                       for (const Playlist& p : page) self->flow_->addCard(self->playlistCard(p, held));
                                   self->paging_->finished(g);
                               });
}

// The records are read from specials_, which the request is given to fill, and not from the
// callback's argument. The cards look their record up there again when pressed.
void ServerPlaylistsTab::getSpecialPlaylists() {
    specialsLoading_ = true;
    updateBusy();
    QPointer<ServerPlaylistsTab> self(this);
    MusicManager::getPlayLists(ctx_.account(), MusicSortType::top, {.onlySpecials = true, .searchModel = &specials_, .owner = this},
                               [self](std::vector<Playlist>) {
                                   if (!self) return;
                                   QList<QWidget*> pages;
                                   for (const Playlist& p : self->specials_.models)
                                       pages << new MusicSpecialCardWidget(
                                           {.id = p.id,
                                            .image = p.getSpecialImage(),
                                            .settings = self->ctx_.engine.settings,
                                            .title = p.name,
                                            .subTitle = p.userName,
                                            .onPressed = [self](std::int64_t id) {
                                                if (!self) return;
                                                if (const Playlist* found = playlistRecord(self->specials_.models, id))
                                                    self->openPlaylist(*found);
                                            }});
                                   if (!pages.isEmpty()) self->carousel_->setPages(pages);
                                   self->specialsLoading_ = false;
                                   self->updateBusy();
                                   // While specialsLoading_ was set the paging took the list as
                                   // ended, so it has to be asked again. The flag must be cleared
                                   // first, or the answer would be the same.
                                   self->paging_->check();
                               });
}

// Returns a function that builds the card, not the card itself, so what it needs is captured by
// value: the record, the settings and the width. The list is held weakly, so a card does not keep
// a replaced model alive; once that model is gone, a press on the card does nothing.
MusicCardFlow::Maker ServerPlaylistsTab::playlistCard(const Playlist& p,
                                                      const std::shared_ptr<PaginateModel<Playlist>>& list) {
    std::weak_ptr<PaginateModel<Playlist>> held = list;
    QPointer<ServerPlaylistsTab> self(this);
    return [self, held, p, settings = ctx_.engine.settings, width = libraryWindowWidth(this)]() -> QWidget* {
        if (!self) return nullptr;
        return new MusicSecondCardWidget({.id = p.id,
                                      .image = p.getImage(),
                                      .settings = settings,
                                      .title = p.name,
                                      .subTitle = p.userName,
                                      .onPressed =
                                          [self, held](std::int64_t id) {
                                              const auto l = held.lock();
                                              if (!self || !l) return;
                                              // Opens the record as the list holds it, found by
                                              // id, and not the copy the card was built from.
                                              if (const Playlist* found = playlistRecord(l->models, id))
                                                  self->openPlaylist(*found);
                                          },
                                      .tail = self->ownerButtons(p),
                                      .windowWidth = width});
    };
}

QWidget* ServerPlaylistsTab::ownerButtons(const Playlist& p) {
    const User* u = userOf(ctx_.engine.session);
    // The favourites (id 0, no owner) and the others' playlists have none.
    if (!u || p.id == 0 || p.userId != u->id) return nullptr;
    const ThemeManager& t = DialogOverlay::theme();
    // Made without a parent; playlistCard passes it to the card as its tail.
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("playlistOwnerButtons"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(m.tight, m.tight, m.tight, m.tight);
    col->setSpacing(m.tight);
    auto* edit = roundIconButton(Icon::mode_edit_outline, t.musicAddSign, kOwnerIcon, QStringLiteral("playlistEdit"), box);
    auto* del = roundIconButton(Icon::delete_forever, t.musicRemoveSign, kOwnerIcon, QStringLiteral("playlistDelete"), box);
    col->addWidget(edit);
    col->addWidget(del);
    QPointer<ServerPlaylistsTab> self(this);
    // The press comes long after p has gone out of reach, so the edit dialog gets a copy of the
    // whole record to start from. Deleting needs the id alone.
    const Playlist copy = p;
    connect(edit, &QPushButton::clicked, this, [self, copy] {
        if (self) self->addPlaylist(copy);
    });
    const std::int64_t id = p.id;
    connect(del, &QPushButton::clicked, this, [self, id] {
        if (self) self->deletePlaylist(id);
    });
    return box;
}

// Finds the button by its object name, so the name must match the one given in ownerButtons. Null
// for a null card and for a card without owner buttons; deleteButton works the same way.
QPushButton* ServerPlaylistsTab::editButton(QWidget* card) {
    return card ? card->findChild<QPushButton*>(QStringLiteral("playlistEdit")) : nullptr;
}

QPushButton* ServerPlaylistsTab::deleteButton(QWidget* card) {
    return card ? card->findChild<QPushButton*>(QStringLiteral("playlistDelete")) : nullptr;
}

void ServerPlaylistsTab::openPlaylist(const Playlist& p) {
    if (Building* b = building()) openMusicPlaylistDialog(ctx_, *b, p, this);
}

// With a record it edits that playlist, without one it makes a new one. The busy check is needed
// here because updateBusy disables only Add, while the edit buttons on the cards stay enabled.
void ServerPlaylistsTab::addPlaylist(std::optional<Playlist> playlist) {
    if (isBusy()) return;
    QPointer<ServerPlaylistsTab> self(this);
    openDialog<MusicEditPlaylistDialog>(this, ctx_.account(), std::move(playlist), [self](bool saved) {
        // A saved change loads the list from its first page again instead of altering one card; a
        // cancelled or empty edit leaves it as it is.
        if (self && saved) self->resetPlaylists();
    });
}

// The tab becomes busy only after the user has confirmed, so an open question blocks nothing. On
// success the flag is cleared before the list is reset; on failure the cards stay as they were.
void ServerPlaylistsTab::deletePlaylist(std::int64_t id) {
    QPointer<ServerPlaylistsTab> self(this);
    openDialog<ConfirmationDialog>(this, say(tx::confirmDelete), [self, id](bool ok) {
        if (!self || !ok) return;
        self->deleting_ = true;
        self->updateBusy();
        // The namespace is spelled out because the plain name would find this class's own method,
        // which hides the free function.
        mahal::deletePlaylist(self->ctx_.account(), id, self, [self](bool deleted) {
            if (!self) return;
            self->deleting_ = false;
            self->updateBusy();
            if (deleted)
                self->resetPlaylists();
            else
                qCInfo(lcUiMusic) << "a playlist was not deleted";
        });
    });
}

// ---- installing -------------------------------------------------------------------------

namespace {
// The server tabs the playlists make (playlists and search); the others go
// to the hook they found.
struct PlaylistServerTabs {
    // The hook that was installed earlier; it may be empty.
    std::function<QWidget*(MusicPlayerPageController&, int, QWidget*)> before;
    // Tab 3 and the search tab are made here. Any other number goes to the earlier hook, and gives
    // null when there is none.
    QWidget* operator()(MusicPlayerPageController& c, int tab, QWidget* parent) const {
        switch (tab) {
        case 3: return new ServerPlaylistsTab(c, parent);
        case MusicPlayerPageController::kSearchTab: return new MusicSearchTab(c, parent);
        default: return before ? before(c, tab, parent) : nullptr;
        }
    }
};
}  // namespace

// May be called again at any time: an opener that is already set is left alone, so one installed
// by others is not overwritten.
void installPlaylistScreens(ShellContext& ctx) {
    MusicPageHooks& hooks = ctx.openers.music;
    // The openers where none is set (at each call: one taken away comes
    // back); the tabs join the hook chain unless they head it.
    if (!hooks.search)
        hooks.search = [](MusicPlayerPageController& page, const QString& text) {
            MSearchController* s = searchController(page);
            s->setQuery(text);
            s->newSearch();
        };
    // The lambda keeps the address of ctx, so the context must stay in place for as long as the
    // opener is used.
    if (!hooks.songPlaylists)
        hooks.songPlaylists = [c = &ctx](const Song& song, QWidget* owner) {
            openDialog<MusicSongPlaylistsDialog>(owner, *c, song);
        };
    if (!ctx.openers.library.playlist)
        ctx.openers.library.playlist = [c = &ctx](Building& b, const Playlist& p, QWidget* owner) {
            openMusicPlaylistDialog(*c, b, p, owner);
        };
    // target gives a pointer only when the outermost hook is already a PlaylistServerTabs. A first
    // call wraps the hook it finds, and a second call right after it changes nothing, so the chain
    // does not grow with each call. If another hook has been put on top since, that one is wrapped
    // in turn.
    if (!hooks.serverTab.target<PlaylistServerTabs>()) hooks.serverTab = PlaylistServerTabs{hooks.serverTab};
}

}  // namespace mahal
