/*
 * Builds the music page's tabs 0 to 2 in server mode, the home page, the songs and the artists,
 * along with the scroll area, centred column and placeholder carousel they are built from. The
 * home tab redraws from the page controller's models when homeChanged arrives. The other two share
 * ServerLibraryTab: its first showing or a new sort order renews the list and restarts the paging,
 * which calls the subclass's loadPage() for each page and adds cards to a flow. Cards look records
 * up by id when pressed. installLibraryScreens() puts the tabs into the page's hook.
 */
#include "ui/music/server_tabs.h"

#include "core/l10n/texts_music_library.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/session.h"
#include "model/user.h"
#include "services/music/music_manager.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/music/library_dialogs.h"
#include "ui/music/library_screens.h"
#include "ui/music/music_cards.h"
#include "ui/music/music_carousel.h"
#include "ui/music/music_controllers.h"
#include "ui/music/music_paging.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace mahal {

namespace {

using l10n_short::say;
using theme_metrics::m;

}  // namespace

// A frameless vertical scroll area filling parent's column, and its body.
QWidget* libraryScrollBody(QVBoxLayout* into, QWidget* parent, QScrollArea** area, const QString& name) {
    auto* scroll = new QScrollArea(parent);
    // Both names come from the one given: "serverHome" makes "serverHomeScroll" and
    // "serverHomeBody".
    scroll->setObjectName(name + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The body follows the width of the viewport. Without this it would keep its own preferred
    // size, and the card flows inside would not be laid out to the window's width.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::StrongFocus);
    auto* body = new QWidget(scroll);
    body->setObjectName(name + QStringLiteral("Body"));
    // Neither the body nor the viewport paints a background, so whatever lies behind the scroll
    // area shows through.
    body->setAutoFillBackground(false);
    scroll->setWidget(body);
    scroll->viewport()->setAutoFillBackground(false);
    into->addWidget(scroll, 1);
    *area = scroll;
    return body;
}

// The column under the carousel: as wide as the window, at most 1300, centred.
QVBoxLayout* libraryColumn(QVBoxLayout* body, QWidget* parent) {
    auto* column = new QWidget(parent);
    column->setObjectName(QStringLiteral("musicLibraryColumn"));
    column->setMaximumWidth(music_cards::kMaxContentWidth);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // The sides have stretch 0 and the column 1, so the column gets the full width until it
    // reaches its maximum. In a body of 1500 px it stops at 1300, and the sides take 100 each.
    row->addStretch(0);
    row->addWidget(column, 1);
    row->addStretch(0);
    body->addLayout(row);
    // The caller gets the layout inside the limited column, so whatever it adds there keeps to the
    // maximum width, while things added to body itself, such as the carousel, can use the full
    // width.
    return page::column(column, m.gap, QMargins(m.gap, 0, m.gap, 0));
}

// One shimmering card stands in for the specials, so the carousel has a page to show until real
// ones replace it.
MusicCarousel* placeholderCarousel(MusicShimmer* shimmer, QWidget* parent) {
    auto* c = new MusicCarousel(parent);
    c->setPages({new MusicSpecialCardWidget({.shimmer = shimmer})});
    return c;
}

namespace {

MusicFirstCardWidget* firstPlaceholder(MusicShimmer* shimmer, bool round, int windowWidth, QWidget* parent) {
    return new MusicFirstCardWidget({.isCircle = round, .shimmer = shimmer, .windowWidth = windowWidth}, parent);
}

// The pointer leads into songs and is good only while that list stays unchanged, so callers use it
// within the same press and don't keep it. An id that is not in the list gives null.
const Song* songById(const std::vector<Song>& songs, std::int64_t id) {
    for (const Song& s : songs)
        if (s.id == id) return &s;
    return nullptr;
}

// The same search for the other record types, with the same limit on how long the pointer may be
// kept.
template <class T>
const T* recordById(const std::vector<T>& records, std::int64_t id) {
    for (const T& r : records)
        if (r.id == id) return &r;
    return nullptr;
}

}  // namespace

// ---- the home tab -------------------------------------------------------------------

int ServerHomeTab::newSongCount(int windowWidth) {
    // Gives a number of songs that fills whole rows. The width is first cut to the column's
    // maximum, since a wider window makes no more room for cards.
    const int w = std::min(windowWidth, music_cards::kMaxContentWidth);
    const int unit = w >= music_cards::kWideScreen ? 163 : 113;
    // n is the number of cards in a row. With the unit of 113, a width of 400 gives 3 and a width
    // of 700 gives 6; with 163, a width of 1300 gives 7. A negative width counts as 0 and ends in
    // no songs.
    const int n = std::max(0, w) / unit;
    // The fewer cards fit in a row, the more rows are shown: six rows for 1 or 2, three for 3 or
    // 4, two for 5 or 6, and one from 7 on. So the 3 cards of a 400 px width make 9 songs, 6 make
    // 12, and 7 stay 7.
    if (n == 1 || n == 2) return n * 6;
    if (n == 3 || n == 4) return n * 3;
    if (n == 5 || n == 6) return n * 2;
    return n;
}

ServerHomeTab::ServerHomeTab(MusicPlayerPageController& controller, QWidget* parent)
    : QWidget(parent), ctx_(controller.context()), controller_(&controller), shimmer_(controller.context().shimmer),
      settings_(controller.context().engine.settings) {
    setObjectName(QStringLiteral("serverHomeTab"));
    auto* root = page::column(this, 0, QMargins());
    QWidget* body = libraryScrollBody(root, this, &scroll_, QStringLiteral("serverHome"));
    auto* col = page::column(body, m.gap, QMargins(0, m.gap, 0, m.blockGap));
    carousel_ = placeholderCarousel(shimmer_, body);
    col->addWidget(carousel_);
    QVBoxLayout* sections = libraryColumn(col, body);
    const Tr* titles[] = {&texts::musicNewSongs, &texts::musicPlaylists, &texts::musicArtists};
    // The sections stand in another order than the tabs: songs lead to tab 1, playlists to 3 and
    // artists to 2. The loop's index is also the Section value that rebuild() casts it to, so
    // titles, tabs and counts have to keep the same order.
    const int tabs[] = {1, 3, 2};
    for (int s = 0; s < 3; ++s) {
        sections->addLayout(librarySectionHeader(say(*titles[s]), body, say(texts::musicSeeAll), &seeAll_[s]));
        seeAll_[s]->setObjectName(QStringLiteral("seeAll%1").arg(s));
        connect(seeAll_[s], &QPushButton::clicked, this, [this, tab = tabs[s]] {
            if (controller_) controller_->changeTab(tab);
        });
        flows_[s] = new MusicCardFlow(body);
        flows_[s]->setObjectName(QStringLiteral("homeSection%1").arg(s));
        sections->addWidget(flows_[s]);
    }
    col->addStretch(1);
    connect(&controller, &MusicPlayerPageController::homeChanged, this, &ServerHomeTab::rebuild);
    rebuild();
}

// The content is asked for at the first showing, not at construction, so a tab that is never
// opened causes no request. started_ is set only once there is a controller, and later showings
// return early.
void ServerHomeTab::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (started_ || !controller_) return;
    started_ = true;
    controller_->getServerHomeContent();
}

