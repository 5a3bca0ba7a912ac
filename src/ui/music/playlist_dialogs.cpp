/*
 * Two dialogs show playlists from the music server and send changes to them. The playlist dialog
 * fills in steps of its base class: which songs a page asks for, what stands above them, what
 * happens once the first page is in, and what a long press does. The other dialog loads one list,
 * builds a card for each entry and turns a press on a card's button into a request. After a song
 * is added or taken out, both load their list again instead of patching it. Replies can come after
 * a dialog is gone, so the callbacks go through a QPointer and stop when it is null.
 */
#include "ui/music/playlist_dialogs.h"

#include "core/l10n/texts_playlists.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/session.h"
#include "model/user.h"
#include "services/music/music_manager.h"
#include "services/music/playlist_requests.h"
#include "ui/music/library_screens.h"
#include "ui/music/music_cards.h"
#include "ui/music/music_paging.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/images/icon_font.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mahal {

namespace {
using l10n_short::say;
using theme_metrics::m;
namespace tx = texts::playlists;

constexpr int kMenuEntryHeight = 48;
constexpr int kTailIcon = 30;

// Without a logged-in user the answer is -1, so isOwn is then false for a playlist with any other
// owner id.
std::int64_t loggedInUserId(const Session* session) {
    const User* u = userOf(session);
    return u ? u->id : -1;
}

// The song's playlists dialog's title: "Add " + name + " to playlist".
QString songPlaylistsTitle(const Song& song) { return say(tx::addSongBefore) + song.name + say(tx::addSongAfter); }

}  // namespace

// ---- the playlist dialog ----------------------------------------------------------------

MusicPlaylistDialog::MusicPlaylistDialog(ShellContext& ctx, Building& building, Playlist playlist)
    : MusicLibraryDialog(ctx, building, QStringLiteral("musicPlaylistDialog")), playlist_(std::move(playlist)) {
    // Called here, once playlist_ is set: while the base class is still being built, a virtual
    // call would not reach the overrides of this class.
    start();
}

// Decides what a long press on a song does. The favourites are ruled out first, whatever owner id
// their record carries.
bool MusicPlaylistDialog::isOwn() const {
    return !isFavorites() && playlist_.userId == loggedInUserId(ctx_.engine.session);
}

// Adds the one filter that makes the query this dialog's and leaves the rest of q as it came. The
// favourites are recognised by id 0, which names no playlist to ask for, so they go by a flag
// instead of by playlistId.
void MusicPlaylistDialog::requestSongs(SongQuery q, std::function<void(std::vector<Song>)> done) {
    if (isFavorites())
        q.onlyFavorites = true;
    else
        q.playlistId = playlist_.id;
    MusicManager::getSongs(ctx_.account(), MusicSortType::newest, std::move(q), std::move(done));
}

// Reached after the first load and again after the reload that follows a removal; removing_ tells
// the two apart. Only the first load goes on to finishLoading; a reload just undoes what
// removeSong did to the spinner and the scroll area.
void MusicPlaylistDialog::afterFirstPage() {
    if (removing_) {
        // The list after a removal is in.
        removing_ = false;
        loadingSpinner()->hide();
        scroll()->show();
        // The scroll area was hidden while the page came in, so the paging is asked to look again
        // now that it shows.
        paging()->check();
        return;
    }
    finishLoading();
}

// The favourites get the header alone, so follow_ stays null for them and its users have to check
// it.
void MusicPlaylistDialog::fillTop(QVBoxLayout* col, QWidget* body) {
    col->addWidget(makeHeader(playlist_.getImage(), playlist_.name, std::nullopt, body), 0, Qt::AlignHCenter);
    if (isFavorites()) return;
    QPointer<MusicPlaylistDialog> self(this);
    follow_ = new MusicFollowingButtonWidget(
        ctx_.engine.session, followLoading_, playlist_.followed,
        [self] {
            if (self) self->playlistFollowChange();
        },
        body);
    follow_->setObjectName(QStringLiteral("playlistFollow"));
    col->addWidget(follow_, 0, Qt::AlignHCenter);
}

