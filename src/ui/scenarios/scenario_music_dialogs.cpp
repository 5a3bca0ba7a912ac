/*
 * Lets the user edit the music step of a scene: what a player shall do, with which source, volume
 * and input. The editor works on its own copy of the step, which refresh() draws again after each
 * edit and once a second; volume and input edits also go straight to the player, so they are heard
 * at once. Folder and playlist come from two chooser dialogs that close first and then call back.
 * save() builds the result, puts it into the scene being recorded when the editor was opened from
 * a recording, and hands it to the caller. At the end the editor is hooked into the shell and into
 * the session's player roads.
 */
#include "ui/scenarios/scenario_music_dialogs.h"

#include "core/json.h"
#include "core/l10n/localization.h"
#include "core/l10n/texts_dashboard.h"
#include "core/l10n/texts_scenario_list.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/items/music_player/music_player.h"
#include "model/scenarios/scenario.h"
#include "model/user.h"
#include "protocol/commands/ftp/file_system_commands.h"
#include "services/auth.h"
#include "services/music/music_manager.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/icon_font.h"
#include "ui/images/line_icons.h"
#include "ui/widgets/music_picture.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>

namespace mahal {

namespace music_step_ui {

constexpr ThemeMetrics mm = ThemeManager::metrics;
constexpr int kStepIcon = 20;
constexpr int kPlaylistSide = 96;  // a playlist card's picture

QString msText(const Tr& t) { return AppLocalizations::current().text(t); }

// Looks the building up by id at the moment of the call, so the editor holds no pointer to it
// while it is open. Null when nobody is signed in or the user has no building of that id; save()
// then leaves the scene alone.
Building* stepBuilding(const ShellContext& ctx, std::int64_t id) {
    User* user = ctx.engine.auth->user();
    return user ? user->findBuilding(id) : nullptr;
}

// A button of a sign and a text, then an optional label after them, in the
// layout's direction.
QPushButton* stepSignButton(Icon icon, const QString& text, const QString& name, QWidget* parent) {
    const ThemeManager& t = DialogOverlay::theme();
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    t.applyButton(b, t.simpleButtonStyle);
    b->setIcon(QIcon(iconPixmap(icon, t.textColor, kStepIcon)));
    b->setIconSize(QSize(kStepIcon, kStepIcon));
    b->setText(text);
    return b;
}

// The numbers are those of stepPlayMode(): 3 stands for shuffle. 0 and anything out of range fall
// to the default and show the repeat sign.
Icon playModeIcon(int mode) {
    switch (mode) {
    case 1: return Icon::repeat_one;
    case 2: return Icon::arrow_forward;
    case 3: return Icon::shuffle;
    default: return Icon::repeat;
    }
}

}  // namespace music_step_ui

using namespace music_step_ui;

// Folds the step's two fields into one number. Shuffle wins over playMode, so playMode 0 with
// shuffle 1 gives 3. A playMode outside 0 to 3 means the step sets none, and refresh() then shows
// the player's own mode.
std::optional<int> stepPlayMode(const ScenarioMusic& step) {
    if (step.shuffle == 1) return 3;
    if (step.playMode >= 0 && step.playMode <= 3) return int(step.playMode);
    return std::nullopt;
}

// Goes round 0, 1, 2, shuffle and back to 0. Shuffle is stored as playMode 0 with shuffle 1: from
// 2 the next is 3, written as 0 and 1; the tap after that reads this pair as 3 again and gives 0
// and 0. A step with no mode, below 0, starts at 0.
void nextPlayMode(ScenarioMusic& step) {
    std::int64_t mode = step.playMode;
    if (mode == 0 && step.shuffle == 1) mode = 3;
    const std::int64_t next = mode >= 3 || mode < 0 ? 0 : mode + 1;
    if (next == 3) {
        step.playMode = 0;
        step.shuffle = 1;
    } else {
        step.playMode = next;
        step.shuffle = 0;
    }
}

QString cardFolderText(const QString& dir) {
    // The replacement is made on a copy for display; the step's dir keeps the path as the player
    // gave it.
    QString out = dir;
    return out.replace(QStringLiteral("/1"), msText(texts::music_step::memoryCard));
}

// ---------------------------------------------------------------- the step editor

QSize ScenarioMusicPlayerDialog::dialogSize(QSize window) {
    return {BaseDialogStructure::capped(window.width(), 0.5, 400), BaseDialogStructure::capped(window.height(), 0.8, 800)};
}

ScenarioMusicPlayerDialog::ScenarioMusicPlayerDialog(ShellContext& ctx, MusicStepEditorCall call)
    : BaseDialogStructure(
          {.title = msText(call.volumeOnly ? texts::music_step::volumeTitle : texts::music_step::playTitle),
           .portraitSize = &ScenarioMusicPlayerDialog::dialogSize,
           .landscapeSize = &ScenarioMusicPlayerDialog::dialogSize}),
      ctx_(ctx), player_(call.player), step_(std::make_shared<ScenarioMusic>(std::move(call.step))),
      volumeOnly_(call.volumeOnly), fromRecording_(call.fromRecording), done_(std::move(call.done)) {
    // The initializers moved only step and done out of call, so call.building and call.player can
    // still be read below.
    setObjectName(QStringLiteral("scenarioMusicPlayerDialog"));
    setLayoutDirection(Qt::RightToLeft);  // its texts are Persian in every language
    const ThemeManager& t = theme();
    // The caller's building goes first and the player's is the fallback. Only the id is kept, for
    // the lookup in save().
    if (call.building) buildingId_ = call.building->id;
    else if (auto p = player(); p && p->getBuilding()) buildingId_ = p->getBuilding()->id;
    // From here on the step has a volume; refresh(), moveSlider() and the volume sheet dereference
    // it without a check. A step that came without one starts from a copy of the player's, or from
    // a default record when there is no player.
    if (!step_->volume) step_->volume = call.player ? call.player->volume : Volume{};
    playing_ = step_->playState == ScenarioMusic::kPlay;

    confirm_ = page::barButton(lineIcon(LineIcon::check, t.textColor, mm.iconButton - 6), QString(),
                               QStringLiteral("musicStepConfirm"), this);
    leftBar()->addWidget(confirm_);
    connect(confirm_, &QPushButton::clicked, this, &ScenarioMusicPlayerDialog::save);

    auto* body = page::scrollBody(page::column(content(), 0, QMargins()), QStringLiteral("musicStepBody"));
    auto* col = page::column(body, mm.gap, QMargins(mm.gap, mm.gap, mm.gap, mm.gap));

    // A volume-only step has no play or stop and no source, so these widgets are not built.
    // refresh() tells the two forms apart by play_, so all of them must be made together in this
    // block.
    if (!volumeOnly_) {
        col->addWidget(page::plainLabel(msText(texts::music_step::playModeLabel), body, {.bold = true}));
        auto* toggle = new QHBoxLayout();
        toggle->setSpacing(0);
        play_ = stepSignButton(Icon::play_arrow, msText(texts::music_step::play), QStringLiteral("musicStepPlay"), body);
        stop_ = stepSignButton(Icon::stop, msText(texts::music_step::stop), QStringLiteral("musicStepStop"), body);
        toggle->addWidget(play_);
        toggle->addWidget(stop_);
        col->addLayout(toggle);
        connect(play_, &QPushButton::clicked, this, [this] { setPlaying(true); });
        connect(stop_, &QPushButton::clicked, this, [this] { setPlaying(false); });

        playRows_ = new QWidget(body);
        auto* rows = page::column(playRows_, mm.gap, QMargins());
        auto* folderRow = new QHBoxLayout();
        folder_ = stepSignButton(Icon::folder, msText(texts::music_step::offlineSource), QStringLiteral("musicStepFolder"),
                             playRows_);
        folderText_ = page::plainLabel(QString(), playRows_, {.color = t.captionColor});
        folderText_->setObjectName(QStringLiteral("musicStepFolderText"));
        folderRow->addWidget(folder_);
        folderRow->addWidget(folderText_, 1);
        rows->addLayout(folderRow);
        auto* listRow = new QHBoxLayout();
        playlist_ = stepSignButton(Icon::cloud, msText(texts::music_step::onlinePlaylist), QStringLiteral("musicStepPlaylist"),
                               playRows_);
        playlistMark_ = new QLabel(playRows_);
        playlistMark_->setObjectName(QStringLiteral("musicStepPlaylistMark"));
        playlistMark_->setPixmap(iconPixmap(Icon::check_circle, t.accent, kStepIcon));
        playlistDelete_ = page::barButton(lineIcon(LineIcon::trash, t.errorColor, kStepIcon), QString(),
                                          QStringLiteral("musicStepPlaylistDelete"), playRows_);
        listRow->addWidget(playlist_);
        listRow->addWidget(playlistMark_);
        listRow->addWidget(playlistDelete_);
        listRow->addStretch(1);
        rows->addLayout(listRow);
        col->addWidget(playRows_);
        connect(folder_, &QPushButton::clicked, this, &ScenarioMusicPlayerDialog::openFolder);
        connect(playlist_, &QPushButton::clicked, this, &ScenarioMusicPlayerDialog::openPlaylists);
        // Dropping the online list leaves the step's dir as it was. The refresh then hides the
        // check mark and this button.
        connect(playlistDelete_, &QPushButton::clicked, this, [this] {
            step_->onlineMusics.clear();
            refresh();
        });
    }

    // Built in both forms; refresh() decides whether the rows are seen.
    soundRows_ = new QWidget(body);
    auto* sound = page::column(soundRows_, mm.gap, QMargins());
    auto* inputRow = new QHBoxLayout();
    input_ = stepSignButton(Icon::input, msText(texts::music_step::input), QStringLiteral("musicStepInput"), soundRows_);
    inputText_ = page::plainLabel(QString(), soundRows_, {.color = t.captionColor});
    inputText_->setObjectName(QStringLiteral("musicStepInputText"));
    inputRow->addWidget(input_);
    inputRow->addWidget(inputText_, 1);
    sound->addLayout(inputRow);
    // Qt mirrors AlignRight in a right-to-left layout; AlignAbsolute keeps the text on the real
    // right side.
    auto* settingsLabel = page::plainLabel(msText(texts::music_step::soundSettings), soundRows_,
                                           {.bold = true, .align = Qt::AlignRight | Qt::AlignAbsolute});
    settingsLabel->setLayoutDirection(Qt::RightToLeft);
    sound->addWidget(settingsLabel);
    auto* card = new QWidget(soundRows_);
    card->setObjectName(QStringLiteral("musicStepSoundCard"));
    card->setLayoutDirection(Qt::LeftToRight);  // the slider fills from the left in every language
    auto* cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(mm.rowGap, mm.rowGap, mm.rowGap, mm.rowGap);
    slider_ = new QSlider(Qt::Horizontal, card);
    slider_->setObjectName(QStringLiteral("musicStepVolume"));
    slider_->setRange(0, 60);
    slider_->setPageStep(1);
    // Set before valueChanged is connected, so opening the editor does not count as a move and
    // sends nothing to the player. The position is capped at the slider's end: 75 would give 60.
    slider_->setValue(int(std::min<std::int64_t>(60, step_->volume->sliderPosition())));
    equalizer_ = page::barButton(QIcon(iconPixmap(Icon::equalizer, t.textColor, kStepIcon)), QString(),
                                 QStringLiteral("musicStepEqualizer"), card);
    playMode_ = page::barButton(QIcon(), QString(), QStringLiteral("musicStepPlayMode"), card);
    cardRow->addWidget(slider_, 1);
    cardRow->addWidget(equalizer_);
    cardRow->addWidget(playMode_);
    sound->addWidget(card);
    col->addWidget(soundRows_);
    col->addStretch(1);
    connect(input_, &QPushButton::clicked, this, &ScenarioMusicPlayerDialog::openInputs);
    connect(slider_, &QSlider::valueChanged, this, [this](int v) {
        if (slider_->signalsBlocked()) return;
        moveSlider(v);
    });
    connect(equalizer_, &QPushButton::clicked, this, &ScenarioMusicPlayerDialog::openVolumeSheet);
    connect(playMode_, &QPushButton::clicked, this, [this] {
        nextPlayMode(*step_);
        refresh();
    });

    // The periodic refresh picks up what changes outside the dialog, such as the player's mode
    // while the step has none. The timer ends with closed, and the direct refresh() below draws
    // the first state without a second's wait.
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &ScenarioMusicPlayerDialog::refresh);
    connect(this, &DialogOverlay::closed, this, [this] { timer_.stop(); });
    timer_.start();
    refresh();
}

