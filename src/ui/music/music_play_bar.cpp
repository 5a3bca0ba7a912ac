/*
 * Shows what a player plays and turns presses into commands for it. The constructor builds the row
 * of widgets once and ties it to the now-playing controller, whose changed signal runs refresh();
 * refresh() copies the player's state into the widgets and replaces the picture when its key
 * differs. control() only sends, so the icons follow when refresh() next runs on a changed state.
 * The player is held weakly, and the methods that need it return quietly once it is gone.
 */
#include "ui/music/music_play_bar.h"

#include "model/building.h"
#include "model/items/music_player/music_player.h"
#include "protocol/commands/audio/audio_commands.h"
#include "protocol/commands/audio/audio_play.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/music/music_controllers.h"
#include "ui/music/music_widgets.h"
#include "ui/music/now_playing_dialog.h"
#include "ui/context/music_step_hooks.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fade_label.h"
#include "ui/dialogs/hero_dialog_route.h"
#include "ui/images/icon_font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace mahal {

namespace {

using theme_metrics::m;

enum Control { kPrevious, kPlay, kNext };

QPushButton* barControl(const QString& name, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setProperty("heroTag", name);
    b->setFlat(true);
    b->setMinimumWidth(MusicPlayBarWidget::kControlWidth);
    b->setIconSize(QSize(28, 28));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// The key by which refresh() sees whether the picture must be made again. Of the song's bytes only
// their count goes in, which keeps the key short to build and compare on every refresh.
QString pictureKey(const PlayingImage& i) {
    return QString::number(int(i.kind)) + i.coverUrl + i.song.url + QString::number(i.song.bytes.size());
}

}  // namespace

MusicPlayBarWidget::MusicPlayBarWidget(ShellContext& ctx, bool narrowLayout, std::shared_ptr<MusicPlayer> player,
                                       QWidget* parent)
    : QWidget(parent), ctx_(ctx), registry_(*ctx.controllers), narrow_(narrowLayout), player_(player) {
    setObjectName(QStringLiteral("musicPlayBar"));
    // The bar reads left to right whatever the language.
    setLayoutDirection(Qt::LeftToRight);
    setFixedHeight(kPictureSide + 2 * m.gap);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(m.gap, m.tight, m.gap, m.tight);
    row->setSpacing(m.tight);
    songArea_ = new QPushButton(this);
    songArea_->setObjectName(QStringLiteral("songArea"));
    songArea_->setFlat(true);
    songArea_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* inner = new QHBoxLayout(songArea_);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(m.gap);
    title_ = new FadeLabel(QString(), songArea_);
    title_->setObjectName(QStringLiteral("playingName"));
    title_->setProperty("heroTag", QStringLiteral("playingName"));
    // The ignored width hint keeps a long name from widening the bar; the label takes what the
    // stretch leaves and fades the rest.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Presses on the label go to songArea_ beneath it, so the name is part of the button.
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    inner->addWidget(title_, 1);
    row->addWidget(songArea_, 1);
    connect(songArea_, &QPushButton::clicked, this, &MusicPlayBarWidget::openNowPlaying);
    prev_ = barControl(QStringLiteral("prevButton"), this);
    play_ = barControl(QStringLiteral("playButton"), this);
    next_ = barControl(QStringLiteral("nextButton"), this);
    for (auto [b, which] : {std::pair{prev_, kPrevious}, std::pair{play_, kPlay}, std::pair{next_, kNext}}) {
        row->addWidget(b);
        // The capture copies the structured binding under its own name; naming it alone in the
        // capture list is not allowed before C++20.
        connect(b, &QPushButton::clicked, this, [this, which = which] { control(which); });
    }
    // The now-playing controller follows the page's player from here.
    MusicPlayingDialogController* playing = nowPlayingController(registry_);
    MusicPlayerPageController* page = musicPageController(registry_);
    // The controller may still be tied to another page's controller, so it is initialised again
    // when the page differs, not just the first time. This comes before refresh() below draws the
    // first state.
    if (playing && page && (!playing->isInitialized || playing->page() != page)) playing->init(*page);
    if (playing) connect(playing, &MusicPlayingDialogController::changed, this, &MusicPlayBarWidget::refresh);
    refresh();
}

void MusicPlayBarWidget::refresh() {
    const auto p = player_.lock();
    if (!p) return;
    const ThemeManager& t = DialogOverlay::theme();
    const QString key = pictureKey(p->playingImage);
    // With the same key the picture widget stays, so a refresh that only changes the play state
    // does not make the picture again. The first call has no picture yet and makes one whatever
    // the key.
    if (key != shownPictureKey_ || !picture_) {
        shownPictureKey_ = key;
        delete picture_;
        picture_ = makePlayingPicture(*ctx_.engine.settings, p->playingImage, QSize(kPictureSide, kPictureSide), songArea_);
        picture_->setObjectName(QStringLiteral("playingImage"));
        picture_->setProperty("heroTag", QStringLiteral("playingImage"));
        picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Index 0 puts a new picture back in front of the title.
        static_cast<QHBoxLayout*>(songArea_->layout())->insertWidget(0, picture_);
    }
    if (title_->text() != p->songName) title_->setText(p->songName);
    const Building* b = p->getBuilding();
    songArea_->setEnabled(!(b && b->scenarioMode));
    const bool controls = p->source != 3 && p->source != COMM_AUDIO_PLAY::kSourceStream;
    // A syncedItem of -1 means this player follows no other; any other value disables the three
    // controls but does not hide them.
    const bool leading = p->syncedItem == -1;
    prev_->setIcon(musicIcon(Icon::skip_previous, t.textColor, 28));
    play_->setIcon(musicIcon(p->isPlaying ? Icon::pause : Icon::play_arrow, t.textColor, 28));
    next_->setIcon(musicIcon(Icon::skip_next, t.textColor, 28));
    for (QPushButton* c : {prev_, play_, next_}) {
        c->setVisible(controls);
        c->setEnabled(leading);
    }
}

void MusicPlayBarWidget::control(int which) {
    const auto p = player_.lock();
    if (!p) return;
    switch (which) {
    case kPrevious: p->sendCommand(COMM_AUDIO_NEXT(0, p->on)); break;
    case kNext: p->sendCommand(COMM_AUDIO_NEXT(1, p->on)); break;
    default:
        if (p->isPlaying)
            p->sendCommand(COMM_AUDIO_PAUSE(p->on));
        else
            p->sendCommand(COMM_AUDIO_RESUME(0, p->on));
    }
}

void MusicPlayBarWidget::openNowPlaying() {
    // This can be called directly, not just by a click, so the disabled song area is tested here
    // again.
    if (!songArea_->isEnabled() || !musicPageController(registry_)) return;
    if (HeroDialogRoute* flight = HeroDialogRoute::flightIn(window())) {
        if (!flight->returning()) return;  // one flight at a time
        flight->land();                    // the last one's flight back ends here
    }
    auto* dialog = new MusicPlayingDialog(ctx_);
    dialog->setDismissible(false);
    // The picture, the title and the controls fly into the dialog, and back.
    HeroDialogRoute::pushShared(this, dialog, this);
}

void MusicPlayBarWidget::paintEvent(QPaintEvent*) {
    const ThemeManager& t = DialogOverlay::theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // A narrow bar spans the page, so its corners stay square; the wide one is a rounded card.
    const double r = narrow_ ? 0 : m.cardRadius;
    card.addRoundedRect(QRectF(rect()), r, r);
    p.fillPath(card, t.musicBarCard);
}

}  // namespace mahal
