/*
 * Lets the user pick the scene or the music player that a scenario action will use. Both dialogs
 * fill an ActionChoiceList with names and keep a vector of ids in the same order, so the index the
 * list emits finds the id. A scene tap writes the id into the shared action and saves at once. A
 * player tap, or the timed hand-over for an action that already names a player, goes through
 * openStepEditor, whose done callback writes the confirmed step and saves. Until then the action
 * is not touched.
 */
#include "ui/scenarios/actions/scene_then_dialogs.h"

#include "core/clock.h"
#include "core/l10n/texts_actions.h"
#include "model/building.h"
#include "model/items/music_player/music_player.h"
#include "model/scenarios/scenario.h"
#include "ui/context/music_step_hooks.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mahal {

using l10n_short::say;
using theme_metrics::m;
namespace ta = texts::actions;

namespace {
constexpr int kChoiceHeight = 50;
}

// Null entries are passed over, and an item with the right id that is not a music player does not
// end the search. Callers must expect null, since a stored id can outlive its player.
std::shared_ptr<MusicPlayer> buildingMusicPlayer(const Building& building, std::int64_t id) {
    for (const auto& i : building.items)
        if (i && i->id == id)
            if (auto p = std::dynamic_pointer_cast<MusicPlayer>(i)) return p;
    return nullptr;
}