ScenarioMusicPlayerDialog::~ScenarioMusicPlayerDialog() = default;

// Changes the step alone; the player is not started or stopped. playing_ and playState must change
// together, since refresh() shows rows by the first and save() copies the second.
void ScenarioMusicPlayerDialog::setPlaying(bool play) {
    playing_ = play;
    step_->playState = play ? ScenarioMusic::kPlay : ScenarioMusic::kStop;
    refresh();
}

// Draws everything from step_ and changes nothing in it, so it can run at any time and as often as
// needed. The player may be gone by then; only the play mode asks for it.
void ScenarioMusicPlayerDialog::refresh() {
    ++refreshes_;
    const ThemeManager& t = theme();
    const auto p = player();
    if (play_) {
        // The chosen side wears the delete style as its highlight, the other the simple one. The
        // signs are painted again too, because their colour is part of the pixmap and does not
        // follow the button's style.
        t.applyButton(play_, playing_ ? t.deleteButtonStyle : t.simpleButtonStyle);
        t.applyButton(stop_, playing_ ? t.simpleButtonStyle : t.deleteButtonStyle);
        play_->setIcon(QIcon(iconPixmap(Icon::play_arrow, playing_ ? t.deleteButtonStyle.foreground : t.textColor, kStepIcon)));
        stop_->setIcon(QIcon(iconPixmap(Icon::stop, playing_ ? t.textColor : t.deleteButtonStyle.foreground, kStepIcon)));
        playRows_->setVisible(playing_);
        folderText_->setText(cardFolderText(step_->dir));
        const bool hasList = !step_->onlineMusics.empty();
        playlistMark_->setVisible(hasList);
        playlistDelete_->setVisible(hasList);
    }
    // A step that stops the player has no sound settings to show, while a volume-only step has
    // nothing else.
    soundRows_->setVisible(playing_ || volumeOnly_);
    const Volume& v = *step_->volume;
    inputText_->setText(v.getInputName(v.input));
    // While the user holds the handle the timer must not pull it back. Otherwise the value is set
    // with signals blocked: an unblocked change would reach moveSlider(), which sends to the
    // player and calls refresh() again.
    if (!slider_->isSliderDown()) {
        const QSignalBlocker block(slider_);
        slider_->setValue(int(std::min(60.0, Volume::shownPosition(v.master, slider_->value()))));
    }
    // The step's own mode, else the player's, else 0. With playMode -1 and a player in mode 2 the
    // button shows 2, yet the first tap stores 0, as nextPlayMode() looks at the step alone.
    const int mode = stepPlayMode(*step_).value_or(p ? int(p->playMode) : 0);
    playMode_->setIcon(QIcon(iconPixmap(playModeIcon(mode), t.textColor, kStepIcon)));
    playMode_->setProperty("playMode", mode);
}

