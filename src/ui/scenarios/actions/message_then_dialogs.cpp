/*
 * Builds the editors of the call and SMS actions, with the lookups of modules, recorders and users
 * they share. Each editor copies the action into work_ on opening; buttons and pickers change that
 * copy and call refresh(), which redraws the rows from it. Typed text stays in its field until
 * Done reads it, writes work_ back through the shared pointer and calls confirm(). In the call
 * editor the recorder depends on the module, so a new module has to go through chooseSim().
 * Modules and users are kept as ids and looked up at each redraw, so a missing one shows a
 * fallback text.
 */
#include "ui/scenarios/actions/message_then_dialogs.h"

#include "core/l10n/left_to_right_run.h"
#include "core/l10n/texts_actions.h"
#include "core/l10n/texts_common.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/items/security/gsm.h"
#include "model/items/security/voice_recorder.h"
#include "model/user.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/line_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace mahal {

using l10n_short::say;
using theme_metrics::m;
namespace ta = texts::actions;

// Selects by kind and then by class: an item listed under the kind that is not a Gsm object is
// dropped, so the result holds no null pointers.
std::vector<Gsm*> buildingGsmModules(const Building& building) {
    std::vector<Gsm*> out;
    for (Item* i : building.itemsOfKind(ItemTypes::GSM_Module))
        if (auto* g = dynamic_cast<Gsm*>(i)) out.push_back(g);
    return out;
}

std::vector<const User*> actionRecipients(const Building& building) {
    std::vector<const User*> out;
    // Both the guest field and isGuest() must say no. The pointers returned are borrowed from
    // building.users and live no longer than its entries.
    for (const auto& u : building.users)
        if (u && !u->guest && !u->isGuest()) out.push_back(u.get());
    return out;
}