void ServerHomeTab::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The cards are made for a certain window width, so a new width needs new cards. A resize that
    // changes only the height leaves the width equal and costs nothing.
    if (libraryWindowWidth(this) != shownWidth_) rebuild();
}

// Runs on every homeChanged and on a new width, and rebuilds just the sections that need it. What
// counts is the width and the number of records, not their content.
void ServerHomeTab::rebuild() {
    if (!controller_) return;
    const int width = libraryWindowWidth(this);
    // Compared before shownWidth_ is overwritten in the next step; the other way round it would
    // never be true.
    const bool resized = width != shownWidth_;
    shownWidth_ = width;
    // The first three follow the order of Section and the fourth is the carousel. If the counts go
    // from 0, 0, 0, 0 to 20, 0, 8, 0, the songs and the artists are built, while the playlists and
    // the carousel keep what they show.
    const int counts[] = {int(controller_->topSongsModel.models.size()), int(controller_->playListsModel.models.size()),
                          int(controller_->topArtistsModel.models.size()),
                          int(controller_->specialSongsModel.models.size())};
    for (int s = 0; s < 3; ++s)
        if (resized || counts[s] != shownCounts_[s]) {
            shownCounts_[s] = counts[s];
            buildSection(Section(s));
        }
    // A new width alone does not rebuild the carousel, as its cards are made without a window
    // width.
    if (counts[3] != shownCounts_[3]) {
        shownCounts_[3] = counts[3];
        buildCarousel();
    }
}

