#include "ui/music/playlist_tabs.h"

#include "core/l10n/texts_music_library.h"
#include "core/l10n/texts_playlists.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/session.h"
#include "model/user.h"
#include "services/music/music_manager.h"
#include "services/music/playlist_requests.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/music/library_dialogs.h"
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
#include "ui/theme/theme_manager.h"
#include "ui/widgets/appbar_button.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/images/icon_font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace mahal {

namespace {
using l10n_short::say;
using theme_metrics::m;
namespace tx = texts::playlists;

constexpr int kOwnerIcon = 20;
constexpr int kCategoryHeight = 40;
constexpr int kQueryCardWidth = 600;
constexpr int kQueryTextPx = 18;
constexpr int kSearchIcon = 20;
constexpr int kSpaceUnder = 50;

Building* playlistsBuilding(const Session* session, std::int64_t id) {
    const User* u = userOf(session);
    return u ? u->findBuilding(id) : nullptr;
}

template <class T>
const T* playlistRecord(const std::vector<T>& records, std::int64_t id) {
    for (const T& r : records)
        if (r.id == id) return &r;
    return nullptr;
}

// A round icon button of a card's tail.
QPushButton* roundIconButton(Icon icon, const QColor& colour, int side, const QString& name, QWidget* parent) {
    const ThemeManager& t = DialogOverlay::theme();
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setIcon(iconIcon(icon, colour, side));
    b->setIconSize({side, side});
    const int box = side + 2 * m.tight;
    b->setFixedSize(box, box);
    b->setStyleSheet(QStringLiteral("QPushButton{background:%1;border:none;border-radius:%2px;}")
                         .arg(ThemeManager::css(t.musicBarCard))
                         .arg(box / 2));
    return b;
}

void styleChoice(QPushButton* b, bool chosen) {
    const ThemeManager& t = DialogOverlay::theme();
    t.applyButton(b, chosen ? t.accentButtonStyle : t.simpleButtonStyle);
}

}  // namespace

// ---- the playlists tab ------------------------------------------------------------------

ServerPlaylistsTab::ServerPlaylistsTab(MusicPlayerPageController& controller, QWidget* parent)
    : QWidget(parent), ctx_(controller.context()), list_(std::make_shared<PaginateModel<Playlist>>()) {
    setObjectName(QStringLiteral("serverPlaylistsTab"));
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
                                   return list_->isEnded ||
                                          (paging_->pagesAsked() > 0 && (specialsLoading_ || deleting_));
                               },
                               .loadNext = [this](std::uint64_t g) { loadPage(g); }},
                              this);
    paging_->setSpinner(spinner_);
    showPlaceholders();
    updateBusy();
}

Building* ServerPlaylistsTab::building() const { return playlistsBuilding(ctx_.engine.session, buildingId_); }

bool ServerPlaylistsTab::isBusy() const { return firstPageLoading_ || specialsLoading_ || deleting_; }

void ServerPlaylistsTab::updateBusy() {
    add_->setEnabled(!isBusy());
    for (int i = 0; i < 2; ++i) styleChoice(toggles_[std::size_t(i)], i == toggle_);
}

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

void ServerPlaylistsTab::selectToggle(int index) {
    if (index < 0 || index > 1) return;
    toggle_ = index;
    updateBusy();
    resetPlaylists();
}

void ServerPlaylistsTab::resetPlaylists() {
    list_ = std::make_shared<PaginateModel<Playlist>>();
    flow_->clear();
    showPlaceholders();
    scroll_->verticalScrollBar()->setValue(0);
    paging_->restart();
}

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
                                   if (first && held == self->list_) {
                                       self->firstPageLoading_ = false;
                                       self->updateBusy();
                                   }
                                   if (self->paging_->isCurrent(g))
                                       for (const Playlist& p : page) self->flow_->addCard(self->playlistCard(p, held));
                                   self->paging_->finished(g);
                               });
}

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
                                   self->paging_->check();
                               });
}

QWidget* ServerPlaylistsTab::playlistCard(const Playlist& p, const std::shared_ptr<PaginateModel<Playlist>>& list) {
    std::weak_ptr<PaginateModel<Playlist>> held = list;
    QPointer<ServerPlaylistsTab> self(this);
    return new MusicSecondCardWidget({.id = p.id,
                                      .image = p.getImage(),
                                      .settings = ctx_.engine.settings,
                                      .title = p.name,
                                      .subTitle = p.userName,
                                      .onPressed =
                                          [self, held](std::int64_t id) {
                                              const auto l = held.lock();
                                              if (!self || !l) return;
                                              if (const Playlist* found = playlistRecord(l->models, id))
                                                  self->openPlaylist(*found);
                                          },
                                      .tail = ownerButtons(p),
                                      .windowWidth = libraryWindowWidth(this)});
}