// One request at a time: while followLoading_ is set, further presses do nothing. The mark is not
// turned over in advance; the button shows the old one as loading until the reply is in. If
// followed is false and the reply says true, it becomes true; an empty reply leaves it false, and
// the button can be pressed again.
void MusicPlaylistDialog::playlistFollowChange() {
    if (followLoading_ || isFavorites()) return;
    followLoading_ = true;
    if (follow_) follow_->setState(true, playlist_.followed);
    QPointer<MusicPlaylistDialog> self(this);
    changePlaylistFollow(ctx_.account(), playlist_.id, this, [self](std::optional<bool> following) {
        if (!self) return;
        self->followLoading_ = false;
        if (following)
            self->playlist_.followed = *following;
        else
            qCInfo(lcUiMusic) << "the playlist's follow request failed or was refused";
        if (self->follow_) self->follow_->setState(false, self->playlist_.followed);
    });
}

// On someone else's playlist, or on the favourites, the base class handles the press. On the
// user's own it opens the removal menu, except while an earlier removal is still under way.
void MusicPlaylistDialog::songLongPressed(const Song& song) {
    if (!isOwn()) {
        MusicLibraryDialog::songLongPressed(song);
        return;
    }
    if (removing_) return;
    const ThemeManager& t = theme();
    // At most one menu is open. A closed menu deletes itself through WA_DeleteOnClose, and menu_
    // then turns null by itself because it is a QPointer, so songMenu() does not hand out a
    // deleted menu.
    if (menu_) menu_->close();
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("playlistSongMenu"));
    menu_->setAttribute(Qt::WA_DeleteOnClose);
    menu_->setLayoutDirection(layoutDirection());
    // The first arg call fills %1 and %2 together; each later one takes the lowest marker left, so
    // their order has to follow the numbering.
    menu_->setStyleSheet(QStringLiteral("QMenu{background:%1;color:%2;}QMenu::item{min-height:%3px;padding:0 %4px;}"
                                        "QMenu::item:selected{background:%5;}")
                             .arg(ThemeManager::css(t.dialogBackground), ThemeManager::css(t.textColor))
                             .arg(kMenuEntryHeight - 2 * m.tight)
                             .arg(m.gap)
                             .arg(ThemeManager::css(t.musicBarCard)));
    QAction* remove = menu_->addAction(iconIcon(Icon::playlist_remove, t.musicRemoveSign, m.smallIcon), say(tx::remove));
    remove->setObjectName(QStringLiteral("playlistSongDelete"));
    // The id is copied because the entry is chosen after this method has returned, when the song
    // reference may no longer hold.
    const std::int64_t songId = song.id;
    QPointer<MusicPlaylistDialog> self(this);
    connect(remove, &QAction::triggered, this, [self, songId] {
        if (self) self->removeSong(songId);
    });
    // At the press; a long press of the keyboard has none: the dialog's middle.
    QPoint at = tapPosition();
    if (at.isNull()) at = mapToGlobal(rect().center());
    // popup returns at once, so the choice arrives later through the triggered signal connected
    // above.
    menu_->popup(at);
}

// Sets removing_ before the request goes out, which blocks a second removal and a new menu. The
// flag outlasts the reply to the request: it is cleared in afterFirstPage, when the first page of
// the reloaded list is in.
void MusicPlaylistDialog::removeSong(std::int64_t songId) {
    if (removing_) return;
    removing_ = true;
    loadingSpinner()->show();
    scroll()->hide();
    QPointer<MusicPlaylistDialog> self(this);
    // The removal itself, whatever the playlist's mark says; the list is the
    // server's again afterwards, whatever the answer.
    changePlaylistSong(ctx_.account(), true, playlist_.id, songId, this, [self](bool ok) {
        if (!self) return;
        if (!ok) qCInfo(lcUiMusic) << "a song was not taken out of playlist" << self->playlist_.id;
        self->reloadSongs();
    });
}