// The position becomes the master volume in the step first, and the player then takes that value.
// Both must get it: save() takes the whole volume from the player when there is one, so a change
// made to the step alone would be lost.
void ScenarioMusicPlayerDialog::moveSlider(int position) {
    step_->volume->setMasterLog(position);
    if (const auto p = player()) {
        p->volume.master = step_->volume->master;
        p->sendSetOptionCommand();  // the player's volume changes while the user edits
    }
    refresh();
}

void ScenarioMusicPlayerDialog::openFolder() {
    const auto p = player();
    if (!p) return;
    // The chooser's callback can come when this editor is already destroyed; the guarded pointer
    // turns it into nothing then. The other openers below do the same.
    const QPointer<ScenarioMusicPlayerDialog> self(this);
    openDialog<ScenarioMusicOfflineDialog>(this, ctx_, p, [self] {
        if (!self) return;
        // The chooser passes no path. The choice is the folder the player's record holds at this
        // moment, so the step must read it here, before the card view lists another.
        if (const auto pl = self->player()) self->step_->dir = pl->sdPath;
        self->refresh();
    });
}

void ScenarioMusicPlayerDialog::openPlaylists() {
    const auto p = player();
    if (!p) return;
    const QPointer<ScenarioMusicPlayerDialog> self(this);
    openDialog<ScenarioMusicOnlineDialog>(this, ctx_, p, [self](std::int64_t id, const QString&) {
        if (!self) return;
        // The new choice replaces the whole list, so the step holds a single playlist after it.
        // The name is not kept.
        self->step_->onlineMusics = {ScenarioOnlineMusic{.listId = id, .listType = 1}};
        self->refresh();
    });
}