void ServerHomeTab::buildCarousel() {
    const auto& specials = controller_->specialSongsModel.models;
    if (specials.empty()) {
        carousel_->setPages({new MusicSpecialCardWidget({.shimmer = shimmer_})});
        return;
    }
    QPointer<MusicPlayerPageController> c = controller_;
    QList<QWidget*> pages;
    for (const Song& s : specials) {
        // A press finds the song again by id in the controller's current list and plays it with
        // that list. The long press carries its own copy of the song and needs no lookup.
        pages << new MusicSpecialCardWidget({.id = s.id,
                                             .image = s.getSpecialImage(),
                                             .settings = settings_,
                                             .title = s.name,
                                             .subTitle = s.artist,
                                             .onPressed =
                                                 [c](std::int64_t id) {
                                                     if (!c) return;
                                                     const auto& list = c->specialSongsModel.models;
                                                     if (const Song* song = songById(list, id))
                                                         playLibrarySong(*c->context().engine.messages,
                                                                         librarySelectedPlayer(c->building()),
                                                                         *song, list);
                                                 },
                                             .onLongPress = [song = s, this] { openSongPlaylists(ctx_, song, this); }});
    }
    carousel_->setPages(pages);
}

void ServerHomeTab::buildSection(Section s) {
    MusicCardFlow* flow = flows_[s];
    const int width = shownWidth_;
    // Used by the press handlers, which run long after this method and may find the controller
    // gone.
    QPointer<MusicPlayerPageController> c = controller_;
    switch (s) {
    case newSongs: {
        // The same number serves for the placeholders and as the upper limit for the songs, so
        // with enough songs the section keeps its number of cards when they arrive.
        const int n = newSongCount(width);
        const auto& songs = controller_->topSongsModel.models;
        if (songs.empty())
            return flow->showPlaceholders(
                n, [shimmer = shimmer_, width](QWidget* p) { return firstPlaceholder(shimmer, false, width, p); });
        flow->clear();
        // Stops at whichever is smaller: with n at 12 and 9 songs there are 9 cards.
        for (int i = 0; i < n && i < int(songs.size()); ++i) {
            // The flow may call this later, so the song is copied in and not referred to by its
            // place in a list that can change. The bare this is possible because the flow that
            // keeps the maker is a descendant of the tab.
            flow->addCard([this, c, song = songs[std::size_t(i)], width] {
                return new MusicFirstCardWidget(
                {.id = song.id,
                 .image = song.getImage(),
                 .settings = settings_,
                 .title = song.name,
                 .subTitle = song.artist,
                 .onPressed =
                     [c](std::int64_t id) {
                         if (!c) return;
                         // The whole list of top songs goes to the player with the pressed one,
                         // including those beyond the n cards shown.
                         const auto& list = c->topSongsModel.models;
                         if (const Song* found = songById(list, id))
                             playLibrarySong(*c->context().engine.messages,
                                             librarySelectedPlayer(c->building()), *found, list);
                     },
                 .onLongPress = [song, this] { openSongPlaylists(ctx_, song, this); },
                 .windowWidth = width});
            });
        }
        return;
    }
    case playlists: {
        const auto& lists = controller_->playListsModel.models;
        if (lists.empty())
            return flow->showPlaceholders(kPlaylistPlaceholders, [shimmer = shimmer_, width](QWidget* p) {
                return new MusicSecondCardWidget({.shimmer = shimmer, .windowWidth = width}, p);
            });
        flow->clear();
        // Unlike the new songs, each playlist gets a card, without a cut to whole rows; the
        // artists below are handled the same way.
        for (const Playlist& l : lists)
            flow->addCard([this, c, l, width] {
                return new MusicSecondCardWidget({.id = l.id,
                                                     .image = l.getImage(),
                                                     .settings = settings_,
                                                     .title = l.name,
                                                     .subTitle = l.userName,
                                                     .onPressed =
                                                         [c, this](std::int64_t id) {
                                                             if (!c) return;
                                                             const Playlist* found = recordById(c->playListsModel.models, id);
                                                             Building* b = c->building();
                                                             // Read at the press, so an opener that is installed
                                                             // after the card was made is found. The press needs
                                                             // three things, the record, the building and the
                                                             // opener, and does nothing if one is missing.
                                                             const auto& open = ctx_.openers.library.playlist;
                                                             if (found && b && open) open(*b, *found, this);
                                                         },
                                                     .windowWidth = width});
            });
        return;
    }
    case artists: {
        const auto& artists = controller_->topArtistsModel.models;
        if (artists.empty())
            return flow->showPlaceholders(kArtistPlaceholders, [shimmer = shimmer_, width](QWidget* p) {
                return firstPlaceholder(shimmer, true, width, p);
            });
        flow->clear();
        for (const Artist& a : artists)
            flow->addCard([this, c, a, width] {
                return new MusicFirstCardWidget({.id = a.id,
                                                    .image = a.getImage(),
                                                    .settings = settings_,
                                                    .title = a.name,
                                                    .subTitle = a.faName,
                                                    .isCircle = true,
                                                    .onPressed =
                                                        [c, this](std::int64_t id) {
                                                            if (!c) return;
                                                            const Artist* found = recordById(c->topArtistsModel.models, id);
                                                            Building* b = c->building();
                                                            const auto& open = ctx_.openers.music.artist;
                                                            if (found && b && open) open(*b, *found, this);
                                                        },
                                                    .windowWidth = width});
            });
        return;
    }
    }
}

