/*
 * Drives the dialog that shows and edits one program, and fills the shell's openers for the
 * program editor and the add chain's steps. The dialog and the kind editors share one record
 * through shared_ptr: edits go straight into it, and rebuild() then redraws the header and
 * sections from it. Adding an entry goes from a picker to the kind's editor, and the record joins
 * the program in that editor's done callback. Saving and discarding go through the main board, and
 * edit mode ends when their callbacks report success. Pickers and editors answer later, so
 * callbacks hold a QPointer and look the building up again by its id.
 */
#include "ui/scenarios/smart_scenario_view_dialog.h"

#include "ui/scenarios/smart_scenario_view_internal.h"

#include "core/duration.h"
#include "core/l10n/texts_dashboard.h"
#include "core/l10n/texts_scenarios.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/knx_device.h"
#include "model/scenarios/program_sentences.h"
#include "model/scenarios/smart_scenario.h"
#include "model/user.h"
#include "services/auth.h"
#include "services/service_manager.h"
#include "services/user_messages.h"
#include "ui/dialogs/persian_time_picker_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/scenarios/program_common.h"
#include "ui/scenarios/program_editor_registry.h"
#include "ui/scenarios/program_selectors.h"
#include "ui/scenarios/repeat_dialog.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"
#include "ui/images/icon_font.h"
#include "ui/images/line_icons.h"
#include "ui/widgets/toggle_switch.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
namespace mahal {

namespace program_editor_ui {

// Looks the building up afresh through the current user, so a building that was replaced is found
// under its id. Null when there is no user or the user has no such building; callers test for it.
Building* buildingById(const ShellContext& ctx, std::int64_t id) {
    User* user = ctx.engine.auth->user();
    return user ? user->findBuilding(id) : nullptr;
}

// Goes to the log alone; the user sees no message when a kind cannot be opened.
void kindNotAvailable(const char* what) { qCInfo(lcUiScenarios) << what << "has no editor in this shell"; }

// Opens a kind's editor through the shell's table; without one, nothing opens.
// Opened as a step of the add chain, the editor is not closed by a tap
// outside.
template <class Call>
bool openKindEditor(const ShellContext& ctx, Call call, bool dismissible) {
    // The stack is taken from call.owner here because call is moved into the registry further
    // down. Without an owner there is no stack, and the dismissible setting is then left alone.
    DialogStack* stack = call.owner ? DialogStack::of(call.owner) : nullptr;
    // Remembered so that the overlay the editor adds can be told from the one already on top.
    const DialogOverlay* before = stack ? stack->top() : nullptr;
    if (!ctx.programEditors) {
        kindNotAvailable("this kind");
        return false;
    }
    const ProgramEditorRegistry& registry = *ctx.programEditors;
    bool opened = false;
    // Chosen at compile time: a ConditionEditorCall goes to openCondition, any other call type to
    // openAction. The call is moved, so it must not be read after this.
    if constexpr (std::is_same_v<Call, ConditionEditorCall>) opened = registry.openCondition(std::move(call));
    else opened = registry.openAction(std::move(call));
    if (!opened) {
        kindNotAvailable("this kind");
        return false;
    }
    // Only an overlay that is new on top is changed. If the registry reports success but the top
    // is still the earlier overlay, that one keeps its own setting.
    if (!dismissible && stack && stack->top() && stack->top() != before) stack->top()->setDismissible(false);
    return true;
}

}  // namespace program_editor_ui

using namespace program_editor_ui;

// A 1280×720 window gives 450×720, a 360×640 window gives 360×640, and a 1920×1080 window gives
// the full 450×800.
QSize SmartScenarioViewDialog::dialogSize(QSize window) {
    return {std::min(window.width(), 450), std::min(window.height(), 800)};
}

// A null program is replaced by an empty record, so program_ can be used everywhere without a
// test. The title reads program->name in the base initialiser, which runs before the member
// initialiser moves the pointer away. Of the building only the id is kept, because the object may
// be replaced while the dialog is open.
SmartScenarioViewDialog::SmartScenarioViewDialog(ShellContext& ctx, std::shared_ptr<SmartScenario> program,
                                                 Building& building)
    : BaseDialogStructure(
          {.title = program ? program->name : QString(), .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      ctx_(ctx), program_(program ? std::move(program) : std::make_shared<SmartScenario>()), buildingId_(building.id) {
    setObjectName(QStringLiteral("smartScenarioView"));
    const ThemeManager& th = theme();
    rename_ = page::textButton(th, say(pe::rename), surface());
    rename_->setObjectName(QStringLiteral("programRename"));
    rightBar()->addWidget(rename_, 0, Qt::AlignVCenter);
    switch_ = new ToggleSwitch(QStringLiteral("programActive"), surface());
    edit_ = page::barButton(iconIcon(Icon::edit, th.textColor, m.iconButton - 8), QString(),
                            QStringLiteral("programEdit"), this);
    discard_ = page::barButton(lineIcon(LineIcon::close, th.textColor, m.iconButton - 8), QString(),
                               QStringLiteral("programDiscard"), this);
    save_ = page::barButton(lineIcon(LineIcon::check, th.textColor, m.iconButton - 6), QString(),
                            QStringLiteral("programSave"), this);
    leftBar()->addWidget(switch_, 0, Qt::AlignVCenter);
    for (QPushButton* b : {edit_, discard_, save_}) leftBar()->addWidget(b);
    leftBar()->addSpacing(m.gap);

    // The scrolled column has a gap at the left, right and bottom but none at the top.
    auto* col = page::column(content(), 0, QMargins());
    body_ = page::scrollBody(col, QStringLiteral("programBody"));
    column_ = page::column(body_, m.gap, QMargins(m.gap, 0, m.gap, m.gap));

    connect(switch_, &ToggleSwitch::clicked, this, [this] { toggle(); });
    connect(edit_, &QPushButton::clicked, this, [this] { setEditing(true); });
    connect(rename_, &QPushButton::clicked, this, [this] { renameProgram(); });
    connect(save_, &QPushButton::clicked, this, [this] { saveProgram(); });
    connect(discard_, &QPushButton::clicked, this, [this] { discard(); });
    // Closed while editing (the frame, a tap outside): the record is no
    // longer what the board holds.
    connect(this, &DialogOverlay::closed, this, [this] {
        if (editing_) program_->loaded = false;
    });

    // The building's items renamed, added or removed (a synchronisation,
    // an edit of the building), or the building replaced: the lines read
    // their names again, once for a burst of changes.
    connect(ctx_.engine.auth, &Auth::buildingsChanged, this, &SmartScenarioViewDialog::rebuildSoon);

    ScenarioManagement& scenarios = ctx_.engine.services->scenarioManagement;
    scenarios.onSmartScenesLoadedForView.set(this, [this] { listChanged(); });
    scenarios.onSmartSceneStateForView.set(this,
                                           [this](const QString& id, std::int64_t active) { stateChanged(id, active); });
    // Comes last because rebuild() uses the header buttons and column made above.
    rebuild();
}

Building* SmartScenarioViewDialog::building() const { return buildingById(ctx_, buildingId_); }

// Null when the building is no longer found or has no device. The actions that talk to the board
// test this first and show a message instead.
KnxDevice* SmartScenarioViewDialog::board() const {
    Building* b = building();
    return b ? b->getDevice() : nullptr;
}

// Returns the dialog's own vector, not a copy. Actions leaves the switch by break and is served by
// the final return, so each path returns a list.
const std::vector<SmartScenarioViewDialog::Entry>& SmartScenarioViewDialog::entries(Section section) const {
    switch (section) {
    case Section::Triggers: return triggers_;
    case Section::Conditions: return conditions_;
    case Section::Actions: break;
    }
    return actions_;
}

// The result may be null: the three pointers start as null until a button has been made for the
// section.
QPushButton* SmartScenarioViewDialog::addButton(Section section) const {
    switch (section) {
    case Section::Triggers: return addTrigger_;
    case Section::Conditions: return addCondition_;
    case Section::Actions: break;
    }
    return addAction_;
}

// Changes the mode and the display, not the record. Undoing edits is the work of discard(), which
// calls this once the board's file has been read.
void SmartScenarioViewDialog::setEditing(bool editing) {
    editing_ = editing;
    rebuild();
}

// The flag stays set from the first request until the queued call runs, so three requests in one
// pass of the event loop give one rebuild. It is cleared before rebuild(), so a request made
// during the rebuild queues a new one. With this as the context object, Qt drops the call if the
// dialog is destroyed first.
void SmartScenarioViewDialog::rebuildSoon() {
    if (rebuildQueued_) return;
    rebuildQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            rebuildQueued_ = false;
            rebuild();
        },
        Qt::QueuedConnection);
}

// The switch and edit button show while reading; rename, discard and save show while editing. The
// two groups are never shown together, since all five follow editing_.
void SmartScenarioViewDialog::rebuild() {
    titleLabel()->setText(program_->name);
    switch_->setVisible(!editing_);
    // Every value other than kOff is shown as on.
    switch_->setChecked(program_->active != SmartScenario::kOff);
    edit_->setVisible(!editing_);
    rename_->setVisible(editing_);
    discard_->setVisible(editing_);
    save_->setVisible(editing_);
    fill();
}
// Opens the editor on a record that is already in the program. The callback therefore ignores its
// argument and just redraws, as adding the record again would be wrong. The QPointer covers an
// editor that answers after this dialog is gone.
void SmartScenarioViewDialog::openCondition(const std::shared_ptr<SmartScenarioCondition>& condition, bool trigger) {
    Building* b = building();
    if (!b) return;
    const QPointer<SmartScenarioViewDialog> self(this);
    openKindEditor(ctx_,
                   ConditionEditorCall{.building = b,
                                       .owner = this,
                                       .record = condition,
                                       .trigger = trigger,
                                       .isNew = false,
                                       .done =
                                           [self](std::shared_ptr<SmartScenarioCondition>) {
                                               if (self) self->rebuild();
                                           }},
                   true);
}

// Works as openCondition() does, but also hands the program to the editor along with the action.
void SmartScenarioViewDialog::openAction(const std::shared_ptr<Then>& action) {
    Building* b = building();
    if (!b) return;
    const QPointer<SmartScenarioViewDialog> self(this);
    openKindEditor(ctx_,
                   ActionEditorCall{.building = b,
                                    .owner = this,
                                    .record = action,
                                    .isNew = false,
                                    .program = program_,
                                    .done =
                                        [self](std::shared_ptr<Then>) {
                                            if (self) self->rebuild();
                                        }},
                   true);
}

// Two dialogs follow each other here: the picker yields a fresh record, then the kind's editor
// fills it. The record is put in the program by the editor's callback, so giving up at either step
// leaves the program unchanged.
void SmartScenarioViewDialog::addCondition(bool trigger) {
    Building* b = building();
    if (!b) return;
    const QPointer<SmartScenarioViewDialog> self(this);
    openDialog<ConditionSelectorDialog>(this, *b, trigger, [self, trigger](std::shared_ptr<SmartScenarioCondition> c) {
        if (!self) return;
        // Looked up again, since the building may have been replaced or removed while the picker
        // was open; the outer pointer could be dangling by now.
        Building* b = self->building();
        if (!b) return;
        openKindEditor(self->ctx_,
                       ConditionEditorCall{.building = b,
                                           .owner = self.data(),
                                           .record = std::move(c),
                                           .trigger = trigger,
                                           .isNew = true,
                                           .done =
                                               [self, trigger](std::shared_ptr<SmartScenarioCondition> made) {
                                                   if (!self || !made) return;
                                                   // The reference matters: the record must be appended
                                                   // to the program's own list, not to a copy.
                                                   auto& list = trigger ? self->program_->triggers
                                                                        : self->program_->conditions;
                                                   // Redraws only when appendOnce reports true.
                                                   if (appendOnce(list, made)) self->rebuild();
                                               }},
                       true);
    });
}

// The counterpart of addCondition() for the "Then" section, with the same two steps. The program
// goes with the call, and a confirmed action is appended to thenList.
void SmartScenarioViewDialog::addAction() {
    Building* b = building();
    if (!b) return;
    const QPointer<SmartScenarioViewDialog> self(this);
    openDialog<ThenSelectorDialog>(this, *b, [self](std::shared_ptr<Then> a) {
        if (!self) return;
        Building* b = self->building();
        if (!b) return;
        openKindEditor(self->ctx_,
                       ActionEditorCall{.building = b,
                                        .owner = self.data(),
                                        .record = std::move(a),
                                        .isNew = true,
                                        .program = self->program_,
                                        .done =
                                            [self](std::shared_ptr<Then> made) {
                                                if (!self || !made) return;
                                                if (appendOnce(self->program_->thenList, made)) self->rebuild();
                                            }},
                       true);
    });
}

// The delay is kept in milliseconds and turned into a Time for the wheels, then back: 1:30:00 is
// stored as 5,400,000, while 2:59:59 (10,799,000) is cut to 7,200,000. The callback holds the
// action itself, so the delay is set even if this dialog has gone; only the redraw needs the
// dialog.
void SmartScenarioViewDialog::pickDelay(const std::shared_ptr<Then>& action) {
    auto time = std::make_shared<Time>(Time::fromMilliseconds(action->delay));
    const QPointer<SmartScenarioViewDialog> self(this);
    openDialog<PersianTimePickerDialog>(
        this,
        [self, action](Time& chosen) {
            // The wheels reach 2:59:59; a delay is at most 2 hours.
            action->setDelay(clampActionDelay(chosen.convertToMilliseconds()));
            if (self) self->rebuild();
        },
        time,
        PersianTimePickerDialog::Options{.hasDay = false,
                                         .hasHour = true,
                                         .hasMinutes = true,
                                         .hasSecond = true,
                                         .hasMilliSecond = false,
                                         .maxTime = Time::fromMilliseconds(kMaxActionDelayMs)});
}
void SmartScenarioViewDialog::toggle() {
    // The switch shows the board's state until the board reports a new one.
    switch_->setChecked(program_->active != SmartScenario::kOff);
    // The switch has already been put back, so without a board it keeps showing the known state
    // beside the message.
    KnxDevice* main = board();
    if (!main) {
        ctx_.engine.messages->display(QString(), say(texts::scenarios::noMainBoard));
        return;
    }
    // active is not written here. The new value arrives through stateChanged() or listChanged(),
    // which redraw the switch.
    program_->changeState(*main);
}

// Changes the record's name and the title at once, without a full rebuild. Nothing goes to the
// board until saveProgram(), and discard() can still read the board's file over the new name.
void SmartScenarioViewDialog::renameProgram() {
    const QPointer<SmartScenarioViewDialog> self(this);
    openDialog<RenameDialog>(
        this, *ctx_.engine.messages, program_->name, say(texts::scenarios::enterTheName), 0,
        [self](const QString& text) {
            if (!self) return;
            self->program_->name = text;
            self->titleLabel()->setText(text);
        },
        RenameDialog::nameEntry());
}

// The program is written first and the dialog closes in the callback. If the write fails, the
// dialog stays open in edit mode with the edits in place.
void SmartScenarioViewDialog::saveProgram() {
    KnxDevice* main = board();
    if (!main) {
        ctx_.engine.messages->display(QString(), say(texts::scenarios::noMainBoard));
        return;
    }
    const QPointer<SmartScenarioViewDialog> self(this);
    // A second press while the file is written does nothing (the transfer
    // refuses it).
    program_->saveReporting(*main, [self](bool written) {
        if (!self || !written) return;
        // Must come before dismiss(): the closed handler sets loaded to false while editing_ is
        // true, which would mark the program just saved as differing from the board's file.
        self->editing_ = false;
        self->rebuild();
        self->dismiss();
    });
}

// Needs the board, because the earlier values are not kept anywhere in the dialog; they come back
// by reading the file over the record. Without a board the edits and the edit mode stay.
void SmartScenarioViewDialog::discard() {
    KnxDevice* main = board();
    if (!main) {
        ctx_.engine.messages->display(QString(), say(texts::scenarios::noMainBoard));
        return;
    }
    const QPointer<SmartScenarioViewDialog> self(this);
    // Not read (no transfer, a bad file): the edits and the edit mode stay.
    program_->load(*main, [self] {
        if (self) self->setEditing(false);
    });
}

// Reports arrive for any program, so active is taken only when the id matches. The redraw follows
// in either case and also puts the switch in line with the record.
void SmartScenarioViewDialog::stateChanged(const QString& id, std::int64_t active) {
    if (id == program_->id) program_->active = active;
    rebuild();
}

void SmartScenarioViewDialog::listChanged() {
    // A new list brings new records: the run state the board reports for
    // this program is taken from it.
    if (Building* b = building())
        for (const auto& s : b->smartScenarios)
            if (s && s != program_ && s->id == program_->id) program_->active = s->active;
    // Runs even when no record matched or the building is gone. The dialog keeps its own program_
    // and takes just active from the new record, so edits in progress survive a new list.
    rebuild();
}

// ---------------------------------------------------------------- the chain

void installProgramScreens(ShellContext& ctx) {
    // Each opener is set only where none is present, so a screen installed earlier is kept and a
    // second call changes nothing. The steps' callbacks capture ctx by reference, so it must
    // outlive the dialogs they open.
    if (!ctx.openers.programEditor)
        ctx.openers.programEditor = [](ShellContext& ctx, const std::shared_ptr<SmartScenario>& program,
                                       Building& building, QWidget* owner) {
            openDialog<SmartScenarioViewDialog>(owner, ctx, program, building);
        };
    // A reference, so that the assignments below land in the shell's own table.
    ProgramChain& chain = ctx.openers.programChain;
    if (!chain.trigger)
        chain.trigger = [](ShellContext& ctx, Building& building, QWidget* owner,
                           std::function<void(std::shared_ptr<SmartScenarioCondition>)> done) {
            // The picker answers later, when the owner may be closed or the building replaced. A
            // guarded pointer and the id are therefore captured in place of raw pointers; if
            // either no longer resolves, the step stops without calling done.
            const QPointer<QWidget> guard(owner);
            const std::int64_t id = building.id;
            auto* selector = openDialog<ConditionSelectorDialog>(
                owner, building, true, [&ctx, guard, id, done](std::shared_ptr<SmartScenarioCondition> c) {
                    Building* b = buildingById(ctx, id);
                    if (!guard || !b) return;
                    // The caller's done goes straight to the editor, so this step puts nothing in
                    // the program itself. The final false keeps a tap outside from closing the
                    // editor in the middle of the chain.
                    openKindEditor(ctx,
                                   ConditionEditorCall{.building = b,
                                                       .owner = guard.data(),
                                                       .record = std::move(c),
                                                       .trigger = true,
                                                       .isNew = true,
                                                       .done = done},
                                   false);
                });
            // The picker gets the same protection as the editor after it. The pointer is tested
            // because openDialog may give none.
            if (selector) selector->setDismissible(false);
        };
    // Follows the trigger step's pattern with the action picker. This step is not given the
    // program, so the editor call leaves .program at its default.
    if (!chain.action)
        chain.action = [](ShellContext& ctx, Building& building, QWidget* owner,
                          std::function<void(std::shared_ptr<Then>)> done) {
            const QPointer<QWidget> guard(owner);
            const std::int64_t id = building.id;
            auto* selector =
                openDialog<ThenSelectorDialog>(owner, building, [&ctx, guard, id, done](std::shared_ptr<Then> a) {
                    Building* b = buildingById(ctx, id);
                    if (!guard || !b) return;
                    openKindEditor(
                        ctx,
                        ActionEditorCall{
                            .building = b, .owner = guard.data(), .record = std::move(a), .isNew = true, .done = done},
                        false);
                });
            if (selector) selector->setDismissible(false);
        };
    if (!chain.repeat)
        chain.repeat = [](ShellContext&, SmartScenario& program, Building&, QWidget* owner,
                          std::function<void()> done) {
            // The program comes as a plain reference but the dialog needs shared ownership.
            // weak_from_this() finds the existing owner; making a second shared_ptr from the
            // address would delete the program twice. If no shared_ptr holds it, lock() gives
            // null, and the step logs a warning and ends without calling done.
            auto held = program.weak_from_this().lock();
            if (!held) {
                qCWarning(lcUiScenarios) << "the repeat step got a program nobody holds";
                return;
            }
            // The callback's argument is not needed: done takes nothing, and the caller already
            // has the program it passed in.
            openDialog<RepeatDialog>(owner, [done](SmartScenario&) { done(); }, held);
        };
}

}  // namespace mahal