QWidget* ServerPlaylistsTab::ownerButtons(const Playlist& p) {
    const User* u = userOf(ctx_.engine.session);
    // The favourites (id 0, no owner) and the others' playlists have none.
    if (!u || p.id == 0 || p.userId != u->id) return nullptr;
    const ThemeManager& t = DialogOverlay::theme();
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

QPushButton* ServerPlaylistsTab::editButton(QWidget* card) {
    return card ? card->findChild<QPushButton*>(QStringLiteral("playlistEdit")) : nullptr;
}

QPushButton* ServerPlaylistsTab::deleteButton(QWidget* card) {
    return card ? card->findChild<QPushButton*>(QStringLiteral("playlistDelete")) : nullptr;
}

void ServerPlaylistsTab::openPlaylist(const Playlist& p) {
    if (Building* b = building()) openMusicPlaylistDialog(ctx_, *b, p, this);
}

void ServerPlaylistsTab::addPlaylist(std::optional<Playlist> playlist) {
    if (isBusy()) return;
    QPointer<ServerPlaylistsTab> self(this);
    openDialog<MusicEditPlaylistDialog>(this, ctx_.account(), std::move(playlist), [self](bool saved) {
        if (self && saved) self->resetPlaylists();
    });
}

void ServerPlaylistsTab::deletePlaylist(std::int64_t id) {
    QPointer<ServerPlaylistsTab> self(this);
    openDialog<ConfirmationDialog>(this, say(tx::confirmDelete), [self, id](bool ok) {
        if (!self || !ok) return;
        self->deleting_ = true;
        self->updateBusy();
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

// ---- the search tab ---------------------------------------------------------------------

MusicSearchTab::MusicSearchTab(MusicPlayerPageController& controller, QWidget* parent)
    : QWidget(parent), search_(searchController(controller)), ctx_(controller.context()),
      buildingId_(controller.buildingId()) {
    setObjectName(QStringLiteral("musicSearchTab"));
    const ThemeManager& t = DialogOverlay::theme();
    auto* root = page::column(this, m.gap, QMargins(m.gap, m.gap, m.gap, 0));

    // The query card.
    auto* card = new QWidget(this);
    card->setObjectName(QStringLiteral("searchCard"));
    card->setMaximumWidth(kQueryCardWidth);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#searchCard{background:%1;border-radius:%2px;}")
                            .arg(ThemeManager::css(t.musicBarCard))
                            .arg(m.compactRadius));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(m.tight, m.tight, m.gap, m.tight);
    searchButton_ = new QPushButton(card);
    searchButton_->setObjectName(QStringLiteral("searchButton"));
    searchButton_->setIcon(iconIcon(Icon::search, t.textColor, kSearchIcon));
    searchButton_->setIconSize({kSearchIcon, kSearchIcon});
    searchButton_->setFlat(true);
    row->addWidget(searchButton_);
    query_ = new QLineEdit(card);
    query_->setObjectName(QStringLiteral("searchQuery"));
    query_->setMaxLength(MSearchController::kQueryLimit);
    query_->setPlaceholderText(say(tx::searchHint));
    query_->setFrame(false);
    QFont f = query_->font();
    f.setPixelSize(kQueryTextPx);
    query_->setFont(f);
    query_->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;border:none;color:%1;}")
                              .arg(ThemeManager::css(t.textColor)));
    query_->setText(search_ ? search_->query() : QString());
    row->addWidget(query_, 1);
    auto* cardRow = new QHBoxLayout;
    cardRow->addStretch(1);
    cardRow->addWidget(card, 100);
    cardRow->addStretch(1);
    root->addLayout(cardRow);
    connect(searchButton_, &QPushButton::clicked, this, &MusicSearchTab::startSearch);
    connect(query_, &QLineEdit::returnPressed, this, &MusicSearchTab::startSearch);
    connect(query_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (search_) search_->setQuery(text);
    });

    // The categories.
    categories_ = new QWidget(this);
    categories_->setObjectName(QStringLiteral("searchCategories"));
    auto* cats = new QHBoxLayout(categories_);
    cats->setContentsMargins(0, 0, 0, 0);
    cats->setSpacing(m.tight);
    cats->addStretch(1);
    const Tr* names[] = {&texts::musicSongs, &texts::musicArtists, &texts::musicAlbums, &texts::musicPlaylists};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(say(*names[i]), categories_);
        b->setObjectName(QStringLiteral("searchCategory%1").arg(i));
        b->setFixedHeight(kCategoryHeight);
        QPointer<MusicSearchTab> self(this);
        connect(b, &QPushButton::clicked, this, [self, i] {
            if (!self || !self->search_) return;
            self->search_->sortChanged(i, [self](std::function<void()> change) {
                if (!self) return;
                openDialog<ConfirmationDialog>(self, say(tx::confirmCategory), [change](bool ok) {
                    if (ok) change();
                });
            });
        });
        categoryButtons_[std::size_t(i)] = b;
        cats->addWidget(b);
    }
    cats->addStretch(1);
    root->addWidget(categories_);

    // The results.
    area_ = new QStackedWidget(this);
    area_->setObjectName(QStringLiteral("searchArea"));
    auto* searchingBox = new QWidget(area_);
    auto* sb = new QVBoxLayout(searchingBox);
    auto* spinner = new BusyIndicator(ThemeManager::metrics.busyPage, t.busyColor, searchingBox);
    spinner->setObjectName(QStringLiteral("searchSpinner"));
    sb->addWidget(spinner, 0, Qt::AlignCenter);
    searching_ = searchingBox;
    area_->addWidget(searching_);
    auto* holder = new QWidget(area_);
    auto* holderCol = page::column(holder, 0, QMargins());
    QWidget* body = libraryScrollBody(holderCol, holder, &scroll_, QStringLiteral("searchResults"));
    auto* col = page::column(body, m.gap, QMargins(0, 0, 0, m.gap));
    nothing_ = page::plainLabel(say(tx::nothingFound), body, {.color = t.captionColor, .align = Qt::AlignCenter});
    nothing_->setObjectName(QStringLiteral("searchNothing"));
    nothing_->hide();
    col->addWidget(nothing_);
    QVBoxLayout* section = libraryColumn(col, body);
    flow_ = new MusicCardFlow(body);
    flow_->setObjectName(QStringLiteral("searchResultCards"));
    section->addWidget(flow_);
    auto* more = new BusyIndicator(ThemeManager::metrics.busyBlock, t.busyColor, body);
    more->setObjectName(QStringLiteral("pagingSpinner"));
    more->hide();
    pagingSpinner_ = more;
    section->addWidget(pagingSpinner_, 0, Qt::AlignHCenter);
    col->addStretch(1);
    area_->addWidget(holder);
    area_->setCurrentWidget(holder);
    root->addWidget(area_, 1);

    // A scroll of the user's lets a stalled list try again.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { stalled_ = false; });
    paging_ = new MusicPaging(scroll_,
                              {.ended = [this] {
                                   return !search_ || search_->isSearching || search_->query().isEmpty() ||
                                          search_->currentEnded() || stalled_;
                               },
                               .loadNext = [this](std::uint64_t g) {
                                   pagingRequest_ = g;
                                   addedByPage_ = false;
                                   search_->loadMore();
                                   refresh();
                               }},
                              this);
    if (search_) {
        connect(search_, &MSearchController::changed, this, &MusicSearchTab::refresh);
        connect(search_, &MSearchController::resultsReset, this, [this] {
            flow_->clear();
            stalled_ = false;
        });
        connect(search_, &MSearchController::recordsAdded, this, [this](SearchCategory c, std::size_t from) {
            addedByPage_ = true;
            if (search_ && c == search_->category()) addCards(c, from);
        });
    }
    rebuildCards();
    refresh();
}

