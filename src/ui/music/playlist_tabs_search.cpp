// The music page's search tab (playlist_tabs.h): MusicSearchTab, the
// query, the four categories and the current category's results as cards.
#include "ui/music/playlist_tabs.h"

#include "ui/music/playlist_tabs_internal.h"

#include "core/l10n/texts_music_library.h"
#include "model/building.h"
#include "services/music/playlist_requests.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/music/library_dialogs.h"
#include "ui/music/library_screens.h"
#include "ui/music/music_cards.h"
#include "ui/music/music_controllers.h"
#include "ui/music/music_paging.h"
#include "ui/music/playlist_dialogs.h"
#include "ui/music/server_tabs.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/images/icon_font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace mahal {

namespace {
constexpr int kCategoryHeight = 40;
constexpr int kQueryCardWidth = 600;
constexpr int kQueryTextPx = 18;
constexpr int kSearchIcon = 20;
}  // namespace

// Builds the tab around a controller that lives apart from it: the query, the category and the
// results belong to MSearchController, the tab only shows them. The controller may already hold a
// search when the tab is made, so the query field starts with its text and the closing
// rebuildCards() makes cards for records that are already there. It is held by a QPointer, and the
// code checks it for null, since it can be missing or go before the tab does.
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
    // The card takes 100 of 102 parts of the row, so at a row of 510 px it gets about 500. Once it
    // reaches its maximum of 600 the two side stretches share what is left, which keeps it
    // centred.
    cardRow->addWidget(card, 100);
    cardRow->addStretch(1);
    root->addLayout(cardRow);
    connect(searchButton_, &QPushButton::clicked, this, &MusicSearchTab::startSearch);
    connect(query_, &QLineEdit::returnPressed, this, &MusicSearchTab::startSearch);
    // textEdited comes only from the user's typing, not from setText(), so the text that refresh()
    // writes into the field is not sent back to the controller.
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
    // Position i is also the index given to sortChanged() and the one read from
    // categorySelection() in refresh(), so the order of the titles has to match the controller's
    // order of categories.
    const Tr* names[] = {&texts::musicSongs, &texts::musicArtists, &texts::musicAlbums, &texts::musicPlaylists};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(say(*names[i]), categories_);
        b->setObjectName(QStringLiteral("searchCategory%1").arg(i));
        b->setFixedHeight(kCategoryHeight);
        QPointer<MusicSearchTab> self(this);
        connect(b, &QPushButton::clicked, this, [self, i] {
            if (!self || !self->search_) return;
            // The controller receives a way to ask rather than an answer: when it wants a
            // confirmation it hands over the change to make, and the change runs only if the
            // dialog ends with ok. A refusal simply leaves it uncalled. The answer can come after
            // the tab is gone, hence the guarded pointer in place of a bare this.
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
    // Added before the results, so it has index 0 and they have index 1; refresh() switches
    // between the two by these numbers.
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
    // refresh() returns early when there is no controller, so the page to start with is chosen
    // here and does not depend on it.
    area_->setCurrentWidget(holder);
    root->addWidget(area_, 1);

    // A scroll of the user's lets a stalled list try again.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { stalled_ = false; });
    // The paging asks ended before it goes on: without a controller, during a new search, with an
    // empty query, at the end of the category or after a fruitless page there is nothing to load.
    // The number that loadNext receives is kept in pagingRequest_ until refresh() sees that
    // loading is over and hands it back through finished().
    paging_ = new MusicPaging(scroll_,
                              {.ended = [this] {
                                   return !search_ || search_->isSearching || search_->query().isEmpty() ||
                                          search_->currentEnded() || stalled_;
                               },
                               .loadNext = [this](std::uint64_t g) {
                                   // The request is noted and the flag cleared before loadMore(),
                                   // because the controller's signals may reach refresh() and the
                                   // recordsAdded handler while that call is still running. The
                                   // refresh() after it covers the case where loadMore() started
                                   // nothing: isLoadingMore is false then, and the request is
                                   // closed at once instead of staying open until some later
                                   // change.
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
        // The controller reports the index of the first new record. Cards exist only for the
        // category on show, so records of another category set the flag but add no card.
        connect(search_, &MSearchController::recordsAdded, this, [this](SearchCategory c, std::size_t from) {
            addedByPage_ = true;
            if (search_ && c == search_->category()) addCards(c, from);
        });
    }
    rebuildCards();
    refresh();
}

// Reached from the button and from the Return key. The field's text is handed over once more
// because setQuery() otherwise runs only on typing.
void MusicSearchTab::startSearch() {
    if (!search_) return;
    search_->setQuery(query_->text());
    search_->newSearch();
}

// Brings the widgets in line with the controller's state as a whole, so it can be called at any
// time and repeatedly. It also closes the paging's open request, which makes it part of the paging
// and not just of the display.
void MusicSearchTab::refresh() {
    if (!search_) return;
    const MSearchController& s = *search_;
    // Written only when it differs: setText() moves the cursor to the end and drops the selection,
    // which would disturb a user who is typing in the middle of the text.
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
    // An empty category is called empty only when its end is known. With 0 records and further
    // pages still possible the label stays hidden.
    nothing_->setVisible(s.hasSearched && !s.isSearching && !s.query().isEmpty() && s.currentCount() == 0 &&
                         s.currentEnded());
    // Runs once for each request: the first refresh() after loading has stopped takes the number
    // out, and later ones find none.
    if (pagingRequest_ && !s.isLoadingMore) {
        // The number is copied and the member emptied before finished() is called. If finished()
        // asks for the next page straight away, loadNext stores a new number, and a reset after
        // the call would wipe it.
        const std::uint64_t g = *pagingRequest_;
        pagingRequest_.reset();
        // A further page that brought nothing waits for the user.
        stalled_ = !addedByPage_ && !s.currentEnded();
        // Comes after stalled_ is set because ended reads it. With a page that brought 0 records
        // while the list has not ended, stalled_ is true and the paging sees an ended list, so it
        // does not ask for empty pages one after another.
        paging_->finished(g);
    }
}

void MusicSearchTab::rebuildCards() {
    flow_->clear();
    if (search_) addCards(search_->category(), 0);
}

// Adds a maker for each record from index from up to the current count: with 20 cards shown and 15
// records added, from is 20 and the makers cover 20 to 34. A maker keeps the index and the width,
// not the record, and reads the record when the flow wants the card.
void MusicSearchTab::addCards(SearchCategory c, std::size_t from) {
    if (!search_) return;
    const QPointer<MusicSearchTab> self(this);
    const int width = libraryWindowWidth(this);
    for (std::size_t i = from; i < search_->count(c); ++i)
        flow_->addCard([self, c, i, width] { return self ? self->cardOf(c, i, width) : nullptr; }, int(c));
}

QList<QWidget*> MusicSearchTab::getCurrentWidgetList() const { return flow_->cards(); }

namespace {

// A press on a found record: the record of that id among the current
// results, with the building, handed to open.
template <class T, class Open>
std::function<void(std::int64_t)> searchPress(QPointer<MusicSearchTab> self, const Session* session,
                                              std::int64_t buildingId, PaginateModel<T> MSearchController::*model,
                                              Open open) {
    // The list is searched at the time of the press, not when the card is made, so open gets a
    // record and a list that belong together. The member pointer tells which of the controller's
    // four models to search. If the record or the building is no longer there, the press does
    // nothing.
    return [self, session, buildingId, model, open](std::int64_t id) {
        if (!self || !self->controller()) return;
        const std::vector<T>& records = (self->controller()->*model).models;
        const T* found = playlistRecord(records, id);
        Building* b = playlistsBuilding(session, buildingId);
        if (found && b) open(*b, *found, records, self.data());
    };
}

}  // namespace

// Reads the record through its index at each call. That holds only because resultsReset clears the
// flow together with the results; otherwise an old index could show a different record.
QWidget* MusicSearchTab::cardOf(SearchCategory c, std::size_t i, int width) {
    // The flow makes a card while it is near the view: its record may have
    // gone with a new search since.
    if (!search_ || i >= search_->count(c)) return nullptr;
    const QPointer<MusicSearchTab> self(this);
    switch (c) {
    case SearchCategory::songs: {
        // The long press captures a copy of the song, so the playlists dialog gets this song even
        // if the results have changed since. The short press goes by the id and looks it up again.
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
                                 // The opener is read from the context at the press, so one
                                 // installed after the card was made still counts, and an empty
                                 // one means the press does nothing.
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

}  // namespace mahal
