/*
 * Teaches air-conditioner codes to an infrared remote, and lets such a remote be renamed or moved
 * to another region. Both learning dialogs are step machines: a tap or a captured code changes
 * step_, and rebuild() then throws the old screen away and draws the one for the new step.
 * Captures reach them through the item's onCaptured slot, which listen() fills and finish()
 * empties again. All of them edit one shared URRemote in memory, and only a done icon passes it to
 * saveRemote. A new remote starts in createACRemote, which asks for a name before it opens the
 * wizard.
 */
#include "ui/items/universal_remote/ac_remote_dialogs.h"

#include "core/json.h"
#include "core/l10n/texts_ac_remote.h"
#include "core/l10n/texts_common.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/building_setting.h"
#include "model/items/universal_remote/ac_remote.h"
#include "model/items/universal_remote/universal_remote.h"
#include "services/user_messages.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/items/universal_remote/ac_lcd_view.h"
#include "ui/items/universal_remote/ur_remote_view.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/widgets/fit_text.h"
#include "ui/images/icon_font.h"
#include "ui/images/line_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mahal {
namespace {

using theme_metrics::m;
using l10n_short::say;

// Widths and heights of the dialogs are upper limits, cut down to the window by dialogSize; the
// others size single widgets.
constexpr int kAcLearnWidth = 300;
constexpr int kAcLearnHeight = 800;
constexpr int kAcEditHeight = 500;
constexpr int kAcChoiceHeight = 56;
constexpr int kAcChoiceIcon = 28;
constexpr int kAcPreviewSide = 220;
constexpr int kAcSpinnerSide = 25;
constexpr int kAcNameButtonHeight = 70;

// One row of the mode step. mode is the number passed to the chosen callback and later read back
// by acModeAt; word serves as both the visible label and the accessible name.
struct AcModeChoice {
    std::int64_t mode;
    Icon icon;
    const char* word;
};
// Auto is not offered: the board learns one mode it can name.
constexpr AcModeChoice kAcModeChoices[] = {{1, Icon::ac_unit, "Cool"},
                                       {2, Icon::water_drop, "Dry"},
                                       {3, Icon::autorenew, "Fan"},
                                       {4, Icon::wb_sunny, "Heat"}};

// Turns the stored numbers into a display state. A fan number that acFanAt does not know falls
// back to auto, and an unknown mode to ACMode::unknown, so a half-filled code can still be drawn.
// realTemp and swing keep their defaults, so a preview has no room-temperature card and its swing
// icon stays dim.
ACLCDView::State acPreview(std::int64_t fan, std::int64_t mode, std::int64_t temp, bool off) {
    ACLCDView::State s;
    s.fan = acFanAt(fan).value_or(ACFan::auto_);
    s.mode = acModeAt(mode).value_or(ACMode::unknown);
    s.temp = temp;
    s.off = off;
    return s;
}

}  // namespace

// ---- what both learning dialogs share ----

QSize ACLearningDialog::dialogSize(QSize window) {
    // A 1280 by 720 window gives 300 by 720; a 280 by 900 one gives 280 by 800.
    return {std::min(window.width(), kAcLearnWidth), std::min(window.height(), kAcLearnHeight)};
}