void MusicSearchTab::startSearch() {
    if (!search_) return;
    search_->setQuery(query_->text());
    search_->newSearch();
}

void MusicSearchTab::refresh() {
    if (!search_) return;
    const MSearchController& s = *search_;
    if (query_->text() != s.query()) query_->setText(s.query());
    categories_->setVisible(s.hasSearched);
    const auto chosen = s.categorySelection();
    for (int i = 0; i < 4; ++i) {
        QPushButton* b = categoryButtons_[std::size_t(i)];
        styleChoice(b, chosen[std::size_t(i)]);
        b->setEnabled(!s.isSearching);
    }
    area_->setCurrentIndex(s.isSearching ? 0 : 1);
    // Cards that came while the results were hidden are laid out now.
    if (!s.isSearching) flow_->updateGeometry();
    pagingSpinner_->setVisible(s.isLoadingMore);
    nothing_->setVisible(s.hasSearched && !s.isSearching && !s.query().isEmpty() && s.currentCount() == 0 &&
                         s.currentEnded());
    if (pagingRequest_ && !s.isLoadingMore) {
        const std::uint64_t g = *pagingRequest_;
        pagingRequest_.reset();
        // A further page that brought nothing waits for the user.
        stalled_ = !addedByPage_ && !s.currentEnded();
        paging_->finished(g);
    }
}

void MusicSearchTab::rebuildCards() {
    flow_->clear();
    if (search_) addCards(search_->category(), 0);
}

void MusicSearchTab::addCards(SearchCategory c, std::size_t from) {
    if (!search_) return;
    for (std::size_t i = from; i < search_->count(c); ++i)
        if (QWidget* card = cardOf(c, i)) flow_->addCard(card);
}

QList<QWidget*> MusicSearchTab::getCurrentWidgetList() const { return flow_->cards(); }