// ---- the songs and artists tabs -----------------------------------------------------

ServerLibraryTab::ServerLibraryTab(MusicPlayerPageController& controller, const Tr& title,
                                   std::vector<MusicSortType> choices, bool round, int spaceUnder, QWidget* parent)
    : QWidget(parent), ctx_(controller.context()), choices_(std::move(choices)), round_(round) {
    // Only the id is kept. building() looks the building up again each time it is needed, so the
    // tab holds no pointer that could outlive it.
    if (Building* b = controller.building()) buildingId_ = b->id;
    auto* root = page::column(this, 0, QMargins());
    QWidget* body = libraryScrollBody(root, this, &scroll_, QStringLiteral("serverLibrary"));
    auto* col = page::column(body, m.gap, QMargins(0, m.gap, 0, m.gap));
    carousel_ = placeholderCarousel(ctx_.shimmer, body);
    col->addWidget(carousel_);
    QVBoxLayout* section = libraryColumn(col, body);
    section->addLayout(librarySectionHeader(say(title), body, musicSortTitle(sortType_), &sort_));
    sort_->setObjectName(QStringLiteral("sortButton"));
    connect(sort_, &QPushButton::clicked, this, &ServerLibraryTab::openSortPicker);
    list_ = new MusicCardFlow(body);
    list_->setObjectName(QStringLiteral("libraryList"));
    section->addWidget(list_);
    auto* spinner = new BusyIndicator(ThemeManager::metrics.busyBlock, DialogOverlay::theme().busyColor, body);
    spinner->setObjectName(QStringLiteral("pagingSpinner"));
    spinner->hide();
    spinner_ = spinner;
    section->addWidget(spinner_, 0, Qt::AlignHCenter);
    if (spaceUnder > 0) col->addSpacing(spaceUnder);
    col->addStretch(1);
    // Both callbacks lead to parts that depend on the subclass, which is not yet constructed at
    // this point. That is why no loading is started here: the constructor ends with placeholders,
    // and showEvent() starts the first page.
    paging_ = new MusicPaging(scroll_, {.ended = [this] { return listEnded(); },
                                        .loadNext = [this](std::uint64_t g) { loadPage(g); }},
                              this);
    paging_->setSpinner(spinner_);
    showPlaceholders();
}

