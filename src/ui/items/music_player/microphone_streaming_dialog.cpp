/*
 * Keeps the announcement dialog in step with its controller. Clicks and slider moves are passed to
 * the controller, and its changed signal runs redraw, which sets what shows from the controller's
 * state; the dialog itself remembers little more than which player the slider shows and whether a
 * redraw is running. A save to the card goes through a name dialog, a name check and, when the
 * controller asks, a confirmation that sends the same name again with replace set. Failures arrive
 * as an enum value and become messages.
 */
#include "ui/items/music_player/microphone_streaming_dialog.h"

#include "core/files/file_manager.h"
#include "core/l10n/localization.h"
#include "core/l10n/texts_announcements.h"
#include "core/whole_text.h"
#include "model/building.h"
#include "model/items/music_player/music_player.h"
#include "services/account_client.h"
#include "services/user_messages.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/context/openers.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/images/images_list.h"
#include "ui/context/music_step_hooks.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/images/icon_font.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>

namespace mahal {

namespace {

using l10n_short::say;
using theme_metrics::m;
namespace ta = texts::announcements;

constexpr int kRecordSide = 96;
// Width of the ring around the record button. The icon is 96 - 4 * 7 = 68 pixels wide, which
// leaves two ring widths on each side: one for the border, one as a gap.
constexpr int kRing = 7;
constexpr int kActionIcon = 32;

// Finds the shared pointer the building holds for a raw item pointer, comparing addresses. The
// result is null when the building doesn't hold the item or it isn't a MusicPlayer.
std::shared_ptr<MusicPlayer> heldPlayer(const Building& building, const Item* item) {
    for (const auto& held : building.items)
        if (held.get() == item) return std::dynamic_pointer_cast<MusicPlayer>(held);
    return nullptr;
}

// HexArgb keeps each colour's alpha in the style sheet; the default name() would drop it.
QString segmentStyle(const QColor& fill, const QColor& text) {
    return QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:8px;padding:6px;}")
        .arg(fill.name(QColor::HexArgb), text.name(QColor::HexArgb));
}

// An action: its icon over its caption.
QPushButton* action(QWidget* parent, const QString& name, const QString& caption, QLabel** icon) {
    // The icon label goes back through icon with no picture yet: redraw sets those of save and
    // play, which change with the state, and the constructor sets the upload one once.
    const ThemeManager& t = DialogOverlay::theme();
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    t.applyButton(b, t.simpleButtonStyle);
    auto* col = new QVBoxLayout(b);
    col->setContentsMargins(m.tight, m.tight, m.tight, m.tight);
    col->setSpacing(m.tight);
    *icon = new QLabel(b);
    (*icon)->setAlignment(Qt::AlignCenter);
    (*icon)->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(*icon);
    auto* text = page::plainLabel(caption, b, {.color = t.textColor});
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    // Like the icon, the caption lies over the button, so mouse events pass through it to the
    // button beneath.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(text);
    // Room for a caption of two lines.
    b->setMinimumSize(84, kActionIcon + 2 * text->fontMetrics().lineSpacing() + 4 * m.tight);
    return b;
}

}  // namespace

void openMicrophoneStreaming(ShellContext& ctx, const AccountClient& account, Building& building, QWidget* owner) {
    openDialog<MicrophoneStreamingDialog>(owner, ctx, account, building);
}

void installAnnouncementScreens(ShellContext& ctx) {
    // The entry holds a pointer to the context that stores it, so the context must stay at its
    // address while the entry can be called. The account client is built anew at each opening.
    ctx.openers.features[BuildingFeature::Microphone] = [c = &ctx](Building& building, QWidget* owner) {
        openMicrophoneStreaming(*c, AccountClient(*c->engine.auth, *c->engine.messages), building, owner);
    };
}

// A 1920 × 1080 window gives 400 × 800, and a 360 × 640 one is filled whole. Portrait and
// landscape share this function.
QSize MicrophoneStreamingDialog::dialogSize(QSize window) {
    return {std::min(window.width(), 400), std::min(window.height(), 800)};
}