namespace {

// A press on a found record: the record of that id among the current
// results, with the building, handed to open.
template <class T, class Open>
std::function<void(std::int64_t)> searchPress(QPointer<MusicSearchTab> self, const Session* session,
                                              std::int64_t buildingId, PaginateModel<T> MSearchController::*model,
                                              Open open) {
    return [self, session, buildingId, model, open](std::int64_t id) {
        if (!self || !self->controller()) return;
        const std::vector<T>& records = (self->controller()->*model).models;
        const T* found = playlistRecord(records, id);
        Building* b = playlistsBuilding(session, buildingId);
        if (found && b) open(*b, *found, records, self.data());
    };
}

}  // namespace

QWidget* MusicSearchTab::cardOf(SearchCategory c, std::size_t i) {
    const int width = libraryWindowWidth(this);
    const QPointer<MusicSearchTab> self(this);
    switch (c) {
    case SearchCategory::songs: {
        const Song& song = search_->songsModel.models[i];
        return new MusicFirstCardWidget(
            {.id = song.id,
             .image = song.getImage(),
             .settings = ctx_.engine.settings,
             .title = song.name,
             .subTitle = song.artist,
             .onPressed = searchPress(self, ctx_.engine.session, buildingId_, &MSearchController::songsModel,
                                      [messages = ctx_.engine.messages](Building& b, const Song& s,
                                                                        const std::vector<Song>& all, QWidget*) {
                                          playLibrarySong(*messages, librarySelectedPlayer(&b), s, all);
                                      }),
             .onLongPress =
                 [self, song] {
                     if (self) openSongPlaylists(self->ctx_, song, self);
                 },
             .windowWidth = width});
    }
    case SearchCategory::artists: {
        const Artist& a = search_->artistsModel.models[i];
        return new MusicThirdCardWidget(
            {.id = a.id,
             .image = a.getImage(),
             .settings = ctx_.engine.settings,
             .title = a.name,
             .subTitle = a.faName,
             .onPressed =
                 searchPress(self, ctx_.engine.session, buildingId_, &MSearchController::artistsModel,
                             [c = &ctx_](Building& b, const Artist& found, const std::vector<Artist>&, QWidget* owner) {
                                 if (const auto& open = c->openers.music.artist) open(b, found, owner);
                             }),
             .windowWidth = width});
    }
    case SearchCategory::albums: {
        const Album& a = search_->albumsModel.models[i];
        return new MusicThirdCardWidget(
            {.id = a.id,
             .image = a.getImage(),
             .settings = ctx_.engine.settings,
             .title = a.name,
             .subTitle = a.faName,
             .onPressed = searchPress(self, ctx_.engine.session, buildingId_, &MSearchController::albumsModel,
                                      [c = &ctx_](Building& b, const Album& found, const std::vector<Album>&,
                                                  QWidget* owner) { openMusicAlbumDialog(*c, b, found, owner); }),
             .windowWidth = width});
    }
    case SearchCategory::playlists: {
        const Playlist& p = search_->playlistsModel.models[i];
        return new MusicSecondCardWidget(
            {.id = p.id,
             .image = p.getImage(),
             .settings = ctx_.engine.settings,
             .title = p.name,
             .subTitle = p.userName,
             .onPressed = searchPress(self, ctx_.engine.session, buildingId_, &MSearchController::playlistsModel,
                                      [c = &ctx_](Building& b, const Playlist& found, const std::vector<Playlist>&,
                                                  QWidget* owner) { openMusicPlaylistDialog(*c, b, found, owner); }),
             .windowWidth = width});
    }
    }
    return nullptr;
}

// ---- installing -------------------------------------------------------------------------

namespace {
// The server tabs the playlists make (playlists and search); the others go
// to the hook they found.
struct PlaylistServerTabs {
    std::function<QWidget*(MusicPlayerPageController&, int, QWidget*)> before;
    QWidget* operator()(MusicPlayerPageController& c, int tab, QWidget* parent) const {
        switch (tab) {
        case 3: return new ServerPlaylistsTab(c, parent);
        case MusicPlayerPageController::kSearchTab: return new MusicSearchTab(c, parent);
        default: return before ? before(c, tab, parent) : nullptr;
        }
    }
};
}  // namespace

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
    if (!hooks.songPlaylists)
        hooks.songPlaylists = [c = &ctx](const Song& song, QWidget* owner) {
            openDialog<MusicSongPlaylistsDialog>(owner, *c, song);
        };
    if (!ctx.openers.library.playlist)
        ctx.openers.library.playlist = [c = &ctx](Building& b, const Playlist& p, QWidget* owner) {
            openMusicPlaylistDialog(*c, b, p, owner);
        };
    if (!hooks.serverTab.target<PlaylistServerTabs>()) hooks.serverTab = PlaylistServerTabs{hooks.serverTab};
}

}  // namespace mahal