// Looked up through the session's user on each call. Null means no user or no such building, and
// callers have to expect it.
Building* ServerLibraryTab::building() const {
    const User* u = userOf(ctx_.engine.session);
    return u ? u->findBuilding(buildingId_) : nullptr;
}

int ServerLibraryTab::windowWidth() const { return libraryWindowWidth(this); }

// The maker gets copies of the shimmer, the width and the shape, so it does not depend on the tab
// when the flow calls it.
void ServerLibraryTab::showPlaceholders() {
    const int width = windowWidth();
    const bool round = round_;
    list_->showPlaceholders(kPlaceholders, [shimmer = ctx_.shimmer, width, round](QWidget* p) {
        return firstPlaceholder(shimmer, round, width, p);
    });
}

// Starts the loading once, at the first showing. The list is renewed before the paging restarts,
// so the first page goes into an empty model; the specials are a separate request that does not
// wait for it.
void ServerLibraryTab::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (started_) return;
    started_ = true;
    renewList();
    paging_->restart();
    loadSpecials();
}

// The new order is stored first because loadPage() reads it through sortType(). The list is then
// replaced and the placeholders put up before the paging restarts, so the first page of the new
// order meets neither old records nor old cards. The order is not compared with the current one:
// choosing the same again loads the list anew.
void ServerLibraryTab::setSortType(MusicSortType sort) {
    sortType_ = sort;
    sort_->setText(musicSortTitle(sort));
    renewList();
    showPlaceholders();
    paging_->restart();
    scroll_->verticalScrollBar()->setValue(0);
}

// The picker's answer may come after the tab has gone, so the choice is passed on through a
// guarded pointer.
void ServerLibraryTab::openSortPicker() {
    QPointer<ServerLibraryTab> self(this);
    openDialog<PickerDialog<MusicSortType>>(this, say(texts::musicSortBy), choices_, &musicSortTitle,
                                            [self](const MusicSortType& s) {
                                                if (self) self->setSortType(s);
                                            });
}

void ServerLibraryTab::setCarouselPages(const QList<QWidget*>& pages) {
    // With no specials the carousel keeps its shimmering card instead of being left without pages.
    if (pages.isEmpty()) return;
    carousel_->setPages(pages);
}

ServerMusicsTab::ServerMusicsTab(MusicPlayerPageController& controller, QWidget* parent)
    : ServerLibraryTab(controller, texts::musicSongs,
                       {MusicSortType::top, MusicSortType::newest, MusicSortType::popular, MusicSortType::userStyle},
                       false, 50, parent),
      songs_(std::make_shared<PaginateModel<Song>>()) {
    setObjectName(QStringLiteral("serverMusicsTab"));
}

// Makes a new model instead of emptying the old one. A request still on its way holds the old
// model and writes its page there, so a late answer cannot mix songs of the former order into the
// new list.
void ServerMusicsTab::renewList() { songs_ = std::make_shared<PaginateModel<Song>>(); }

// Returns a maker that holds its list weakly, so cards don't keep a replaced list alive. When the
// list is gone a press does nothing. The width is the one at the time of this call, not the one
// when the card is made.
MusicCardFlow::Maker ServerMusicsTab::songCard(const Song& song, const std::shared_ptr<PaginateModel<Song>>& list) {
    std::weak_ptr<PaginateModel<Song>> held = list;
    QPointer<ServerMusicsTab> self(this);
    return [self, held, song, settings = ctx_.engine.settings, width = windowWidth()] {
        return new MusicFirstCardWidget({.id = song.id,
                                     .image = song.getImage(),
                                     .settings = settings,
                                     .title = song.name,
                                     .subTitle = song.artist,
                                     .onPressed =
                                         [self, held](std::int64_t id) {
                                             // The lock keeps the list alive for the whole press,
                                             // which matters because both the found song and the
                                             // list passed to the player are references into it.
                                             const auto l = held.lock();
                                             if (!self || !l) return;
                                             if (const Song* s = songById(l->models, id))
                                                 playLibrarySong(*self->ctx_.engine.messages,
                                                                 librarySelectedPlayer(self->building()),
                                                                 *s, l->models);
                                         },
                                     .onLongPress =
                                         [self, song] {
                                             if (self) openSongPlaylists(self->ctx_, song, self);
                                         },
                                     .windowWidth = width});
    };
}

