/*
 * Shows the page's player in a dialog whose body is thrown away and built anew when something
 * other than position or volume changes. Signals of the two controllers lead to refresh, which
 * compares a key of the drawn state with the current one and either rebuilds or just moves the
 * sliders. Clicks go the other way, as commands to the player or calls to a controller, and most
 * show their effect once the changed state is reported. A rebuild destroys both sliders, so it is
 * put off while one is dragged. Handlers hold the player weakly and look it up again when they
 * run.
 */
#include "ui/music/now_playing_dialog.h"

#include "core/l10n/texts_dashboard.h"
#include "core/l10n/texts_music_page.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/items/music_player/music_player.h"
#include "model/session.h"
#include "model/user.h"
#include "protocol/commands/audio/audio_commands.h"
#include "protocol/commands/audio/audio_play.h"
#include "services/user_messages.h"
#include "ui/music/music_controllers.h"
#include "ui/music/music_widgets.h"
#include "ui/music/sync_players_dialog.h"
#include "ui/context/music_step_hooks.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/widgets/fade_label.h"
#include "ui/widgets/fit_text.h"
#include "ui/images/icon_font.h"
#include "ui/images/images_list.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>

namespace mahal {

namespace {

using l10n_short::say;
using theme_metrics::m;

constexpr int kSourceBluetooth = 3;

QPushButton* signButton(Icon icon, const QColor& color, int side, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setFlat(true);
    b->setIcon(musicIcon(icon, color, side));
    b->setIconSize(QSize(side, side));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Bluetooth and streams count as live: lowerPart gives them no seek bar, no artist link and no
// play, skip or mode buttons.
bool liveSource(const MusicPlayer& p) { return p.source == kSourceBluetooth || p.source == COMM_AUDIO_PLAY::kSourceStream; }

Icon playModeIcon(PlayModeType mode) {
    switch (mode) {
    case PlayModeType::repeat_one: return Icon::repeat_one;
    case PlayModeType::list: return Icon::trending_flat;
    case PlayModeType::shuffle: return Icon::shuffle;
    default: return Icon::repeat;
    }
}

// Without a user the answer is false, so topPart then shows the like button just as for a full
// account.
bool guestUser(const Session* session) {
    const User* u = userOf(session);
    return u && (u->guest || u->isGuest());
}

}  // namespace

QSize MusicPlayingDialog::dialogSize(QSize w) { return {std::min(w.width(), 1000), std::min(w.height(), 800)}; }

MusicPlayingDialog::MusicPlayingDialog(ShellContext& ctx)
    : BaseDialogStructure(
          {.title = QStringLiteral(" "), .portraitSize = dialogSize, .landscapeSize = dialogSize, .onClose = {}}),
      ctx_(ctx), registry_(*ctx.controllers) {
    setObjectName(QStringLiteral("nowPlayingDialog"));
    controller_ = nowPlayingController(registry_);
    page_ = musicPageController(registry_);
    auto* col = new QVBoxLayout(content());
    col->setContentsMargins(0, 0, 0, 0);
    // Without both controllers the dialog stays an empty frame: nothing is connected or built, and
    // the other methods test controller_ or the player before using them.
    if (!controller_ || !page_) return;
    controller_->init(*page_);
    controller_->setDialogOpen(true);
    // The connections come after init and setDialogOpen, so a signal sent during those calls does
    // not reach refresh; build below makes the first drawing itself.
    connect(controller_, &MusicPlayingDialogController::changed, this, &MusicPlayingDialog::refresh);
    connect(page_, &MusicPlayerPageController::playerReported, this, &MusicPlayingDialog::refresh);
    connect(page_, &MusicPlayerPageController::changed, this, &MusicPlayingDialog::refresh);
    connect(this, &DialogOverlay::closed, this, &MusicPlayingDialog::closed);
    build();
}

MusicPlayingDialog::~MusicPlayingDialog() { closed(); }

// Runs on the closed signal and again from the destructor, which covers a dialog destroyed without
// being closed. The isDialogOpen test makes the second run do nothing, and the QPointer covers a
// controller that went first.
void MusicPlayingDialog::closed() {
    // However the dialog goes, no progress is asked once it has.
    if (controller_ && controller_->isDialogOpen) controller_->setDialogOpen(false);
}

// Joins the state that decides which widgets exist and what they show. Position and volume are
// left out on purpose, since refresh can move the sliders for those; anything new that the body
// draws must be added here, or its change will not appear until something else forces a rebuild.
// Download progress is included, so each new percentage rebuilds the body. The separator is a
// control character that names are unlikely to hold, which keeps neighbouring fields from running
// together.
QString MusicPlayingDialog::shapeKey() const {
    const auto p = controller_ ? controller_->player() : nullptr;
    if (!p) return {};
    const auto& s = controller_->song;
    QStringList k{p->name(), p->songName, QString::number(p->source), QString::number(p->syncedItem),
                  QString::number(p->isPlaying), QString::number(int(p->playMode)),
                  QString::number(p->syncSupportItems.size()), QString::number(int(p->playingImage.kind)),
                  p->playingImage.coverUrl, QString::number(controller_->progress),
                  QString::number(controller_->isArtistLoading), QString::number(controller_->isLiking),
                  s ? QString::number(s->id) + s->artist + QString::number(s->likedByUser) : QString(),
                  QString::number(landscape_)};
    return k.join(u'\x1f');
}

void MusicPlayingDialog::refresh() {
    if (!controller_) return;
    const auto p = controller_->player();
    if (!p) return;
    if ((seek_ && seek_->dragging()) || (volume_ && volume_->dragging())) {
        // A rebuild would take the slider from under the finger.
        pending_ = true;
        // While the volume is dragged the seek bar can still follow the song, as moving it
        // destroys nothing.
        if (seek_ && !seek_->dragging()) seek_->setValue(double(p->position));
        return;
    }
    if (shapeKey() != builtKey_) return build();
    if (seek_) seek_->setValue(double(p->position));
    // The slider's present value is passed along with the master volume, so the place shown can
    // depend on where the slider already stands.
    if (volume_) volume_->setValue(Volume::shownPosition(p->volume.master, volume_->value()));
}

void MusicPlayingDialog::resizeEvent(QResizeEvent* e) {
    BaseDialogStructure::resizeEvent(e);
    // The orientation is judged by the whole window, not by the dialog, whose size is capped at
    // 1000 × 800: a window of 900 × 1200 gives a dialog of 900 × 800, which alone would look like
    // landscape.
    const QWidget* w = window();
    const QSize s = w && w != this ? w->size() : size();
    const bool landscape = s.width() > s.height();
    if (landscape != landscape_) {
        landscape_ = landscape;
        // Queued, because a rebuild deletes and creates children and should not happen inside the
        // delivery of a resize. The key holds landscape_, so refresh sees the change; if the
        // window has turned back by then, the keys match and nothing is rebuilt.
        QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
    }
}

void MusicPlayingDialog::build() {
    const auto p = controller_ ? controller_->player() : nullptr;
    if (!p) return;
    ++builds_;
    pending_ = false;
    builtKey_ = shapeKey();
    titleLabel()->setText(p->name().isEmpty() ? QStringLiteral(" ") : p->name());
    // Deleting the body also deletes the sliders inside it, so both pointers are cleared at once.
    // lowerPart sets them again, but seek_ stays null for a live source or a player that follows
    // another, which is why refresh tests it.
    delete body_;
    seek_ = nullptr;
    volume_ = nullptr;
    body_ = new QWidget(content());
    body_->setObjectName(QStringLiteral("nowPlayingBody"));
    body_->setLayoutDirection(Qt::LeftToRight);
    auto* box = new QBoxLayout(landscape_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, body_);
    box->setContentsMargins(m.gap, m.gap, m.gap, m.gap);
    box->setSpacing(m.gap);
    box->addWidget(topPart(*p), 1);
    box->addWidget(lowerPart(*p), 1);
    content()->layout()->addWidget(body_);
    body_->show();
}

QWidget* MusicPlayingDialog::topPart(MusicPlayer& p) {
    const ThemeManager& t = DialogOverlay::theme();
    auto* top = new QWidget(body_);
    top->setObjectName(QStringLiteral("nowPlayingTop"));
    auto* col = new QVBoxLayout(top);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(m.rowGap);
    const Building* b = p.getBuilding();
    // A syncedItem of -1 means the player follows no other. Otherwise the leader's name is
    // searched by id among the building's players, and the text for an unknown player stays if
    // there is no building or no match.
    if (p.syncedItem != -1) {
        QString leader = say(texts::musicUnknownPlayer);
        if (b)
            for (Item* i : b->getMusicPlayers())
                if (i->id == p.syncedItem) leader = i->name();
        auto* card = page::plainLabel(say(texts::musicSyncedIn) + u' ' + leader, top,
                                      {.color = t.buildingCardText, .align = Qt::AlignCenter, .margins = QMargins(m.gap, m.tight, m.gap, m.tight)});
        card->setObjectName(QStringLiteral("syncedInCard"));
        // The body is fixed left to right, so this sentence has to be given the language's own
        // direction again.
        card->setLayoutDirection(AppLocalizations::current().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        card->setAutoFillBackground(true);
        QPalette pal = card->palette();
        pal.setColor(QPalette::Window, t.musicIndigo);
        card->setPalette(pal);
        col->addWidget(card);
    }
    if (!p.syncSupportItems.empty()) {
        auto* sync = page::button(t, say(texts::musicSyncSettings), top);
        sync->setObjectName(QStringLiteral("syncSettingsButton"));
        // Held weakly, so an open dialog does not keep a removed player alive; a click after its
        // removal does nothing.
        std::weak_ptr<MusicPlayer> held = controller_->player();
        connect(sync, &QPushButton::clicked, this, [this, held] {
            if (const auto pl = held.lock()) openDialog<SyncPlayingItemsDialog>(this, ctx_, pl);
        });
        col->addWidget(sync, 0, Qt::AlignHCenter);
    }
    const int side = landscape_ ? 260 : 200;
    QWidget* picture = makePlayingPicture(*ctx_.engine.settings, p.playingImage, QSize(side, side), top);
    picture->setObjectName(QStringLiteral("playingImage"));
    picture->setProperty("heroTag", QStringLiteral("playingImage"));
    if (p.source == COMM_AUDIO_PLAY::kSourceOnline) {
        // A library song's cover fades out towards its foot.
        auto* fade = new QGraphicsOpacityEffect(picture);
        QLinearGradient mask(0, 0, 0, 1);
        // In this mode the gradient's 0 to 1 spans the picture's bounding box, so the fade fits
        // both the 200 and the 260 pixel picture. An opacity mask uses just the alpha, so the text
        // colour itself does not show.
        mask.setCoordinateMode(QGradient::ObjectBoundingMode);
        QColor opaque = t.textColor, clear = t.textColor;
        opaque.setAlphaF(1);
        clear.setAlphaF(0);
        mask.setColorAt(0, opaque);
        mask.setColorAt(1, clear);
        fade->setOpacityMask(mask);
        picture->setGraphicsEffect(fade);
    }
    col->addWidget(picture, 1, Qt::AlignCenter);
    // The categories, each a search of the library.
    auto* categories = new QWidget(top);
    categories->setObjectName(QStringLiteral("categoryLine"));
    auto* cats = new QHBoxLayout(categories);
    cats->setContentsMargins(0, 0, 0, 0);
    cats->addStretch(1);
    if (controller_->song && controller_->song->categories)
        for (const MusicCategory& c : *controller_->song->categories) {
            auto* button = page::textButton(t, c.faName + QStringLiteral(" #"), categories);
            button->setObjectName(QStringLiteral("categoryButton"));
            const QString text = c.faName;
            connect(button, &QPushButton::clicked, this, [this, text] {
                // The search runs after the dialog has closed, so the lambda carries its own
                // guarded page pointer and a copy of the text and touches nothing of the dialog.
                QPointer<MusicPlayerPageController> page(page_);
                closeThen([page, text] {
                    if (page) page->search(text);
                });
            });
            cats->addWidget(button);
        }
    cats->addStretch(1);
    col->addWidget(categories);
    if (p.syncedItem == -1 && p.source == COMM_AUDIO_PLAY::kSourceOnline) {
        auto* row = new QHBoxLayout();
        row->addStretch(1);
        const std::int64_t progress = controller_->progress;
        auto* down = signButton(progress == 100 ? Icon::check_circle : Icon::download,
                                progress == 100 ? t.musicDownloaded : t.musicDownload, 30,
                                QStringLiteral("downloadButton"), top);
        // A negative progress means no download is shown, so one may be started; from 0 to 99 the
        // button is disabled to prevent a second request. At 40, for example, it is greyed and the
        // bar below stands at 40; at 100 it is enabled again with the check sign.
        down->setEnabled(progress < 0 || progress >= 100);
        std::weak_ptr<MusicPlayer> held = controller_->player();
        connect(down, &QPushButton::clicked, this, [this, held] {
            if (const auto pl = held.lock()) download(*pl);
        });
        row->addWidget(down);
        if (!guestUser(ctx_.engine.session)) {
            const bool liked = controller_->song && controller_->song->likedByUser;
            auto* like = signButton(liked ? Icon::favorite : Icon::favorite_border, liked ? t.musicLiked : t.textColor,
                                    30, QStringLiteral("likeButton"), top);
            connect(like, &QPushButton::clicked, controller_, &MusicPlayingDialogController::likeSong);
            row->addWidget(like);
            auto* add = signButton(Icon::playlist_add, t.textColor, 30, QStringLiteral("playlistButton"), top);
            connect(add, &QPushButton::clicked, this, [this] {
                // The song can be gone by the time of the click, so it is tested here and not just
                // when the button is made.
                if (!controller_->song) return;
                if (const auto& open = ctx_.openers.music.songPlaylists) open(*controller_->song, this);
            });
            // None: the button is hidden.
            add->setVisible(bool(ctx_.openers.music.songPlaylists));
            row->addWidget(add);
        }
        row->addStretch(1);
        col->addLayout(row);
    }
    if (controller_->progress >= 0) {
        QProgressBar* bar = page::progressBar(t, top);
        bar->setObjectName(QStringLiteral("downloadProgress"));
        bar->setRange(0, 100);
        // Clamped while still 64 bits wide, so the narrowing to int cannot overflow.
        bar->setValue(int(std::clamp<std::int64_t>(controller_->progress, 0, 100)));
        bar->setFixedSize(150, 5);
        col->addWidget(bar, 0, Qt::AlignHCenter);
    }
    return top;
}

QWidget* MusicPlayingDialog::settingButton(MusicPlayer&, QWidget* parent) {
    const ThemeManager& t = DialogOverlay::theme();
    auto* b = signButton(Icon::equalizer, t.textColor, 25, QStringLiteral("volumeButton"), parent);
    b->setProperty("heroTag", QStringLiteral("volumeButton"));
    // The player comes from the controller because a weak pointer needs the shared owner, which
    // the reference parameter cannot give.
    std::weak_ptr<MusicPlayer> held = controller_->player();
    connect(b, &QPushButton::clicked, this, [this, held] {
        if (const auto pl = held.lock()) showVolumeBottomSheet(ctx_, {.owner = this, .player = pl});
    });
    return b;
}

QWidget* MusicPlayingDialog::lowerPart(MusicPlayer& p) {
    const ThemeManager& t = DialogOverlay::theme();
    auto* lower = new QWidget(body_);
    lower->setObjectName(QStringLiteral("nowPlayingLower"));
    auto* col = new QVBoxLayout(lower);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(m.gap);
    col->addStretch(1);
    const bool leading = p.syncedItem == -1;
    const bool live = liveSource(p);
    // The song line, right to left.
    auto* line = new QWidget(lower);
    line->setLayoutDirection(Qt::RightToLeft);
    auto* lr = new QHBoxLayout(line);
    lr->setContentsMargins(0, 0, 0, 0);
    lr->addStretch(1);
    // One line that runs sideways when the line has no room for it.
    auto* name = new FadeLabel(p.songName, line);
    name->setScrolling(true);
    QFont bold = name->font();
    bold.setPointSize(m.subtitlePt);
    bold.setWeight(QFont::Bold);
    name->setFont(bold);
    name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    name->setObjectName(QStringLiteral("playingName"));
    name->setProperty("heroTag", QStringLiteral("playingName"));
    lr->addWidget(name);
    // The artist belongs to a library song, so it is left out for live sources and for a player
    // that follows another. While the artist is loading a busy sign takes the button's place,
    // which also stops a second click.
    if (controller_->song && !live && leading) {
        if (controller_->isArtistLoading) {
            auto* busy = new BusyIndicator(m.busyInline, t.textColor, line);
            busy->setObjectName(QStringLiteral("artistBusy"));
            lr->addWidget(busy);
        } else {
            lr->addWidget(page::plainLabel(QStringLiteral(" - "), line));
            auto* artist = page::textButton(t, controller_->song->artist, line);
            artist->setObjectName(QStringLiteral("artistButton"));
            connect(artist, &QPushButton::clicked, this, [this] {
                // The answer may come after the dialog is gone, hence the guarded pointer. What
                // the next step needs is gathered before closeThen, as the dialog may not outlive
                // it: the context, the owner and the building's id. The building is looked up
                // again by that id, since a stored pointer could dangle if the session changed
                // meanwhile; if it is no longer found, nothing opens.
                QPointer<MusicPlayingDialog> self(this);
                controller_->onArtistClicked([self](const Artist& a) {
                    if (!self) return;
                    QPointer<QWidget> owner(self->owner());
                    const auto pl = self->controller_->player();
                    Building* b = pl ? pl->getBuilding() : nullptr;
                    self->closeThen([c = &self->ctx_, owner, a, bid = b ? b->id : 0] {
                        const User* u = userOf(c->engine.session);
                        Building* building = u ? u->findBuilding(bid) : nullptr;
                        if (!building) return;
                        if (const auto& open = c->openers.music.artist)
                            open(*building, a, owner);
                        else
                            qCInfo(lcUiMusic) << "no artist dialog in this shell";
                    });
                });
            });
            lr->addWidget(artist);
        }
    }
    lr->addStretch(1);
    col->addWidget(line);
    if (!live && leading) {
        // The position is shown on a scale of 0 to 1000, so an arrow key moves it by 1 and a page
        // key by 100.
        seek_ = new MusicSlider(Qt::Horizontal, 0, 1000, lower);
        seek_->setObjectName(QStringLiteral("seekBar"));
        seek_->setThumb(false);
        seek_->setValue(double(p.position));
        std::weak_ptr<MusicPlayer> held = controller_->player();
        connect(seek_, &MusicSlider::moved, this, [held](double v) {
            // Writing the position at once keeps a refresh during or after the drag from putting
            // the bar back to the old place.
            if (const auto pl = held.lock()) pl->position = std::int64_t(v);  // shown; nothing sent yet
        });
        connect(seek_, &MusicSlider::released, this, [this, held](double v) {
            // One seek command goes out per drag or key press, with the final value, instead of
            // one for every step on the way.
            if (const auto pl = held.lock()) pl->sendCommand(COMM_AUDIO_SEEK(std::int64_t(v), pl->on));
            // pending_ says that a refresh was held back during the drag. It is caught up through
            // the event queue, because a rebuild would delete the slider that is still emitting
            // this signal.
            if (pending_) QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
        });
        col->addWidget(seek_);
    }
    // The transport row.
    auto* transport = new QWidget(lower);
    transport->setObjectName(QStringLiteral("transportRow"));
    transport->setMaximumWidth(300);
    auto* tr = new QHBoxLayout(transport);
    tr->setContentsMargins(0, 0, 0, 0);
    if (!live) {
        std::weak_ptr<MusicPlayer> held = controller_->player();
        auto* mode = signButton(playModeIcon(p.playMode), t.textColor, 25, QStringLiteral("playModeButton"), transport);
        auto* prev = signButton(Icon::skip_previous, t.textColor, 25, QStringLiteral("prevButton"), transport);
        auto* play = signButton(p.isPlaying ? Icon::pause : Icon::play_arrow, t.textColor, 50,
                                QStringLiteral("playButton"), transport);
        auto* next = signButton(Icon::skip_next, t.textColor, 25, QStringLiteral("nextButton"), transport);
        for (QPushButton* b : {prev, play, next}) b->setProperty("heroTag", b->objectName());
        for (QPushButton* b : {mode, prev, play, next}) {
            // A player that follows another shows these buttons but cannot use them.
            b->setEnabled(leading);
            tr->addWidget(b);
        }
        connect(mode, &QPushButton::clicked, this, [this, held] {
            if (const auto pl = held.lock()) nextMode(*pl);
        });
        for (auto [b, n] : {std::pair{prev, 0}, std::pair{next, 1}})
            connect(b, &QPushButton::clicked, this, [this, held, n = n] {
                const auto pl = held.lock();
                if (!pl) return;
                pl->sendCommand(COMM_AUDIO_NEXT(n, pl->on));
                controller_->forgetSong();
            });
        // isPlaying is read at the click, not when the button was made, so the command fits the
        // player's state at that moment.
        connect(play, &QPushButton::clicked, this, [held] {
            const auto pl = held.lock();
            if (!pl) return;
            if (pl->isPlaying)
                pl->sendCommand(COMM_AUDIO_PAUSE(pl->on));
            else
                pl->sendCommand(COMM_AUDIO_RESUME(0, pl->on));
        });
        tr->addWidget(settingButton(p, transport));
    }
    col->addWidget(transport, 0, Qt::AlignHCenter);
    // The master volume.
    auto* vol = new QWidget(lower);
    vol->setObjectName(QStringLiteral("volumeRow"));
    // The wider row makes room for the volume settings button, which for Bluetooth sits here
    // because the transport row is left empty.
    vol->setFixedWidth(p.source == kSourceBluetooth ? 240 : 200);
    auto* vr = new QHBoxLayout(vol);
    vr->setContentsMargins(0, 0, 0, 0);
    auto* speaker = new QLabel(vol);
    speaker->setPixmap(iconPixmap(Icon::volume_up, t.textColor, 20));
    vr->addWidget(speaker);
    volume_ = new MusicSlider(Qt::Horizontal, 0, 60, vol);
    volume_->setObjectName(QStringLiteral("masterSlider"));
    volume_->setValue(double(p.volume.sliderPosition()));
    std::weak_ptr<MusicPlayer> held = controller_->player();
    connect(volume_, &MusicSlider::moved, this, [held](double v) {
        const auto pl = held.lock();
        if (!pl) return;
        // Unlike seeking, the volume is sent at each whole step while dragging, so the change can
        // be heard at once. The slider's 0 to 60 is handed to setMasterLog for conversion, not
        // stored as the master volume directly.
        pl->volume.setMasterLog(v);
        pl->sendSetOptionCommand();
    });
    connect(volume_, &MusicSlider::released, this, [this] {
        // Always asks for a refresh, pending or not, so the slider settles on the volume the
        // player now holds; queued for the same reason as the seek bar's.
        QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
    });
    vr->addWidget(volume_, 1);
    if (p.source == kSourceBluetooth) vr->addWidget(settingButton(p, vol));
    col->addWidget(vol, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return lower;
}

// Steps through 0, 1, 2, 3 and back to 0. Mode 3 has no number of its own in the command: from 2
// the next is 3, sent as 0 with a last argument of 1, while from 3 the next is 0, sent with a last
// argument of 0. The player's own playMode is not touched here, so the sign changes once the new
// mode is reported.
void MusicPlayingDialog::nextMode(MusicPlayer& p) {
    const int v = static_cast<int>(p.playMode);
    const int n = v >= 3 ? 0 : v + 1;
    if (n == 3)
        p.sendCommand(COMM_AUDIO_PLAY_MODE(0, p.on, 1));
    else
        p.sendCommand(COMM_AUDIO_PLAY_MODE(n, p.on, 0));
}

// Does nothing without a song. The title sent is the artist and enName joined by a dash, not the
// songName the dialog shows.
void MusicPlayingDialog::download(MusicPlayer& p) {
    const auto& s = controller_->song;
    if (!s) return;
    p.sendCommand(COMM_AUDIO_DOWNLOAD(s->id, s->path, s->artist + QStringLiteral(" - ") + s->enName, p.on));
}

}  // namespace mahal