void ScenarioMusicPlayerDialog::openInputs() {
    const auto p = player();
    if (!p) return;
    const QPointer<ScenarioMusicPlayerDialog> self(this);
    openDialog<PickerDialog<VolumeInput>>(
        this, msText(texts::music_step::chooseInput), p->volume.inputs, [](const VolumeInput& i) { return i.title; },
        [self](const VolumeInput& i) {
            if (!self) return;
            const auto pl = self->player();
            if (!pl) return;
            // Player and step get the same input, for the reason given at moveSlider(). The step
            // also takes the list of inputs the id was picked from. Without a player neither is
            // touched.
            pl->volume.input = i.id;
            self->step_->volume->input = i.id;
            self->step_->volume->inputs = pl->volume.inputs;
            pl->sendSetOptionCommand();
            self->refresh();
        });
}

void ScenarioMusicPlayerDialog::openVolumeSheet() {
    const auto p = player();
    if (!p) return;
    const QPointer<ScenarioMusicPlayerDialog> self(this);
    // The sheet edits the step's volume in place through a plain pointer, so step_ and its volume
    // must stay where they are while the sheet is open. The callback holds the step weakly, so it
    // does not keep it alive after the editor.
    const std::weak_ptr<ScenarioMusic> step = step_;
    showVolumeBottomSheet(
        ctx_, {.owner = this, .player = p, .scenarioMode = true, .volume = &*step_->volume, .changed = [self, step] {
                   if (!self || step.expired()) return;
                   // The sheet's record is the player's present one from now on.
                   if (const auto pl = self->player()) pl->volume = *self->step_->volume;
                   self->refresh();
               }});
}