void ServerMusicsTab::loadPage(std::uint64_t g) {
    // The request writes into the model through a plain pointer, so the callback holds this shared
    // pointer to keep the model alive until the answer, even if renewList() replaces songs_ in the
    // meantime.
    auto held = songs_;
    QPointer<ServerMusicsTab> self(this);
    MusicManager::getSongs(ctx_.account(), sortType(), {.onlyNewMusics = true, .searchModel = held.get(), .owner = this},
                           [self, g, held](std::vector<Song> page) {
                               if (!self) return;
                               // An answer to a request that is no longer current, for example one
                               // sent before the sort order changed, adds no cards. For a current
                               // one each song of page is appended, so page has to carry just the
                               // records that are new.
                               if (self->paging()->isCurrent(g))
                                   for (const Song& s : page) self->list()->addCard(self->songCard(s, held));
                               // Called for outdated and empty answers too, so that the paging
                               // hears the end of each request and is not left waiting for one.
                               self->paging()->finished(g);
                           });
}

// Called once, from the first showing, and with the order top whatever the list is sorted by, so a
// change of order leaves the carousel alone. The records are kept in specials_, a model apart from
// the paged list, and presses on the carousel play from that one.
void ServerMusicsTab::loadSpecials() {
    QPointer<ServerMusicsTab> self(this);
    MusicManager::getSongs(ctx_.account(), MusicSortType::top, {.onlySpecials = true, .searchModel = &specials_, .owner = this},
                           [self](std::vector<Song>) {
                               if (!self) return;
                               QList<QWidget*> pages;
                               // The pages are made from the model and not from the callback's
                               // argument, so the cards match the list that a press searches
                               // later.
                               for (const Song& s : self->specials_.models)
                                   pages << new MusicSpecialCardWidget(
                                       {.id = s.id,
                                        .image = s.getSpecialImage(),
                                        .settings = self->ctx_.engine.settings,
                                        .title = s.name,
                                        .subTitle = s.artist,
                                        .onPressed =
                                            [self](std::int64_t id) {
                                                if (!self) return;
                                                const auto& list = self->specials_.models;
                                                if (const Song* found = songById(list, id))
                                                    playLibrarySong(*self->ctx_.engine.messages,
                                                                    librarySelectedPlayer(self->building()),
                                                                    *found, list);
                                            },
                                        .onLongPress =
                                            [self, s] {
                                                if (self) openSongPlaylists(self->ctx_, s, self);
                                            }});
                               self->setCarouselPages(pages);
                           });
}

// Differs from the songs tab in its round cards, in having no order by the user's style and in
// leaving no extra space under the list.
ServerArtistsTab::ServerArtistsTab(MusicPlayerPageController& controller, QWidget* parent)
    : ServerLibraryTab(controller, texts::musicArtists, {MusicSortType::top, MusicSortType::newest, MusicSortType::popular},
                       true, 0, parent),
      artists_(std::make_shared<PaginateModel<Artist>>()) {
    setObjectName(QStringLiteral("serverArtistsTab"));
}

// A new model for the same reason as with the songs: an answer still on its way fills the old one.
void ServerArtistsTab::renewList() { artists_ = std::make_shared<PaginateModel<Artist>>(); }

// Shared by the list and the carousel, which each pass the records their card came from. Nothing
// opens unless the artist, the building and an installed opener are all there.
void ServerArtistsTab::openArtist(const std::vector<Artist>& among, std::int64_t id) {
    const Artist* a = recordById(among, id);
    Building* b = building();
    const auto& open = ctx_.openers.music.artist;
    if (a && b && open) open(*b, *a, this);
}