// ---- the song's playlists ---------------------------------------------------------------

QSize MusicSongPlaylistsDialog::dialogSize(QSize window) {
    // A window of 400 × 800 gives 360 × 500: nine tenths of the width is under its cap, while nine
    // tenths of the height would be 720.
    return {capped(window.width(), 0.9, 450), capped(window.height(), 0.9, 500)};
}

// The title is made from song before song_ takes it over, since a base class is initialised before
// the members.
MusicSongPlaylistsDialog::MusicSongPlaylistsDialog(ShellContext& ctx, Song song)
    : BaseDialogStructure(
          {.title = songPlaylistsTitle(song), .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      ctx_(ctx), song_(std::move(song)) {
    setObjectName(QStringLiteral("musicSongPlaylistsDialog"));
    auto* col = page::column(content(), 0, QMargins());
    spinner_ = new BusyIndicator(ThemeManager::metrics.busyPage, theme().busyColor, content());
    spinner_->setObjectName(QStringLiteral("songPlaylistsLoading"));
    col->addWidget(spinner_, 1, Qt::AlignCenter);
    scroll_ = new QScrollArea(content());
    scroll_->setObjectName(QStringLiteral("songPlaylistsScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    body_ = new QWidget(scroll_);
    body_->setObjectName(QStringLiteral("songPlaylistsBody"));
    list_ = page::column(body_, m.gap, QMargins(m.gap, 0, m.gap, m.gap));
    // The stretch stays the last item and pushes the cards to the top; the insert position used in
    // getMyPlayLists relies on it.
    list_->addStretch(1);
    scroll_->setWidget(body_);
    scroll_->hide();
    col->addWidget(scroll_, 1);
    // Comes last because it shows spinner_ and hides scroll_, so both must exist by now.
    getMyPlayLists();
}

// Gives null for an index outside the list, also when there are no playlists or they are not in
// yet.
QPushButton* MusicSongPlaylistsDialog::tailButton(int i) const {
    return i >= 0 && i < tails_.size() ? tails_[i] : nullptr;
}

// Each call takes a new generation number, and a reply that carries an older one is dropped. If a
// second call goes out before the first is answered, generation_ is 2 and the reply numbered 1
// changes nothing, so a slow answer cannot replace a newer list.
void MusicSongPlaylistsDialog::getMyPlayLists() {
    loaded_ = false;
    spinner_->show();
    scroll_->hide();
    const std::uint64_t generation = ++generation_;
    QPointer<MusicSongPlaylistsDialog> self(this);
    MusicManager::getPlayLists(ctx_.account(), MusicSortType::mine, {.limitation = kLimit, .songId = song_.uuid, .owner = this},
                               [self, generation](std::vector<Playlist> lists) {
                                   if (!self || self->generation_ != generation) return;
                                   // The limit is applied to the reply as well, so no more than
                                   // kLimit cards are built even if more records come back.
                                   if (lists.size() > std::size_t(kLimit)) lists.resize(kLimit);
                                   self->playlists_ = std::move(lists);
                                   // The old widgets go when control is back in the event loop,
                                   // but both lists forget them now. The label for an empty list
                                   // is kept in cards_ too, so it goes the same way.
                                   for (QWidget* c : std::as_const(self->cards_)) c->deleteLater();
                                   self->cards_.clear();
                                   self->tails_.clear();
                                   const ThemeManager& t = theme();
                                   for (const Playlist& p : self->playlists_) {
                                       auto* tail = new QPushButton;
                                       tail->setObjectName(p.inPlaylist ? QStringLiteral("songPlaylistRemove")
                                                                        : QStringLiteral("songPlaylistAdd"));
                                       tail->setFixedSize(kTailIcon + 2 * m.tight, kTailIcon + 2 * m.tight);
                                       tail->setIconSize({kTailIcon, kTailIcon});
                                       tail->setIcon(iconIcon(p.inPlaylist ? Icon::playlist_remove : Icon::playlist_add,
                                                              p.inPlaylist ? t.musicRemoveSign : t.musicAddSign,
                                                              kTailIcon));
                                       tail->setToolTip(say(p.inPlaylist ? tx::removeFromPlaylist : tx::addToPlaylist));
                                       // The radius is half the button's side, which makes it a
                                       // circle.
                                       tail->setStyleSheet(
                                           QStringLiteral("QPushButton{background:%1;border:none;border-radius:%2px;}")
                                               .arg(ThemeManager::css(t.musicBarCard))
                                               .arg(kTailIcon / 2 + m.tight));
                                       // The button keeps the id and not a reference to p, because
                                       // playlists_ is replaced at each reload; press looks the
                                       // record up again.
                                       const std::int64_t id = p.id;
                                       QObject::connect(tail, &QPushButton::clicked, self, [self, id] {
                                           if (self) self->press(id);
                                       });
                                       auto* card = new MusicSecondCardWidget({.id = p.id,
                                                                               .image = p.getImage(),
                                                                               .settings = self->ctx_.engine.settings,
                                                                               .title = p.name,
                                                                               .subTitle = p.userName,
                                                                               .tail = tail,
                                                                               .windowWidth = libraryWindowWidth(self)},
                                                                              self->body_);
                                       // The last position is the stretch, so each card goes in
                                       // just above it and the server's order is kept.
                                       self->list_->insertWidget(self->list_->count() - 1, card, 0, Qt::AlignHCenter);
                                       self->cards_ << card;
                                       self->tails_ << tail;
                                   }
                                   // The label joins cards_ without a button in tails_, so for an
                                   // empty list the two differ in length.
                                   if (self->playlists_.empty()) {
                                       auto* none = page::plainLabel(say(tx::noPlaylists), self->body_,
                                                                     {.color = t.captionColor, .align = Qt::AlignCenter});
                                       none->setObjectName(QStringLiteral("songPlaylistsNone"));
                                       self->list_->insertWidget(0, none);
                                       self->cards_ << none;
                                   }
                                   self->loaded_ = true;
                                   self->spinner_->hide();
                                   self->scroll_->show();
                               });
}

// Does nothing while a change is under way, while the list is loading, or when the id is not in
// the current list.
void MusicSongPlaylistsDialog::press(std::int64_t playlistId) {
    if (changing_ || !loaded_) return;
    const auto it = std::find_if(playlists_.begin(), playlists_.end(), [&](const Playlist& p) { return p.id == playlistId; });
    if (it == playlists_.end()) return;
    changing_ = true;
    QPointer<MusicSongPlaylistsDialog> self(this);
    // The record's own mark picks the direction: with inPlaylist true the song is taken out, with
    // false it is added.
    changePlaylistSong(ctx_.account(), it->inPlaylist, it->id, song_.id, this, [self](bool ok) {
        if (!self) return;
        // Clearing changing_ here does not open the buttons yet: getMyPlayLists sets loaded_ to
        // false in the same callback, and press waits for that too.
        self->changing_ = false;
        if (!ok) qCInfo(lcUiMusic) << "a song's playlist change failed or was refused";
        // The marks are the server's: the list again, whatever the answer.
        self->getMyPlayLists();
    });
}

// ---- opening ------------------------------------------------------------------------------

void openMusicPlaylistDialog(ShellContext& ctx, Building& building, const Playlist& playlist, QWidget* owner) {
    // The dialog takes the playlist by value, so a change of its follow mark there does not reach
    // the caller's record.
    openDialog<MusicPlaylistDialog>(owner, ctx, building, playlist);
}

}  // namespace mahal