// Works on a copy, so step_ itself stays as edited. An order to keep: the volume is settled before
// the result goes to the scene and to the caller, so both get the same one.
void ScenarioMusicPlayerDialog::save() {
    const auto p = player();
    ScenarioMusic result = *step_;
    // A volume-only step carries no folder, and its play state says that playback is left out,
    // whatever state the step came with.
    if (volumeOnly_) {
        result.dir.clear();
        result.playState = ScenarioMusic::kVolumeOnly;
    }
    // The step keeps a copy: later changes of the player's volume leave it.
    if (p) result.volume = p->volume;
    if (fromRecording_) {
        Building* b = stepBuilding(ctx_, buildingId_);
        // Checked again now, because the recording may have ended while the editor was open. In
        // that case the scene is not touched, but done is still called below with the result.
        if (b && b->scenarioMode && b->recordingScenario) {
            // The scene gets a record of its own, apart from the copy that goes to done. The
            // player's views are then updated, as its step in the scene has changed.
            b->recordingScenario->syncMusic(std::make_shared<ScenarioMusic>(result));
            if (p) p->updateViews();
        }
    }
    // The callback and the result are copied into the closure, so what runs on closing does not
    // reach into this dialog's members.
    auto done = done_;
    closeThen([done, result] {
        if (done) done(result);
    });
}

// ---------------------------------------------------------------- the folder chooser