// The remote gets an empty ACCode when it has none, because the steps of both subclasses
// dereference remote_->code without checking it. An existing code is kept, which is what lets a
// preset be added to a remote that is already taught.
ACLearningDialog::ACLearningDialog(UserMessages& messages, const QString& title, UniversalRemote& item,
                                   std::shared_ptr<URRemote> remote, Building& building)
    : BaseDialogStructure({.title = title, .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      messages_(messages), item_(&item), remote_(std::move(remote)), building_(&building) {
    if (!remote_->code) remote_->code = ACCode{};
    page::column(content(), 0, QMargins());
    // Every way out ends learning: the close button, a tap outside, Escape.
    connect(this, &DialogOverlay::closed, this, [this] { finish(); });
}

// Covers a dialog destroyed without having emitted closed, for example together with its parent.
// finish() touches members of this base class only, so it can still run here after the subclass
// part is gone.
ACLearningDialog::~ACLearningDialog() { finish(); }

// The handler checks finished_, so a code that arrives after learning has ended never reaches
// capture(). The item is held by a QPointer and may be gone, in which case there is nothing to
// listen to.
void ACLearningDialog::listen() {
    if (!item_) return;
    item_->onCaptured.set(this, [this](const Json& map, const std::vector<std::int64_t>& code) {
        if (!finished_) capture(map, code);
    });
}

// Can be reached up to three times for one dialog: from saveAndClose, from the closed signal and
// from the destructor. The flag is set before anything else, so just the first call acts. The
// replacement callbacks are registered with the item as their owner and capture nothing, so
// neither refers to the dialog that is going away.
void ACLearningDialog::finish() {
    if (finished_) return;
    finished_ = true;
    if (!item_) return;
    item_->onCaptured.set(item_, [](const Json&, const std::vector<std::int64_t>&) {});
    item_->setLearn(*remote_, false, remote_->deepLearn, item_, [](const Json&) {});
}

// Learning is switched off first, so the closed signal that follows finds finished_ set. The
// callback and the remote are copied into the closing lambda, which therefore needs no member of
// the dialog when it runs. Without building_->remotes nothing is stored, yet saved is still
// called.
void ACLearningDialog::saveAndClose(RemoteSaved saved) {
    finish();
    if (building_->remotes) building_->remotes->saveRemote(remote_);
    std::shared_ptr<URRemote> remote = remote_;
    closeThen([saved = std::move(saved), remote] {
        if (saved) saved(remote);
    });
}

// Starts each step with an empty screen. prompt_, display_ and choices_ point at children of the
// old body and are reset with it; a subclass must clear its own such pointers. done_ is left alone
// because it sits in the left bar, outside the body. The add functions below need this to have run
// first, since they all build on body_.
QWidget* ACLearningDialog::newBody() {
    delete body_;
    prompt_ = nullptr;
    display_ = nullptr;
    choices_.clear();
    body_ = new QWidget(content());
    body_->setObjectName(QStringLiteral("acLearnBody"));
    content()->layout()->addWidget(body_);
    page::column(body_, m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    return body_;
}

void ACLearningDialog::addPrompt(const QString& text) {
    const ThemeManager& t = theme();
    prompt_ = page::plainLabel(text, body_, {.points = m.bodyPt, .color = t.textColor, .align = Qt::AlignCenter,
                                              .wrap = true});
    prompt_->setObjectName(QStringLiteral("acLearnPrompt"));
    body_->layout()->addWidget(prompt_);
}

// Calls chosen with the mode number from the table, not with the row's position: the top row,
// "Cool", gives 1 and the bottom row, "Heat", gives 4.
void ACLearningDialog::addModeChoices(std::function<void(std::int64_t)> chosen) {
    const ThemeManager& t = theme();
    for (const AcModeChoice& c : kAcModeChoices) {
        auto* b = new QPushButton(body_);
        b->setObjectName(QStringLiteral("acModeChoice"));
        // The button has no text of its own, as the word is a child label, so accessibility tools
        // need the name set here.
        b->setAccessibleName(QString::fromLatin1(c.word));
        t.applyButton(b, t.simpleButtonStyle);
        b->setMinimumHeight(kAcChoiceHeight);
        auto* row = new QHBoxLayout(b);
        row->setContentsMargins(m.gap, 0, m.gap, 0);
        auto* icon = new QLabel(b);
        icon->setPixmap(iconPixmap(c.icon, t.textColor, kAcChoiceIcon));
        // Without this the labels on top of the button would receive the mouse presses meant for
        // it.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(icon);
        auto* word = page::plainLabel(QString::fromLatin1(c.word), b, {.color = t.textColor, .align = Qt::AlignCenter});
        word->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(word, 1);
        row->addSpacing(kAcChoiceIcon);  // the word stays in the middle
        body_->layout()->addWidget(b);
        choices_.push_back(b);
        connect(b, &QPushButton::clicked, this, [chosen, mode = c.mode] { chosen(mode); });
    }
    // QLayout has no addStretch, hence the cast; it relies on newBody() having given the body a
    // vertical box layout.
    static_cast<QVBoxLayout*>(body_->layout())->addStretch(1);
}

// Passes the fan speed's own ACFan number, which is the loop index: the first button gives 0 and
// the last kACFanCount - 1. acPreview turns the same number back into a speed through acFanAt.
void ACLearningDialog::addFanChoices(std::function<void(std::int64_t)> chosen) {
    const ThemeManager& t = theme();
    auto* row = new QHBoxLayout();
    row->setSpacing(m.tight);
    for (int k = 0; k < kACFanCount; ++k) {
        auto* b = new QPushButton(acFanName(static_cast<ACFan>(k)), body_);
        b->setObjectName(QStringLiteral("acFanChoice"));
        t.applyButton(b, t.simpleButtonStyle);
        b->setMinimumHeight(kAcChoiceHeight);
        // Ignoring the width hint, together with the equal stretch of 1, makes the buttons equally
        // wide however long their names are.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        row->addWidget(b, 1);
        choices_.push_back(b);
        connect(b, &QPushButton::clicked, this, [chosen, k] { chosen(k); });
    }
    static_cast<QVBoxLayout*>(body_->layout())->addLayout(row);
    static_cast<QVBoxLayout*>(body_->layout())->addStretch(1);
}

// Draws the remote's expected state as a fixed square, so the view's height-for-width rule plays
// no part here.
void ACLearningDialog::addDisplay(std::int64_t fan, std::int64_t mode, std::int64_t temp, bool off) {
    display_ = new ACLCDView(acPreview(fan, mode, temp, off), body_);
    display_->setFixedSize(kAcPreviewSide, kAcPreviewSide);
    static_cast<QVBoxLayout*>(body_->layout())->addWidget(display_, 0, Qt::AlignHCenter);
}

QPushButton* ACLearningDialog::addButton(const QString& text, const char* name) {
    const ThemeManager& t = theme();
    auto* b = new QPushButton(text, body_);
    b->setObjectName(QString::fromLatin1(name));
    t.applyButton(b, t.accentButtonStyle);
    b->setMinimumHeight(44);
    body_->layout()->addWidget(b);
    return b;
}

// The label takes all the height left in the body, so the steps that use it add no stretch after
// it.
void ACLearningDialog::addDoneText() {
    const ThemeManager& t = theme();
    auto* done = page::plainLabel(say(texts::acDone), body_,
                                  {.points = m.titlePt, .color = t.textColor, .align = Qt::AlignCenter, .wrap = true});
    done->setObjectName(QStringLiteral("acLearnDone"));
    static_cast<QVBoxLayout*>(body_->layout())->addWidget(done, 1);
}

// Shows or removes the done icon. While the icon exists, a further call with shown true returns
// early and its onDone is dropped, so the first handler stays connected. The wizard depends on
// this as it redraws for each degree; its handler reads saved_ only when clicked, so it does not
// go stale.
void ACLearningDialog::setDone(bool shown, std::function<void()> onDone) {
    if (!shown) {
        delete done_;
        done_ = nullptr;
        return;
    }
    if (done_) return;
    const ThemeManager& t = theme();
    done_ = page::barButton(lineIcon(LineIcon::check, t.textColor, m.menuIcon), say(texts::doneTip),
                            QStringLiteral("acDoneButton"), this);
    leftBar()->addWidget(done_);
    connect(done_, &QPushButton::clicked, this, std::move(onDone));
}

// ---- the learning wizard ----

AddACRemoteDialog::AddACRemoteDialog(UserMessages& messages, UniversalRemote& item, std::shared_ptr<URRemote> remote,
                                     Building& building, RemoteSaved saved)
    : ACLearningDialog(messages, say(texts::acWizardTitle), item, std::move(remote), building),
      saved_(std::move(saved)) {
    // The remote parameter has been moved into the base class by now, so the body uses remote_.
    // The wizard listens at once instead of waiting for setLearn to answer; codes that arrive
    // while the mode or fan speed is still being chosen are dropped in capture().
    setObjectName(QStringLiteral("acWizard"));
    item.setLearn(*remote_, true, remote_->deepLearn, this, [](const Json&) {});
    remote_->viewType = 9;
    remote_->ac = true;
    listen();
    rebuild();
}

// Files each code by position. The off key becomes power[0]; the on key becomes power[1] and also
// temp[0], the code for 16 degrees. The degrees follow, so temp[1] is 17 and temp[n] is 16 + n.
// This holds only if both lists start empty, since codes are appended. A code whose format is
// refused shows a message and leaves the step as it was, so the same key can be pressed again.
void AddACRemoteDialog::capture(const Json& map, const std::vector<std::int64_t>& code) {
    if (!takeCaptureFormat(*remote_, map, kPlainIrFrequency)) {
        messages_.display(say(texts::acMismatchTitle), say(texts::acMismatch));
        return;
    }
    ACCode& c = *remote_->code;
    switch (step_) {
    case LearnSteps::PowerOff:
        c.power.push_back(code);
        step_ = LearnSteps::PowerOn;
        break;
    case LearnSteps::PowerOn:
        c.power.push_back(code);
        c.temp.push_back(code);
        step_ = LearnSteps::TempSet;
        break;
    case LearnSteps::TempSet:
        c.temp.push_back(code);
        // temp_ is the degree just taught, so it is compared before it is raised. After 17 it
        // becomes 18 and the step stays; after the highest degree it is left unchanged and the
        // wizard moves to Save.
        if (temp_ >= kACMaxTemp) {
            step_ = LearnSteps::Save;
            waiting_ = false;
        } else {
            temp_ += 1;
        }
        break;
    // The mode, fan and Save steps expect no code, so a key pressed then changes neither the lists
    // nor the screen.
    default: return;
    }
    rebuild();
}

// Draws the screen for step_ and sets the left bar to match. Callbacks and capture() first change
// the state and then call this, so the screen follows from step_, temp_, waiting_ and the remote's
// code alone.
void AddACRemoteDialog::rebuild() {
    newBody();
    const ACCode& c = *remote_->code;
    switch (step_) {
    case LearnSteps::ModeSelect:
        addPrompt(say(texts::acModePrompt));
        addModeChoices([this](std::int64_t mode) {
            // Written straight into the remote, unlike the preset dialog, which gathers its
            // choices in button_ first.
            remote_->code->mode = mode;
            step_ = LearnSteps::FanSelect;
            rebuild();
        });
        break;
    case LearnSteps::FanSelect:
        addPrompt(say(texts::acFanPrompt));
        addFanChoices([this](std::int64_t fan) {
            remote_->code->fan = fan;
            step_ = LearnSteps::PowerOff;
            // From here on each step waits for a key of the real remote, until the last degree
            // clears the flag.
            waiting_ = true;
            rebuild();
        });
        break;
    case LearnSteps::PowerOff:
        addPrompt(say(texts::acWizardOffPrompt));
        addDisplay(c.fan, c.mode, kACMinTemp, true);
        break;
    case LearnSteps::PowerOn:
        addPrompt(say(texts::acOnPrompt));
        // The lowest temperature is shown because the code captured now is also stored as that
        // degree's code.
        addDisplay(c.fan, c.mode, kACMinTemp, false);
        break;
    case LearnSteps::TempSet:
        addPrompt(say(texts::acTempPrompt) + QString::number(temp_) + say(texts::acTempPromptEnd));
        addDisplay(c.fan, c.mode, temp_, false);
        break;
    case LearnSteps::Save: addDoneText(); break;
    }
    // Applies to the three capture steps. The choice steps have already added their stretch, and
    // the done text fills the body by itself.
    if (step_ != LearnSteps::Save && step_ != LearnSteps::ModeSelect && step_ != LearnSteps::FanSelect)
        static_cast<QVBoxLayout*>(body_->layout())->addStretch(1);
    // The spinner while a capture is awaited, then the done icon.
    if (waiting_ && !spinner_) {
        // The spinner belongs to the left bar, not the body, so it survives newBody() and is
        // created once for all capture steps. Inserting it at 0 keeps it in front of the done
        // icon.
        spinner_ = new BusyIndicator(m.busyBlock, theme().busyColor, this);
        spinner_->setObjectName(QStringLiteral("acSpinner"));
        spinner_->setFixedSize(kAcSpinnerSide, kAcSpinnerSide);
        leftBar()->insertWidget(0, spinner_);
    } else if (!waiting_ && spinner_) {
        delete spinner_;
        spinner_ = nullptr;
    }
    // Saving is offered from the temperature step on, because the off and on codes and the first
    // degree exist by then. Done pressed after teaching 17 and 18 stores three temperature codes,
    // for 16, 17 and 18.
    setDone(step_ == LearnSteps::TempSet || step_ == LearnSteps::Save, [this] { saveAndClose(saved_); });
}

// ---- one preset ----

AddACRemoteButtonDialog::AddACRemoteButtonDialog(UserMessages& messages, int number, UniversalRemote& item,
                                                 std::shared_ptr<URRemote> remote, Building& building,
                                                 RemoteSaved saved)
    : ACLearningDialog(messages, say(texts::acPresetTitle) + QString::number(number), item, std::move(remote),
                       building),
      number_(number), saved_(std::move(saved)) {
    // The capture handler is installed only when setLearn calls back, which may be after the
    // dialog has gone; the QPointer guards against that. The choice steps are drawn meanwhile
    // without waiting for the answer.
    setObjectName(QStringLiteral("acPresetDialog"));
    button_.id = number;
    QPointer<AddACRemoteButtonDialog> self(this);
    item.setLearn(*remote_, true, remote_->deepLearn, this, [self](const Json&) {
        if (self) self->listen();
    });
    rebuild();
}

// Stores a code only in the PowerOn step; the off key pressed in the step before it is not kept.
// An older preset of the same number is removed before the new one is appended, so numbers stay
// unique but the order is that of teaching: presets 1, 3, 5 become 1, 5, 3 when 3 is taught again.
// The remote changes in memory here, before the done icon is pressed.
void AddACRemoteButtonDialog::capture(const Json& map, const std::vector<std::int64_t>& code) {
    if (!takeCaptureFormat(*remote_, map)) {
        messages_.display(say(texts::acMismatchTitle), say(texts::acMismatch));
        return;
    }
    if (step_ != ButtonLearnSteps::PowerOn) return;
    button_.data = code;
    auto& buttons = remote_->code->buttons;
    std::erase_if(buttons, [this](const ACButton& b) { return b.id == number_; });
    buttons.push_back(button_);
    step_ = ButtonLearnSteps::Save;
    rebuild();
}

// Draws the current step. The pointers cleared below refer to widgets of the old body and are set
// again only by the steps that have them.
void AddACRemoteButtonDialog::rebuild() {
    newBody();
    minus_ = plus_ = next_ = nullptr;
    tempLabel_ = nullptr;
    const ThemeManager& t = theme();
    // Adds the button that moves on to a given step. The target is captured by value because the
    // click comes long after this function has returned.
    auto next = [this](ButtonLearnSteps to) {
        next_ = addButton(say(texts::acNextStep), "acNextStep");
        connect(next_, &QPushButton::clicked, this, [this, to] {
            // Plus and minus change only temp_; the preset takes the value when the temperature
            // step is left, which is the one move that leads to PowerOff.
            if (to == ButtonLearnSteps::PowerOff) button_.temp = temp_;
            step_ = to;
            rebuild();
        });
    };
    switch (step_) {
    case ButtonLearnSteps::ModeSelect:
        addPrompt(say(texts::acModePrompt));
        addModeChoices([this](std::int64_t mode) {
            button_.mode = mode;
            step_ = ButtonLearnSteps::FanSelect;
            rebuild();
        });
        break;
    case ButtonLearnSteps::FanSelect:
        addPrompt(say(texts::acFanPrompt));
        addFanChoices([this](std::int64_t fan) {
            button_.fan = fan;
            step_ = ButtonLearnSteps::TempSelect;
            rebuild();
        });
        break;
    case ButtonLearnSteps::TempSelect: {
        addPrompt(say(texts::acPresetTempPrompt));
        auto* row = new QHBoxLayout();
        auto icon = [&](LineIcon glyph, const char* name) {
            auto* b = page::barButton(lineIcon(glyph, t.textColor, m.menuIcon), QString(), QString::fromLatin1(name),
                                      body_);
            row->addWidget(b);
            return b;
        };
        row->addStretch(1);
        minus_ = icon(LineIcon::minus, "acPresetMinus");
        tempLabel_ = page::plainLabel(QString::number(temp_), body_,
                                      {.points = m.headlinePt, .color = t.textColor, .align = Qt::AlignCenter});
        tempLabel_->setObjectName(QStringLiteral("acPresetTemp"));
        tempLabel_->setMinimumWidth(60);
        row->addWidget(tempLabel_);
        plus_ = icon(LineIcon::plus, "acPresetPlus");
        row->addStretch(1);
        static_cast<QVBoxLayout*>(body_->layout())->addLayout(row);
        connect(minus_, &QPushButton::clicked, this, [this] {
            // Held at the lowest degree, so minus at 16 stays at 16; plus is held at the highest
            // in the same way. Only the label is updated, so both buttons stay in place for
            // repeated taps.
            temp_ = std::max(kACMinTemp, temp_ - 1);
            tempLabel_->setText(QString::number(temp_));
        });
        connect(plus_, &QPushButton::clicked, this, [this] {
            temp_ = std::min(kACMaxTemp, temp_ + 1);
            tempLabel_->setText(QString::number(temp_));
        });
        static_cast<QVBoxLayout*>(body_->layout())->addStretch(1);
        next(ButtonLearnSteps::PowerOff);
        break;
    }
    // This step is left by its button, not by a capture, since the off code is not needed for the
    // preset.
    case ButtonLearnSteps::PowerOff:
        addPrompt(say(texts::acPresetOffPrompt));
        addDisplay(button_.fan, button_.mode, temp_, false);
        static_cast<QVBoxLayout*>(body_->layout())->addStretch(1);
        next(ButtonLearnSteps::PowerOn);
        break;
    // There is no next button here: only an accepted capture leads on to Save.
    case ButtonLearnSteps::PowerOn:
        addPrompt(say(texts::acOnPrompt));
        addDisplay(button_.fan, button_.mode, temp_, false);
        static_cast<QVBoxLayout*>(body_->layout())->addStretch(1);
        break;
    case ButtonLearnSteps::Save: addDoneText(); break;
    }
    // Unlike in the wizard, the icon appears only at the end, when mode, fan speed, temperature
    // and code are all set.
    setDone(step_ == ButtonLearnSteps::Save, [this] { saveAndClose(saved_); });
}

// ---- the edit dialog ----

QSize ACEditDialog::dialogSize(QSize window) {
    return {std::min(window.width(), kAcLearnWidth), std::min(window.height(), kAcEditHeight)};
}

// The title may read remote->name because the base class is initialised before remote is moved
// into remote_.
ACEditDialog::ACEditDialog(UniversalRemote* item, std::shared_ptr<URRemote> remote, Building& building)
    : BaseDialogStructure({.title = say(texts::acEditTitle) + QLatin1Char(' ') + remote->name,
                           .portraitSize = dialogSize,
                           .landscapeSize = dialogSize}),
      item_(item), remote_(std::move(remote)), building_(&building) {
    setObjectName(QStringLiteral("acEditDialog"));
    const ThemeManager& t = theme();
    // The icon is placed in the left bar and made once, so rebuild() does not touch it. Name and
    // region changes are already in remote_ when it is clicked; the click only stores them and
    // closes.
    done_ = page::barButton(lineIcon(LineIcon::check, t.textColor, m.menuIcon), say(texts::doneTip),
                            QStringLiteral("acEditDone"), this);
    leftBar()->addWidget(done_);
    connect(done_, &QPushButton::clicked, this, [this] {
        if (building_->remotes) building_->remotes->saveRemote(remote_);
        closeThen({});
    });
    page::column(content(), 0, QMargins());
    rebuild();
}

// item_ may be null from the start or become null when the item is destroyed; building_ is a plain
// pointer, so that building must outlive the dialog.
Building& ACEditDialog::regionsBuilding() const {
    if (item_)
        if (Building* b = item_->getBuilding()) return *b;
    return *building_;
}

// Draws the name button and the region card afresh from remote_; it runs once at opening and again
// after each change.
void ACEditDialog::rebuild() {
    delete body_;
    body_ = new QWidget(content());
    body_->setObjectName(QStringLiteral("acEditBody"));
    content()->layout()->addWidget(body_);
    const ThemeManager& t = theme();
    auto* col = page::column(body_, m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    name_ = new QPushButton(say(texts::acNameButton) + QStringLiteral(" : ") + remote_->name, body_);
    name_->setObjectName(QStringLiteral("acEditName"));
    t.applyButton(name_, t.simpleButtonStyle);
    name_->setFixedHeight(kAcNameButtonHeight);
    col->addWidget(name_);

    auto* card = new QWidget(body_);
    // The style sheet below selects by this name, so the background and rounded corners apply to
    // the card and not to the widgets inside it.
    card->setObjectName(QStringLiteral("acEditRegionCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#acEditRegionCard{background:%1;border-radius:%2px;}")
                            .arg(ThemeManager::css(t.flowMenuColor))
                            .arg(m.cardRadius));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(m.gap, m.gap, m.gap, m.gap);
    row->addWidget(page::plainLabel(say(texts::acRegionLabel) + QStringLiteral(" : "), card, {.color = t.textColor}));
    row->addStretch(1);
    // Stays as the label when no region of the building has the remote's regionId. Null entries in
    // the list are skipped.
    QString regionName = say(texts::acNoRegion);
    for (const auto& r : regionsBuilding().regions)
        if (r && r->id == remote_->regionId) regionName = r->name;
    region_ = new QPushButton(regionName, card);
    region_->setObjectName(QStringLiteral("acEditRegion"));
    t.applyButton(region_, t.simpleButtonStyle);
    row->addWidget(region_);
    col->addWidget(card);
    col->addStretch(1);

    // The rename and picker callbacks run later, from other dialogs, and must do nothing if this
    // one has been destroyed meanwhile.
    QPointer<ACEditDialog> self(this);
    connect(name_, &QPushButton::clicked, this, [this, self] {
        openDialog<RenameDialog>(this, remote_->name, say(texts::acRenameTitle), 0, [self](const QString& text) {
            if (!self) return;
            self->remote_->name = text;
            // The title lies outside the body, so rebuild() would leave the old name in it.
            self->titleLabel()->setText(say(texts::acEditTitle) + QLatin1Char(' ') + text);
            self->rebuild();
        });
    });
    connect(region_, &QPushButton::clicked, this, [this, self] {
        // Ids and names are copied out, so the picker works on its own list and holds no pointers
        // into the building's regions.
        std::vector<std::pair<std::int64_t, QString>> regions;
        for (const auto& r : regionsBuilding().regions)
            if (r) regions.emplace_back(r->id, r->name);
        openDialog<PickerDialog<std::pair<std::int64_t, QString>>>(
            this, say(texts::acRegionPicker), regions,
            [](const std::pair<std::int64_t, QString>& r) { return r.second; },
            [self](const std::pair<std::int64_t, QString>& r) {
                if (!self) return;
                self->remote_->regionId = r.first;
                self->rebuild();
            });
    });
}

// ---- a new air conditioner ----

void createACRemote(ShellContext& ctx, UniversalRemote& transmitter, Building& building, QWidget* owner,
                    RemoteSaved saved) {
    // Guests use remotes but do not add them.
    if (!owner || remoteUserIsGuest(*ctx.engine.session)) return;
    // The shared pointer is captured by the naming callback and then handed to the wizard, which
    // keeps the remote alive between the two dialogs. Nothing here stores it; that waits for the
    // wizard's done icon.
    auto remote = std::make_shared<URRemote>(building.session, building.id, transmitter.id, say(texts::acNewRemoteName),
                                             transmitter.region_id);
    remote->type = RemoteType::IR;
    // The owner and the transmitter may disappear while the name is being typed, so both are
    // watched and checked before the wizard opens. The building is captured as a plain pointer and
    // has to last through the whole flow.
    QPointer<QWidget> over(owner);
    QPointer<UniversalRemote> item(&transmitter);
    Building* b = &building;
    auto* name =
        openDialog<RenameDialog>(owner, remote->name, say(texts::acNameTitle), 0,
                                 [over, item, b, remote, saved, messages = ctx.engine.messages](const QString& text) {
                                     if (!over || !item) return;
                                     remote->name = text;
                                     // Set before the wizard is opened, because its constructor
                                     // passes deepLearn on to setLearn.
                                     remote->deepLearn = true;
                                     openDialog<AddACRemoteDialog>(over.data(), *messages, *item, remote, *b, saved);
                                 });
    // The name is asked for before anything is learned; a tap outside does
    // not end the flow.
    if (name) name->setDismissible(false);
}

}  // namespace mahal