void ServerArtistsTab::loadPage(std::uint64_t g) {
    auto held = artists_;
    QPointer<ServerArtistsTab> self(this);
    // Two kinds of hold on one list: the request's callback owns it until the answer is in, while
    // the cards hold it weakly and let a replaced list go.
    std::weak_ptr<PaginateModel<Artist>> weak = held;
    auto card = [self, weak](const Artist& a) {
        if (!self) return;
        self->list()->addCard([self, weak, a, settings = self->ctx_.engine.settings, width = self->windowWidth()] {
            return new MusicFirstCardWidget({.id = a.id,
                                                        .image = a.getImage(),
                                                        .settings = settings,
                                                        .title = a.name,
                                                        .subTitle = a.faName,
                                                        .isCircle = true,
                                                        .onPressed =
                                                            [self, weak](std::int64_t id) {
                                                                const auto l = weak.lock();
                                                                if (self && l) self->openArtist(l->models, id);
                                                            },
                                                        .windowWidth = width});
        });
    };
    MusicManager::getArtists(ctx_.account(), sortType(), {}, *held, {.owner = this}, [self, g, held, card](std::vector<Artist> page) {
        if (!self) return;
        // As with the songs, an outdated answer adds no cards but is still reported as finished.
        if (self->paging()->isCurrent(g))
            for (const Artist& a : page) card(a);
        self->paging()->finished(g);
    });
}

void ServerArtistsTab::loadSpecials() {
    QPointer<ServerArtistsTab> self(this);
    MusicManager::getArtists(ctx_.account(), MusicSortType::top, {}, specials_, {.onlySpecials = true, .owner = this},
                             [self](std::vector<Artist>) {
                                 if (!self) return;
                                 QList<QWidget*> pages;
                                 for (const Artist& a : self->specials_.models)
                                     pages << new MusicSpecialCardWidget({.id = a.id,
                                                                          .image = a.getSpecialImage(),
                                                                          .settings = self->ctx_.engine.settings,
                                                                          .title = a.name,
                                                                          .subTitle = a.faName,
                                                                          .onPressed = [self](std::int64_t id) {
                                                                              // Searches the specials and not the paged list,
                                                                              // since an artist of the carousel need not be among
                                                                              // the pages loaded so far.
                                                                              if (self) self->openArtist(self->specials_.models, id);
                                                                          }});
                                 self->setCarouselPages(pages);
                             });
}

namespace {

// The server tabs the library makes; the others go to the hook it found.
struct LibraryServerTabs {
    // The hook that was in place before this one, possibly empty.
    std::function<QWidget*(MusicPlayerPageController&, int, QWidget*)> before;
    // Tabs 0 to 2 are made here. Any other number, such as 3, is passed on to the earlier hook,
    // and without one the result is null, meaning that there is no such tab.
    QWidget* operator()(MusicPlayerPageController& c, int tab, QWidget* parent) const {
        switch (tab) {
        case 0: return new ServerHomeTab(c, parent);
        case 1: return new ServerMusicsTab(c, parent);
        case 2: return new ServerArtistsTab(c, parent);
        default: return before ? before(c, tab, parent) : nullptr;
        }
    }
};

}  // namespace

// Both hooks end up depending on ctx: the artist opener keeps its address, so ctx must outlive the
// hook. Calling this again replaces the opener with an equal one and leaves a tab hook that is
// already in place as it is.
void installLibraryScreens(ShellContext& ctx) {
    MusicPageHooks& hooks = ctx.openers.music;
    // Once in the chain, however often the page is installed (and again
    // after the hook was emptied).
    if (!hooks.serverTab.target<LibraryServerTabs>()) hooks.serverTab = LibraryServerTabs{hooks.serverTab};
    hooks.artist = [c = &ctx](Building& b, const Artist& a, QWidget* owner) { openMusicArtistDialog(*c, b, a, owner); };
}

}  // namespace mahal