MicrophoneStreamingDialog::MicrophoneStreamingDialog(ShellContext& ctx, const AccountClient& account,
                                                     Building& building)
    : BaseDialogStructure({.title = say(ta::title), .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      ctx_(ctx), controller_(std::make_unique<MicrophoneStreamingController>(account, building)) {
    setObjectName(QStringLiteral("microphoneStreamingDialog"));
    const ThemeManager& t = theme();
    auto* col = page::column(content(), m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));

    // 1. Live, or not.
    liveBox_ = new QWidget(content());
    liveBox_->setObjectName(QStringLiteral("announceLive"));
    auto* live = new QHBoxLayout(liveBox_);
    live->setContentsMargins(0, 0, 0, 0);
    live->setSpacing(m.tight);
    liveOn_ = new QPushButton(say(ta::live), liveBox_);
    liveOn_->setObjectName(QStringLiteral("announceLiveOn"));
    liveOff_ = new QPushButton(liveBox_);
    liveOff_->setObjectName(QStringLiteral("announceLiveOff"));
    liveOff_->setIcon(QIcon(iconPixmap(Icon::close, t.logToggleText, 20)));
    live->addWidget(liveOn_, 1);
    live->addWidget(liveOff_, 1);
    col->addWidget(liveBox_);
    // The click recolours nothing itself; redraw colours both halves from isLive().
    connect(liveOn_, &QPushButton::clicked, this, [this] { controller_->liveModeChange(true); });
    connect(liveOff_, &QPushButton::clicked, this, [this] { controller_->liveModeChange(false); });

    // 2. The player.
    players_ = new QComboBox(content());
    players_->setObjectName(QStringLiteral("announcePlayer"));
    const QIcon note(iconPixmap(Icon::music_note, t.textColor, 20));
    // Each entry carries the item's id as a qint64, not a pointer. redraw searches with the same
    // type, so that findData matches.
    for (Item* item : building.getMusicPlayers())
        if (item) players_->addItem(note, item->name(), QVariant::fromValue(qint64(item->id)));
    col->addWidget(players_);
    // activated fires on a user's choice only, so the setCurrentIndex in redraw doesn't come back
    // here as a new selection. The id is looked up in the building again, and an item that has
    // left it since the list was filled matches nothing.
    connect(players_, &QComboBox::activated, this, [this](int index) {
        const qint64 id = players_->itemData(index).toLongLong();
        for (Item* item : controller_->building().getMusicPlayers())
            if (item && item->id == id) controller_->musicPlayerChanged(heldPlayer(controller_->building(), item));
    });

    // 3. The master level and the sound settings.
    auto* levels = new QHBoxLayout;
    levels->setSpacing(m.tight);
    auto* speaker = new QLabel(content());
    speaker->setPixmap(iconPixmap(Icon::volume_up, t.textColor, 24));
    levels->addWidget(speaker);
    volume_ = new QSlider(Qt::Horizontal, content());
    volume_->setObjectName(QStringLiteral("announceVolume"));
    volume_->setRange(0, 60);
    volume_->setToolTip(say(ta::volume));
    levels->addWidget(volume_, 1);
    equalizer_ = new QPushButton(content());
    equalizer_->setObjectName(QStringLiteral("announceEqualizer"));
    equalizer_->setFlat(true);
    equalizer_->setToolTip(say(ta::equalizer));
    equalizer_->setIcon(QIcon(iconPixmap(Icon::equalizer, t.textColor, 24)));
    equalizer_->setFixedSize(m.iconButton + 4, m.iconButton + 4);
    levels->addWidget(equalizer_);
    col->addLayout(levels);
    // valueChanged also fires when redraw moves the slider. Without the flag, showing a level
    // would send it back to the controller as if the user had set it.
    connect(volume_, &QSlider::valueChanged, this, [this](int position) {
        if (!redrawing_) controller_->musicPlayerVolumChanged(position);
    });
    // The player is read at the click, so the sheet opens for the one selected then.
    connect(equalizer_, &QPushButton::clicked, this,
            [this] { showVolumeBottomSheet(ctx_, {.owner = this, .player = controller_->selectedMusicPlayer()}); });

    // 4. The record button, 5. the time recorded.
    record_ = new QPushButton(content());
    record_->setObjectName(QStringLiteral("announceRecord"));
    record_->setToolTip(say(ta::record));
    record_->setFixedSize(kRecordSide, kRecordSide);
    record_->setIconSize(QSize(kRecordSide - 4 * kRing, kRecordSide - 4 * kRing));
    col->addWidget(record_, 0, Qt::AlignHCenter);
    connect(record_, &QPushButton::clicked, this, [this] { controller_->toggleRecording(); });
    time_ = page::plainLabel(QString(), content(), {.color = t.textColor});
    time_->setObjectName(QStringLiteral("announceTime"));
    time_->setAlignment(Qt::AlignCenter);
    col->addWidget(time_);
    noMicrophone_ = page::plainLabel(say(ta::noMicrophone), content(), {.color = t.errorColor});
    noMicrophone_->setObjectName(QStringLiteral("announceNoMicrophone"));
    noMicrophone_->setAlignment(Qt::AlignCenter);
    noMicrophone_->setWordWrap(true);
    col->addWidget(noMicrophone_);

    // 6. The actions, or the upload's progress.
    busy_ = new BusyIndicator(m.busyBlock, t.busyColor, content());
    busy_->setObjectName(QStringLiteral("announceUploading"));
    col->addWidget(busy_, 0, Qt::AlignHCenter);
    actions_ = new QWidget(content());
    actions_->setObjectName(QStringLiteral("announceActions"));
    auto* row = new QHBoxLayout(actions_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m.gap);
    save_ = action(actions_, QStringLiteral("announceSave"), say(ta::save), &saveIcon_);
    QLabel* uploadIcon = nullptr;
    onDevice_ = action(actions_, QStringLiteral("announcePlayOnDevice"), say(ta::playOnDevice), &uploadIcon);
    uploadIcon->setPixmap(iconPixmap(Icon::cloud_upload, t.textColor, kActionIcon));
    play_ = action(actions_, QStringLiteral("announcePlay"), say(ta::play), &playIcon_);
    row->addWidget(save_, 1);
    row->addWidget(onDevice_, 1);
    row->addWidget(play_, 1);
    col->addWidget(actions_);
    connect(save_, &QPushButton::clicked, this, &MicrophoneStreamingDialog::startSave);
    connect(onDevice_, &QPushButton::clicked, this, [this] { controller_->playBackOnDevice(); });
    connect(play_, &QPushButton::clicked, this, [this] { controller_->togglePlayBack(); });

    // 7. The card transfer.
    progress_ = page::progressBar(t, content());
    progress_->setObjectName(QStringLiteral("announceSdProgress"));
    progress_->setRange(0, 100);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(4);
    col->addWidget(progress_);
    col->addStretch(1);

    // The controller reports back through these signals; they are connected before the first
    // redraw below.
    connect(controller_.get(), &MicrophoneStreamingController::changed, this, &MicrophoneStreamingDialog::redraw);
    connect(controller_.get(), &MicrophoneStreamingController::failed, this, &MicrophoneStreamingDialog::sayFailure);
    // The name is captured by value because the answer comes after this slot's reference may be
    // gone. A "no" does nothing here.
    connect(controller_.get(), &MicrophoneStreamingController::askReplace, this, [this](const QString& name) {
        openDialog<ConfirmationDialog>(this, say(ta::replace), [this, name](bool yes) {
            if (yes) saveAs(true, name);
        });
    });
    // The destructor closes the controller as well, so close() must bear being called twice.
    connect(this, &DialogOverlay::closed, this, [this] { controller_->close(); });
    // Runs last, as redraw touches widgets from all the sections above.
    redraw();
}

MicrophoneStreamingDialog::~MicrophoneStreamingDialog() {
    // Disconnected first, so that a signal raised by close() can't reach redraw or sayFailure
    // while the dialog is being destroyed.
    controller_->disconnect(this);
    controller_->close();
}

// Sets the widgets afresh from the controller on each change, so it can run at any time after
// construction. redrawing_ stays set throughout, which mutes the slider's handler.
void MicrophoneStreamingDialog::redraw() {
    const MicrophoneStreamingController& c = *controller_;
    const ThemeManager& t = theme();
    redrawing_ = true;
    liveBox_->setVisible(c.selectedIsLocal());
    liveOn_->setStyleSheet(c.isLive() ? segmentStyle(t.announceLive, t.logToggleText)
                                      : segmentStyle(t.logToggleIdle, t.logToggleText));
    liveOff_->setStyleSheet(!c.isLive() ? segmentStyle(t.announceOff, t.logToggleText)
                                        : segmentStyle(t.logToggleIdle, t.logToggleText));
    const std::shared_ptr<MusicPlayer>& player = c.selectedMusicPlayer();
    // With no player selected, the box and the slider keep what they last showed, and the slider
    // and sound settings are disabled below.
    if (player) {
        const int at = players_->findData(QVariant::fromValue(qint64(player->id)));
        // findData gives -1 for a player that isn't in the list; the box then keeps its current
        // entry.
        if (at >= 0) players_->setCurrentIndex(at);
        // For the player already shown, the slider's present position goes into the calculation
        // along with the master level. After a switch that position belongs to the previous
        // player, so the new player's own sliderPosition() is used instead.
        const Volume& v = player->volume;
        volume_->setValue(int(player->id == volumeShows_ ? Volume::shownPosition(v.master, volume_->value())
                                                         : double(v.sliderPosition())));
        // Updated only after the comparison above. Going from player 5 to 7, the first redraw
        // takes sliderPosition() and later ones shownPosition().
        volumeShows_ = player->id;
    }
    volume_->setEnabled(player != nullptr);
    equalizer_->setEnabled(player != nullptr);

    // Recording doesn't count against the button, since the same button stops it; playing back
    // does.
    const bool enabled = c.isRecorderReady() && !c.isPlayingBack() && !c.closed();
    record_->setEnabled(enabled);
    const QColor ring = enabled ? t.announceRing : t.announceRingOff;
    // A radius of 48 on a side of 96 makes the button a circle.
    record_->setStyleSheet(QStringLiteral("QPushButton{border:%1px solid %2;border-radius:%3px;background:transparent;}")
                               .arg(kRing)
                               .arg(ring.name(QColor::HexArgb))
                               .arg(kRecordSide / 2));
    const QSize side = record_->iconSize();
    QIcon icon;
    // The stop picture needs a running recording and an enabled button; otherwise the start
    // picture shows.
    icon.addPixmap(imagePixmap(enabled && c.isRecording() ? ImagesList::RecordStop : ImagesList::RecordStart, side));
    record_->setIcon(icon);  // disabled: the same picture in grey tones
    // A negative count means there is no time to show. The text is still set, with the count
    // raised to 0, so -1 never reaches the formatter.
    time_->setVisible(c.recordSeconds() >= 0);
    time_->setText(leftToRight(PublicFunction::secondToTimerString(std::max(0, c.recordSeconds()))));
    noMicrophone_->setVisible(!c.isRecorderReady());

    busy_->setVisible(c.isUploadingToServer());
    // The actions need a finished recording whose file still exists, a ready player and no upload
    // under way. Starting a new recording hides them again.
    const bool showActions = !c.isUploadingToServer() && c.isPlayerReady() && c.hasRecording() &&
                             !c.isRecording() && c.recordingExists();
    actions_->setVisible(showActions);
    // A card transfer blocks only another save; the other two actions keep their state.
    save_->setEnabled(!c.isSavingToSd());
    saveIcon_->setPixmap(
        iconPixmap(Icon::sd_card, c.isSavingToSd() ? t.announceRingOff : t.announceSave, kActionIcon));
    playIcon_->setPixmap(c.isPlayingBack() ? iconPixmap(Icon::stop, t.announceStop, kActionIcon)
                                           : iconPixmap(Icon::play_arrow, t.announcePlay, kActionIcon));
    // A negative progress hides the bar, while 0 shows it empty.
    progress_->setVisible(c.sdProgress() >= 0);
    if (c.sdProgress() >= 0) progress_->setValue(c.sdProgress());
    redrawing_ = false;
}

void MicrophoneStreamingDialog::startSave() {
    // No proposed name means the save can't go on, and no dialog opens. Otherwise the name is
    // offered for editing.
    const std::optional<QString> proposed = controller_->prepareSdSave();
    if (!proposed) return;
    RenameDialog::Options options;
    // Not empty; no "/", "\", ".." or control characters.
    options.checkPattern = wholeText(QStringLiteral("(?!.*\\.\\.)[^/\\\\\\x00-\\x1f\\x7f]+"));
    options.textDirection = Qt::LeftToRight;
    openDialog<RenameDialog>(this, *ctx_.engine.messages, *proposed, say(ta::fileName), 1,
                             [this](const QString& name) { saveAs(false, name); }, options);
}

// Both the first save and the confirmed replacement pass through here. isAnnouncementName is
// checked in addition to the rename dialog's pattern, and a refused name never reaches the
// controller.
void MicrophoneStreamingDialog::saveAs(bool replace, const QString& name) {
    if (!isAnnouncementName(name)) {
        ctx_.engine.messages->display(say(ta::failedTitle), say(ta::badName));
        return;
    }
    controller_->uploadFileToSdCard(replace, name);
}

void MicrophoneStreamingDialog::sayFailure(AnnouncementFailure what) {
    // The switch has no default label, so compilers can warn when a new failure is left out; such
    // a value would show this text.
    const Tr* text = &ta::saveFailed;
    switch (what) {
    case AnnouncementFailure::RecordingNotStarted: text = &ta::recordingNotStarted; break;
    case AnnouncementFailure::FileNotWritten: text = &ta::fileNotWritten; break;
    case AnnouncementFailure::UploadFailed: text = &ta::uploadFailed; break;
    case AnnouncementFailure::SaveFailed: text = &ta::saveFailed; break;
    case AnnouncementFailure::NoBoard: text = &ta::noBoard; break;
    }
    ctx_.engine.messages->display(say(ta::failedTitle), say(*text));
}

}  // namespace mahal