namespace {

// Searches the GSM modules only, so the id of another kind of item gives null just as an unknown
// id does.
Gsm* gsmWithId(const Building* b, std::int64_t id) {
    if (!b) return nullptr;
    for (Gsm* g : buildingGsmModules(*b))
        if (g->id == id) return g;
    return nullptr;
}

std::vector<VoiceRecorder*> recorders(const Building& b) {
    std::vector<VoiceRecorder*> out;
    for (Item* i : b.itemsOfKind(ItemTypes::VoiceRecorder))
        if (auto* r = dynamic_cast<VoiceRecorder*>(i)) out.push_back(r);
    return out;
}

// The first recorder on the module's board.
VoiceRecorder* recorderBeside(const Building* b, const Gsm* sim) {
    // Sharing a device_id is what puts a recorder and a module on one board. With several
    // recorders there, the first in the building's order wins.
    if (!b || !sim) return nullptr;
    for (VoiceRecorder* r : recorders(*b))
        if (r->device_id == sim->device_id) return r;
    return nullptr;
}

// Looks through all users, guests included, so a stored user who could no longer be picked still
// shows by name. Id 0 or an unknown id normally falls through to the prompt to choose one.
QString userName(const Building* b, std::int64_t id) {
    if (b)
        for (const auto& u : b->users)
            if (u && u->id == id) return u->name;
    return say(ta::chooseUser);
}

QString simName(const Item* item) { return item ? item->name() : say(ta::unknownSim); }

// A toggle of the call's mode: filled while chosen.
QPushButton* modeButton(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setCheckable(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

// A checkable button flips itself on each click, so pressing the mode already chosen would uncheck
// it. Setting the check here from the working copy puts it back, and the style follows the same
// flag.
void showChosen(QPushButton* b, bool chosen) {
    const ThemeManager& t = DialogOverlay::theme();
    b->setChecked(chosen);
    t.applyButton(b, chosen ? t.accentButtonStyle : t.simpleButtonStyle);
}

void pickUser(QWidget* owner, const Building* b, std::function<void(std::int64_t)> chosen) {
    if (!b) return;
    openPicker<const User*>(
        owner, say(ta::userPickerTitle), actionRecipients(*b), [](const User* const& u) { return u->name; },
        [chosen = std::move(chosen)](const User* const& u) { chosen(u->id); });
}

// Without a building no picker opens and the callback is not called.
void pickSim(QWidget* owner, const Building* b, std::function<void(std::int64_t)> chosen) {
    if (!b) return;
    // The module's id, not the item, crosses the picker: the building may
    // change before the choice comes back.
    std::vector<NameValue> sims;
    for (Gsm* g : buildingGsmModules(*b)) sims.push_back({int(g->id), g->name()});
    openPicker<NameValue>(
        owner, say(ta::simPickerTitle), std::move(sims), [](const NameValue& v) { return v.name; },
        [chosen = std::move(chosen)](const NameValue& v) { chosen(v.value); });
}

// The rows both editors share: the user's picker and its delete icon (no
// user), and the module's picker; each choice is set, then the editor
// redraws.
void wireRecipientRows(ActionDialog* d, const ChoiceRow& user, const ChoiceRow& sim,
                       std::function<void(std::int64_t)> setUser, std::function<void(std::int64_t)> setSim,
                       std::function<void()> redraw) {
    // Wraps a setter so that the redraw runs after the value is stored; in the reverse order the
    // rows would show the previous choice. The setter and the redraw are held by value, as the
    // clicks come long after this function has returned.
    const auto then = [redraw](std::function<void(std::int64_t)> set) {
        return [set = std::move(set), redraw](std::int64_t id) {
            set(id);
            redraw();
        };
    };
    QObject::connect(user.button, &QPushButton::clicked, d, [d, f = then(setUser)] { pickUser(d, d->building(), f); });
    // Deleting is choosing id 0 through the same setter. In the call editor that also changes the
    // mode, since refresh() reads id 0 as calling a number.
    QObject::connect(user.remove, &QPushButton::clicked, d, [f = then(setUser)] { f(0); });
    QObject::connect(sim.button, &QPushButton::clicked, d, [d, f = then(setSim)] { pickSim(d, d->building(), f); });
}

// The building's first GSM module, or 0.
std::int64_t firstGsmId(const Building* b) {
    // No building and a building without modules both end as 0, the value the editors read as no
    // module named.
    const auto sims = b ? buildingGsmModules(*b) : std::vector<Gsm*>{};
    return sims.empty() ? 0 : sims.front()->id;
}

QVBoxLayout* editorColumn(QWidget* content) {
    return page::column(content, m.gap, QMargins(m.blockGap, m.gap, m.blockGap, m.gap));
}

}  // namespace

// ---------------------------------------------------------------- the call

QSize CallThenDialog::dialogSize(QSize window, bool withRecorder) {
    // A window of 360 × 640 gives 324 × 380 with a recorder and 324 × 280 without: the width stays
    // under its cap, while 0.9 × 640 = 576 is over either height.
    return {capped(window.width(), 0.9, 350), capped(window.height(), 0.9, withRecorder ? 380 : 280)};
}

// The size rules capture this and read tall_ at each call, so one pair of lambdas serves both
// heights. action_ is declared before work_ and so is set first; the copy has to read action_,
// because the parameter has been moved from by then. A null action is edited as a default
// ThenCall.
CallThenDialog::CallThenDialog(ShellContext& ctx, std::shared_ptr<ThenCall> action, const Building& building,
                               ActionSaved done)
    : ActionDialog(ctx,
                   {.title = say(ta::callTitle),
                    .portraitSize = [this](QSize w) { return dialogSize(w, tall_); },
                    .landscapeSize = [this](QSize w) { return dialogSize(w, tall_); }},
                   &building),
      action_(std::move(action)), work_(action_ ? *action_ : ThenCall()), saved_(std::move(done)) {
    setObjectName(QStringLiteral("callThenDialog"));
    done_ = barIcon(LineIcon::check, say(texts::doneTip), QStringLiteral("callDone"));
    leftBar()->addWidget(done_);

    auto* col = editorColumn(content());
    auto* modes = new QHBoxLayout();
    modes->setSpacing(m.gap);
    userMode_ = modeButton(say(ta::callUserMode), QStringLiteral("callUserMode"), content());
    numberMode_ = modeButton(say(ta::callNumberMode), QStringLiteral("callNumberMode"), content());
    modes->addWidget(userMode_);
    modes->addWidget(numberMode_);
    col->addLayout(modes);
    user_ = choiceRow(say(ta::contactWith), QStringLiteral("callUser"), true, content());
    col->addWidget(user_.row);
    number_ = new PhoneNumberField(say(ta::orNumber), QStringLiteral("callNumber"), content());
    col->addWidget(number_);
    sim_ = choiceRow(say(ta::withSim), QStringLiteral("callSim"), false, content());
    col->addWidget(sim_.row);
    recording_ = choiceRow(say(ta::recordedFile), QStringLiteral("callRecording"), true, content());
    col->addWidget(recording_.row);
    col->addStretch(1);

    // Opening: the number, the first module when none is named, and the
    // recorder on its board; a step that finds nothing ends them.
    number_->setText(work_.number);
    const Building* b = this->building();
    // Only an id of 0 is replaced. A stored id whose module has gone is kept, sim() then finds
    // nothing, and the stored recorder and recording are left as they were.
    if (work_.itemId == 0) work_.itemId = firstGsmId(b);
    if (Gsm* g = sim()) {
        // Runs for a stored module too, so that recorderId matches the recorder found on its board
        // now. The building needs no check further down, since sim() returns null without one.
        chooseSim(g->id);
        if (hasRecorder())
            for (VoiceRecorder* r : recorders(*b)) {
                // Caught for each recorder on its own, so one that cannot be asked is logged and
                // the others still get their request.
                try {
                    r->fullStateRequest();
                } catch (const std::exception& e) {
                    qCInfo(lcUiScenariosActions) << "recorder" << r->id << "not asked for its state:" << e.what();
                }
            }
    }

    connect(userMode_, &QPushButton::clicked, this, [this] {
        const Building* bb = this->building();
        // User mode needs an id other than 0, so it starts from the building's own user_id.
        // Without a building the id stays 0 and refresh() shows number mode again.
        work_.id = bb ? bb->user_id : 0;
        work_.number.clear();
        // The field is emptied along with work_.number because Done reads the number from the
        // field; text left there would come back into the action.
        number_->setText(QString());
        refresh();
    });
    connect(numberMode_, &QPushButton::clicked, this, [this] {
        // Clearing the user is the whole switch, as the mode is not stored separately but read
        // from the id.
        work_.id = 0;
        refresh();
    });
    wireRecipientRows(
        this, user_, sim_, [this](std::int64_t id) { work_.id = id; }, [this](std::int64_t id) { chooseSim(id); },
        [this] { refresh(); });
    connect(recording_.button, &QPushButton::clicked, this, [this] {
        // The recordings as the recorder lists them now, replies since the
        // opening included.
        VoiceRecorder* r = recorder();
        if (!r) return;
        openPicker<QString>(
            this, say(ta::recordingPickerTitle), r->recordingNames(), [](const QString& n) { return n; },
            [this](const QString& n) {
                work_.recordName = n;
                refresh();
            });
    });
    connect(recording_.remove, &QPushButton::clicked, this, [this] {
        // Only the name goes. recorderId stays, so the row remains in sight for another pick.
        work_.recordName.clear();
        refresh();
    });
    connect(done_, &QPushButton::clicked, this, [this] {
        // The number is fetched only here, as typing does not touch work_. The action is then
        // overwritten in place, so other holders of the shared pointer see the new values, and
        // confirm() comes last so that it gets the finished action.
        work_.number = number_->text();
        if (action_) *action_ = work_;
        confirm(action_, saved_);
    });
    refresh();
}

Gsm* CallThenDialog::sim() const { return gsmWithId(building(), work_.itemId); }

VoiceRecorder* CallThenDialog::recorder() const { return recorderBeside(building(), sim()); }

// Keeps module, recorder and recording consistent: a module with no recorder on its board resets
// both recorder fields, so that no recording is left without a recorder to play it.
void CallThenDialog::chooseSim(std::int64_t itemId) {
    work_.itemId = itemId;
    if (VoiceRecorder* r = recorder()) {
        work_.recorderId = r->id;  // the recording chosen before stays
    } else {
        work_.recorderId = 0;
        work_.recordName.clear();
    }
}

void CallThenDialog::refresh() {
    const Building* b = building();
    // The user id decides the mode: other than 0 shows the user row and hides the number field, 0
    // does the reverse.
    const bool userMode = work_.id != 0;
    showChosen(userMode_, userMode);
    showChosen(numberMode_, !userMode);
    user_.row->setVisible(userMode);
    user_.button->setText(userName(b, work_.id));
    number_->setVisible(!userMode);
    sim_.button->setText(simName(sim()));

    // Visibility follows the stored id and not the recorder found, so a recording whose module has
    // gone can still be seen and deleted.
    recording_.row->setVisible(work_.recorderId != 0);
    VoiceRecorder* r = recorder();
    QString shown = say(ta::chooseRecordedFile);
    if (r) {
        const auto names = r->recordingNames();
        // A name the recorder does not list at the moment shows as the prompt, but it stays in
        // work_ and keeps its delete icon. The label is filled again at the next refresh().
        if (std::find(names.begin(), names.end(), work_.recordName) != names.end()) shown = leftToRightRun(work_.recordName);
    } else if (!work_.recordName.isEmpty()) {
        // A stored recorder whose module has gone: its name as stored, and
        // nothing to pick from.
        shown = leftToRightRun(work_.recordName);
    }
    recording_.button->setText(shown);
    recording_.button->setEnabled(r != nullptr);
    recording_.remove->setVisible(!work_.recordName.isEmpty());

    const bool tall = r != nullptr;
    // Acts only when the recorder's presence changes, as when a module with one replaces a module
    // without: the height cap goes from 280 to 380. tall_ is set before replace() because the size
    // rules read it.
    if (tall != tall_) {
        tall_ = tall;
        replace();
    }
}

// ---------------------------------------------------------------- the SMS

QSize SmsThenDialog::dialogSize(QSize window) {
    // A window of 500 × 400 gives 400 × 360: the width 450 is cut to its cap, the height 360 is
    // under 370.
    return {capped(window.width(), 0.9, 400), capped(window.height(), 0.9, 370)};
}

// Works on a copy like the call editor, but has no modes and no recorder: user row and number
// field are always in sight, and the height cap is fixed.
SmsThenDialog::SmsThenDialog(ShellContext& ctx, std::shared_ptr<ThenSms> action, const Building& building,
                             ActionSaved done)
    : ActionDialog(ctx, {.title = say(ta::smsTitle), .portraitSize = dialogSize, .landscapeSize = dialogSize},
                   &building),
      action_(std::move(action)), work_(action_ ? *action_ : ThenSms()), saved_(std::move(done)) {
    setObjectName(QStringLiteral("smsThenDialog"));
    const ThemeManager& t = theme();
    done_ = barIcon(LineIcon::check, say(texts::doneTip), QStringLiteral("smsDone"));
    leftBar()->addWidget(done_);

    auto* col = editorColumn(content());
    col->addWidget(page::plainLabel(say(ta::smsText), content(), {.points = m.bodyPt, .color = t.captionColor}));
    message_ = new QPlainTextEdit(content());
    message_->setObjectName(QStringLiteral("smsMessage"));
    message_->setLayoutDirection(Qt::RightToLeft);
    // The font is kept in f because the fixed height below is measured from it; a size changed on
    // the widget alone would no longer fit two lines.
    QFont f = message_->font();
    f.setPointSize(16);
    message_->setFont(f);
    message_->setStyleSheet(QStringLiteral("QPlainTextEdit{background:%1;color:%2;border:1px solid %3;border-radius:%4px;}")
                                .arg(ThemeManager::css(t.fieldBackground), ThemeManager::css(t.fieldText),
                                     ThemeManager::css(t.fieldBorder))
                                .arg(m.fieldRadius));
    // Two lines of text in sight.
    message_->setFixedHeight(QFontMetrics(f).lineSpacing() * 2 + 2 * m.fieldPaddingY);
    col->addWidget(message_);
    user_ = choiceRow(say(ta::sendTo) + QStringLiteral(" : "), QStringLiteral("smsUser"), true, content());
    col->addWidget(user_.row);
    number_ = new PhoneNumberField(say(ta::orNumber), QStringLiteral("smsNumber"), content());
    col->addWidget(number_);
    sim_ = choiceRow(say(ta::withSim), QStringLiteral("smsSim"), false, content());
    col->addWidget(sim_.row);
    col->addStretch(1);

    message_->setPlainText(work_.message);
    number_->setText(work_.number);
    // Picks the first module for an action that names none. A stored id is not checked here, and
    // one that finds no item shows as the unknown module.
    if (work_.itemId == 0) work_.itemId = firstGsmId(this->building());

    // The module's setter stores the id alone, since an SMS has no recorder to keep in step with
    // it.
    wireRecipientRows(
        this, user_, sim_, [this](std::int64_t id) { work_.id = id; }, [this](std::int64_t id) { work_.itemId = id; },
        [this] { refresh(); });
    connect(done_, &QPushButton::clicked, this, [this] {
        // Message and number are both read from their fields at this point; until then work_ holds
        // the texts the editor opened with.
        work_.message = message_->toPlainText();
        work_.number = number_->text();
        if (action_) *action_ = work_;
        confirm(action_, saved_);
    });
    refresh();
}

// Redraws only what the pickers change. The message and number fields are left alone, so a choice
// made halfway through typing does not disturb the text.
void SmsThenDialog::refresh() {
    const Building* b = building();
    user_.button->setText(userName(b, work_.id));
    user_.remove->setVisible(work_.id != 0);
    // The item of any kind with the id names the module.
    sim_.button->setText(simName(b ? b->findItem(work_.itemId) : nullptr));
}

}  // namespace mahal