ScenarioMusicOfflineDialog::ScenarioMusicOfflineDialog(ShellContext& ctx, std::shared_ptr<MusicPlayer> player,
                                                       std::function<void()> onSave)
    : BaseDialogStructure({.title = QStringLiteral(" ")}), player_(player), onSave_(std::move(onSave)) {
    setObjectName(QStringLiteral("scenarioMusicOfflineDialog"));
    choose_ = stepSignButton(Icon::check, msText(texts::music_step::chooseFolder), QStringLiteral("musicStepChooseFolder"), this);
    leftBar()->addWidget(choose_);
    connect(choose_, &QPushButton::clicked, this, [this] {
        auto onSave = onSave_;
        closeThen([onSave] {
            if (onSave) onSave();
        });
    });
    auto* col = page::column(content(), 0, QMargins(mm.gap, 0, mm.gap, mm.gap));
    // The music page's card view for the player; the folder it listed last
    // is the one chosen.
    cardView_ = makeCardFolderView(ctx, player, content());
    // The view is optional. Without one the confirm button still works, and the editor then takes
    // the folder the player already has.
    if (cardView_)
        col->addWidget(cardView_, 1);
    else
        qCInfo(lcUiScenarios) << "no card view in this shell: the folder chooser shows none";
}

// ---------------------------------------------------------------- the playlist chooser

namespace {
// A card: the playlist's cover over its name and its owner's name; a
// placeholder is an empty square.
QWidget* playlistCardOf(const Settings& settings, const Playlist* playlist, QWidget* parent) {
    const ThemeManager& t = DialogOverlay::theme();
    auto* card = new QPushButton(parent);
    card->setObjectName(playlist ? QStringLiteral("playlistCard") : QStringLiteral("playlistPlaceholder"));
    card->setFlat(true);
    // Placeholders and real cards have one fixed size, so the grid does not jump when the first
    // lists arrive. The height is 96 + 56 = 152, leaving room for two lines of text under the
    // picture.
    card->setFixedSize(kPlaylistSide + 2 * mm.rowGap, kPlaylistSide + 56);
    auto* col = page::column(card, 2, QMargins(mm.rowGap, mm.rowGap, mm.rowGap, mm.rowGap));
    if (playlist) {
        QWidget* picture = makeMusicPicture(settings, playlist->getImage(), QSize(kPlaylistSide, kPlaylistSide), card);
        picture->setFixedSize(kPlaylistSide, kPlaylistSide);
        // Picture and labels let the mouse through; otherwise they would lie over the button and a
        // tap on them could miss it.
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        col->addWidget(picture, 0, Qt::AlignHCenter);
        for (const QString& line : {playlist->name, playlist->userName}) {
            auto* l = page::plainLabel(line, card, {.color = line == playlist->name ? t.textColor : t.captionColor,
                                                    .align = Qt::AlignCenter});
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
            l->setText(l->fontMetrics().elidedText(line, Qt::ElideRight, kPlaylistSide));
            col->addWidget(l);
        }
    } else {
        auto* square = new QLabel(card);
        square->setFixedSize(kPlaylistSide, kPlaylistSide);
        square->setStyleSheet(QStringLiteral("background:%1;border-radius:8px;").arg(t.fieldBackground.name(QColor::HexArgb)));
        col->addWidget(square, 0, Qt::AlignHCenter);
        col->addStretch(1);
        // A placeholder has no playlist behind it, so it cannot be pressed.
        card->setEnabled(false);
    }
    return card;
}
}  // namespace