// Builds one button per name inside a vertically scrolling body. The list knows nothing of ids: it
// reports the position in names, so the owner must keep its own data in the same order. The empty
// label exists only when names is empty; otherwise emptyText() returns null.
ActionChoiceList::ActionChoiceList(const QStringList& names, const QString& emptyText, const QString& name,
                                   QWidget* parent)
    : QWidget(parent) {
    const ThemeManager& t = DialogOverlay::theme();
    setObjectName(name);
    auto* outer = page::column(this, 0, QMargins());
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    auto* body = new QWidget();
    body->setObjectName(name + QStringLiteral("Body"));
    // The selector names this one object, so the transparent background does not spread to the
    // buttons inside it.
    body->setStyleSheet(QStringLiteral("#%1{background:transparent;}").arg(body->objectName()));
    auto* col = page::column(body, m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    for (int i = 0; i < names.size(); ++i) {
        auto* b = new QPushButton(names[i], body);
        b->setObjectName(name + QStringLiteral("Choice"));
        t.applyButton(b, t.simpleButtonStyle);
        b->setFixedHeight(kChoiceHeight);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        col->addWidget(b);
        buttons_.push_back(b);
        // The index is captured by value, so each button keeps its own position after the loop has
        // ended.
        connect(b, &QPushButton::clicked, this, [this, i] { Q_EMIT chosen(i); });
    }
    if (names.isEmpty()) {
        empty_ = page::plainLabel(emptyText, body,
                                  {.points = m.bodyPt, .color = t.captionColor, .align = Qt::AlignCenter, .wrap = true});
        empty_->setObjectName(name + QStringLiteral("Empty"));
        col->addWidget(empty_);
    }
    // The stretch takes the spare height, which keeps a short list at the top.
    col->addStretch(1);
    scroll->setWidget(body);
    outer->addWidget(scroll);
}

// ---------------------------------------------------------------- the scene

QSize ScenarioThenDialog::dialogSize(QSize window) {
    // A window 400 wide and 700 high gives 360 × 600: 0.9 × 400 stays under the cap, while 0.9 ×
    // 700 = 630 is cut to 600.
    return {capped(window.width(), 0.9, 400), capped(window.height(), 0.9, 600)};
}

ScenarioThenDialog::ScenarioThenDialog(ShellContext& ctx, std::shared_ptr<ThenScenario> action,
                                       const Building& building, ActionSaved done)
    : ActionDialog(ctx, {.title = say(ta::scenarioTitle), .portraitSize = dialogSize, .landscapeSize = dialogSize},
                   &building),
      action_(std::move(action)), saved_(std::move(done)) {
    setObjectName(QStringLiteral("scenarioThenDialog"));
    QStringList names;
    // Null scenes are left out of names and ids_ alike, which keeps the two aligned: with scenes
    // A, null, B, a tap on B emits 1 and ids_[1] is B's id.
    for (const auto& s : building.scenarios)
        if (s) {
            names << s->name;
            ids_.push_back(s->id);
        }
    list_ = new ActionChoiceList(names, say(ta::noScenarios), QStringLiteral("scenarioThenList"), content());
    page::column(content(), 0, QMargins())->addWidget(list_);
    connect(list_, &ActionChoiceList::chosen, this, [this](int i) {
        if (action_) action_->id = ids_.at(std::size_t(i));
        confirm(action_, saved_);
    });
}

// ---------------------------------------------------------------- music

QSize MusicThenDialog::dialogSize(QSize window) {
    // A window 700 wide and 900 high gives 350 × 720, both below their caps.
    return {capped(window.width(), 0.5, 400), capped(window.height(), 0.8, 800)};
}

MusicThenDialog::MusicThenDialog(ShellContext& ctx, std::shared_ptr<MusicStepThen> action, const Building& building,
                                 ActionSaved done)
    : ActionDialog(ctx, {.title = say(ta::musicTitle), .portraitSize = dialogSize, .landscapeSize = dialogSize},
                   &building),
      action_(std::move(action)), saved_(std::move(done)) {
    setObjectName(QStringLiteral("musicThenDialog"));
    QStringList names;
    for (Item* p : building.getMusicPlayers()) {
        names << p->title();
        playerIds_.push_back(p->id);
    }
    list_ = new ActionChoiceList(names, say(ta::noMusicPlayers), QStringLiteral("musicThenList"), content());
    page::column(content(), 0, QMargins())->addWidget(list_);
    // Only ids are kept, so the player is looked up again at the tap; one that has left the
    // building by then opens nothing. The dialog stays open beneath the step editor and is its
    // owner.
    connect(list_, &ActionChoiceList::chosen, this, [this](int i) {
        const Building* b = this->building();
        auto player = b ? buildingMusicPlayer(*b, playerIds_.at(std::size_t(i))) : nullptr;
        if (player) openStepEditor(player, player->newMusicStep(), this, false);
    });

    // An action whose player is still there goes on to its step.
    handOver_.setSingleShot(true);
    handOver_.setTimerType(Qt::PreciseTimer);
    connect(&handOver_, &QTimer::timeout, this, &MusicThenDialog::handOverTick);
    // Closing clears the due time as well as the timer, so handingOver() turns false and a later
    // direct call of handOverTick does nothing.
    connect(this, &DialogOverlay::closed, this, [this] {
        handOverDueMs_ = 0;
        handOver_.stop();
    });
    // An id of 0 counts as no player chosen. With that, or with a player that is gone, the list
    // simply stays for a tap.
    if (action_ && action_->music.id != 0 && buildingMusicPlayer(building, action_->music.id)) {
        storedPlayer_ = action_->music.id;
        handOverDueMs_ = Clock::nowMs() + kHandOverMs;
        handOver_.start(int(kHandOverMs));
    }
}

// The type is compared with that of a fresh ThenVolume; a missing action counts as not
// volume-only.
bool MusicThenDialog::volumeOnly() const { return action_ && action_->type == ThenVolume().type; }

// The timer only wakes this method; Clock decides whether the time has come. If the due time is
// 1050 and the clock reads 1020, the timer is started again for the remaining 30 ms.
void MusicThenDialog::handOverTick() {
    if (handOverDueMs_ == 0 || !isOpen()) return;
    const qint64 left = handOverDueMs_ - Clock::nowMs();
    if (left > 0) {
        handOver_.start(int(left));
        return;
    }
    // Cleared before anything opens, so a second tick cannot hand over twice.
    handOverDueMs_ = 0;
    const Building* b = building();
    // Looked up again because the player may have been removed during the wait; the list then
    // stays open.
    auto player = b ? buildingMusicPlayer(*b, storedPlayer_) : nullptr;
    if (!player || !action_) return;
    ScenarioMusic step = action_->music;
    if (!step.volume) step.volume = player->volume;  // a step stored without one starts from the player's
    // This dialog closes first, so the editor is given this dialog's own owner rather than the
    // dialog itself.
    openStepEditor(player, std::move(step), owner(), true);
}

// Both ways into the step editor meet here. closeFirst is true for the hand-over, where the editor
// opens only after this dialog has closed, and false for a tap, where the editor opens on top of
// the list.
void MusicThenDialog::openStepEditor(const std::shared_ptr<MusicPlayer>& player, ScenarioMusic step, QWidget* owner,
                                     bool closeFirst) {
    if (!action_) return;
    MusicStepEditorCall call;
    call.building = building();
    call.owner = owner;
    call.player = player;
    call.step = std::move(step);
    call.volumeOnly = volumeOnly();
    QPointer<MusicThenDialog> self(this);
    // The callback may run after this dialog is destroyed, so it holds its own copies of the
    // action pointer and the save function, and reaches the dialog only through the QPointer.
    call.done = [self, action = action_, saved = saved_](const ScenarioMusic& confirmed) {
        const auto save = [action, saved, confirmed] {
            action->music = confirmed;
            if (saved) saved(action);
        };
        // The list under the step editor closes first; the editor the
        // hand-over opened (the list closed before it) saves alone.
        if (self && self->isOpen())
            self->closeThen(save);
        else
            save();
    };
    // The deferred lambda carries the context and the finished call instead of this, so it needs
    // nothing from the dialog once that has closed. It is mutable because the call is moved out of
    // it.
    if (closeFirst)
        closeThen([c = &context(), call = std::move(call)]() mutable { openMusicStepEditor(*c, std::move(call)); });
    else
        openMusicStepEditor(context(), std::move(call));
}

}  // namespace mahal