ScenarioMusicOnlineDialog::ScenarioMusicOnlineDialog(ShellContext& ctx, std::shared_ptr<MusicPlayer> player,
                                                     std::function<void(std::int64_t, const QString&)> onSelect)
    : BaseDialogStructure({.title = msText(texts::music_step::choosePlaylist)}), ctx_(ctx),
      onSelect_(std::move(onSelect)) {
    setObjectName(QStringLiteral("scenarioMusicOnlineDialog"));
    setLayoutDirection(Qt::RightToLeft);
    const ThemeManager& t = theme();
    // The building's music player is this one from now on.
    if (player)
        if (Building* b = player->getBuilding())
            for (const auto& item : b->items)
                if (item.get() == player.get()) b->musicPlayer = item;
    auto* col = page::column(content(), mm.gap, QMargins(mm.gap, 0, mm.gap, mm.gap));
    auto* toggle = new QHBoxLayout();
    toggle->setSpacing(0);
    public_ = page::button(t, msText(texts::music_step::publicLists), content());
    public_->setObjectName(QStringLiteral("playlistsPublic"));
    personal_ = page::button(t, msText(texts::music_step::personalLists), content());
    personal_->setObjectName(QStringLiteral("playlistsPersonal"));
    toggle->addWidget(public_);
    toggle->addWidget(personal_);
    col->addLayout(toggle);
    scroll_ = new QScrollArea(content());
    scroll_->setObjectName(QStringLiteral("playlistsScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cardsBody_ = new QWidget(scroll_);
    cardsBody_->setObjectName(QStringLiteral("playlistsBody"));
    cardsBody_->setAutoFillBackground(false);
    grid_ = new QGridLayout(cardsBody_);
    grid_->setSpacing(mm.rowGap);
    grid_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    scroll_->setWidget(cardsBody_);
    scroll_->viewport()->setAutoFillBackground(false);
    // The number of columns follows the viewport's width, so eventFilter() lays the cards out
    // again on each resize.
    scroll_->viewport()->installEventFilter(this);
    col->addWidget(scroll_, 1);
    loadingBar_ = page::progressBar(t, content());
    // An empty range makes Qt show a busy bar, as the length of the load is not known.
    loadingBar_->setRange(0, 0);
    loadingBar_->setVisible(false);
    col->addWidget(loadingBar_);
    connect(public_, &QPushButton::clicked, this, [this] { select(true); });
    connect(personal_, &QPushButton::clicked, this, [this] { select(false); });
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { onScrollEvent(); });
    // Comes last, since it uses the buttons, the grid, the scroll area and the loading bar made
    // above.
    select(true);
}

QList<QWidget*> ScenarioMusicOnlineDialog::cards() const { return cards_; }

// Starts a tab from nothing, also when it is the one already shown. public__ is the chosen tab,
// public_ its button. The placeholders stay until addCard() gets the first playlist.
void ScenarioMusicOnlineDialog::select(bool publicTab) {
    const ThemeManager& t = theme();
    public__ = publicTab;
    t.applyButton(public_, publicTab ? t.deleteButtonStyle : t.simpleButtonStyle);
    t.applyButton(personal_, publicTab ? t.simpleButtonStyle : t.deleteButtonStyle);
    // Answers still on their way belong to the former generation and are dropped. The paging and
    // loading_ must be cleared before getPlayLists(), which would otherwise return at once after
    // an ended list or during a running request.
    ++generation_;
    pages_.reset();
    loading_ = false;
    loadingBar_->setVisible(false);
    for (QWidget* c : std::as_const(cards_)) c->deleteLater();
    cards_.clear();
    placeholders_ = true;
    for (int i = 0; i < kPlaceholders; ++i) cards_ << playlistCardOf(*ctx_.engine.settings, nullptr, cardsBody_);
    layoutCards();
    getPlayLists(publicTab ? MusicSortType::top : MusicSortType::mine);
}

// Asks for the next page, one request at a time: loading_ is set before the call and cleared by
// its completion. The playlists come one by one through eachModel, so cards appear before the page
// is complete.
void ScenarioMusicOnlineDialog::getPlayLists(MusicSortType sort) {
    if (pages_.isEnded || loading_) return;
    loading_ = true;
    const std::uint64_t generation = generation_;
    const QPointer<ScenarioMusicOnlineDialog> self(this);
    MusicManager::getPlayLists(
        ctx_.account(), sort,
        {.searchModel = &pages_,
         .eachModel =
             [self, generation](const Playlist& p) {
                 // An answer counts only if the dialog lives and the tab was not chosen anew since
                 // the request. Entries with id 0 get no card.
                 if (self && self->generation_ == generation && p.id != 0) self->addCard(p);
             },
         .owner = this},
        [self, generation](std::vector<Playlist>) {
            if (!self || self->generation_ != generation) return;
            self->loading_ = false;
            self->loadingBar_->setVisible(false);
        });
}

// Loads on at the very bottom: with a maximum of 300, a value of 299 does nothing and 300 asks for
// the next page. The busy bar is shown here only, since a tab's first page has the placeholders to
// show that it loads.
void ScenarioMusicOnlineDialog::onScrollEvent() {
    QScrollBar* bar = scroll_->verticalScrollBar();
    if (bar->value() < bar->maximum() || loading_ || pages_.isEnded) return;
    loadingBar_->setVisible(true);
    getPlayLists(public__ ? MusicSortType::top : MusicSortType::mine);
}

void ScenarioMusicOnlineDialog::addCard(const Playlist& playlist) {
    if (placeholders_) {
        for (QWidget* c : std::as_const(cards_)) c->deleteLater();
        cards_.clear();
        placeholders_ = false;
    }
    QWidget* card = playlistCardOf(*ctx_.engine.settings, &playlist, cardsBody_);
    // Id and name are copied for the click, which comes long after the reference passed in has
    // ended.
    const std::int64_t id = playlist.id;
    const QString name = playlist.name;
    // The cast relies on playlistCardOf() making its card a QPushButton; it must change if that
    // does.
    connect(static_cast<QPushButton*>(card), &QPushButton::clicked, this, [this, id, name] {
        auto onSelect = onSelect_;
        closeThen([onSelect, id, name] {
            if (onSelect) onSelect(id, name);
        });
    });
    cards_ << card;
    layoutCards();
}

void ScenarioMusicOnlineDialog::layoutCards() {
    // One column takes the card's width plus the grid's spacing. At least one column is kept, so a
    // very narrow viewport does not lead to a division by zero below.
    const int columns = std::max(1, (scroll_->viewport()->width() - mm.gap) / (kPlaylistSide + 2 * mm.rowGap + mm.rowGap));
    // Each card is taken out before it gets its new cell. With 3 columns, card 4 goes to row 1,
    // column 1; with 2 columns, to row 2, column 0.
    for (QWidget* c : std::as_const(cards_)) grid_->removeWidget(c);
    for (int i = 0; i < cards_.size(); ++i) grid_->addWidget(cards_[i], i / columns, i % columns);
}

bool ScenarioMusicOnlineDialog::eventFilter(QObject* watched, QEvent* e) {
    if (watched == scroll_->viewport() && e->type() == QEvent::Resize) layoutCards();
    return BaseDialogStructure::eventFilter(watched, e);
}

// ---------------------------------------------------------------- installing

void installMusicStepEditor(ShellContext& ctx) {
    // Both openers keep the context's address, so the context must outlive them. The owner is read
    // out before call is moved into the dialog.
    ctx.openers.musicStepEditor = [c = &ctx](MusicStepEditorCall call) {
        QWidget* owner = call.owner;
        openDialog<ScenarioMusicPlayerDialog>(owner, *c, std::move(call));
    };
    // The player comes as a plain reference, while the editor needs shared ownership, so the
    // matching entry is looked for among the building's items. A player without a building, or not
    // in its list, opens nothing.
    musicPlayerRoads(*ctx.engine.session).openStepEditor = [c = &ctx](MusicPlayer& player, Json& stepJson,
                                                                      QObject* context) {
        Building* b = player.getBuilding();
        std::shared_ptr<MusicPlayer> held;
        if (b)
            for (const auto& item : b->items)
                if (item.get() == &player) held = std::dynamic_pointer_cast<MusicPlayer>(item);
        if (!held) {
            qCWarning(lcUiScenarios) << "player" << player.id << "is in no building: no step editor";
            return;
        }
        ScenarioMusic step;
        try {
            // A step that cannot be read throws; it is logged and no editor opens, so no half-read
            // step can be saved.
            step = ScenarioMusic::fromJson(stepJson);
        } catch (const std::exception& e) {
            qCWarning(lcUiScenarios) << "player" << player.id << "step not read:" << e.what();
            return;
        }
        // A context that is no widget gives a null owner. No done is passed, so the confirmed step
        // takes effect through the recording branch of save(), which needs the building to be in
        // scenarioMode now and still then.
        auto* owner = qobject_cast<QWidget*>(context);
        openMusicStepEditor(
            *c,
            {.building = b, .owner = owner, .player = held, .step = std::move(step), .fromRecording = b->scenarioMode});
    };
}

}  // namespace mahal
