/*
 * Teaches a brand frame its air-conditioner codes from a real remote, in two dialogs that take
 * turns with one item's captured-code callback. The editor changes the button list in working_ and
 * calls rebuild(), which draws the page anew from it; loaded_ keeps the list as it was on opening,
 * and a save is built from the two. The learner collects codes in a list of its own and hands them
 * back through done_. It takes the callback when it opens, so the editor has to set its own
 * handler again afterwards.
 */
#include "ui/items/universal_remote/ir_ac_brand_editor.h"

#include "core/l10n/texts_ir_brands.h"
#include "core/log/categories.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/items/universal_remote/ur_remote.h"
#include "services/ir_brand_database.h"
#include "services/user_messages.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/details_dialog.h"
#include "ui/items/universal_remote/ac_lcd_view.h"
#include "ui/items/universal_remote/ir_brand_parts.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/images/icon_font.h"
#include "ui/images/line_icons.h"
#include "ui/widgets/secondary_press.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mahal {
namespace {

using theme_metrics::m;
using l10n_short::say;

// kAcEditorSpinner is also the size of the check sign and of the gap left when neither is shown,
// so the right end of the off row keeps its width in all three states.
constexpr int kAcEditorPowerHeight = 50;
constexpr int kAcEditorSpinner = 20;
constexpr int kAcEditorFanWidth = 35;
constexpr int kAcEditorModeIcon = 26;
constexpr int kAcLearnerDisplay = 240;  // within the dialog's 300

Icon irModeIcon(ACMode mode) {
    switch (mode) {
    case ACMode::cool: return Icon::ac_unit;
    case ACMode::dry: return Icon::water_drop;
    case ACMode::fan: return Icon::air;
    case ACMode::heat: return Icon::wb_sunny;
    default: return Icon::hvac;
    }
}

QPushButton* irBarText(const ThemeManager& t, const QString& text, const char* name, QWidget* parent) {
    auto* b = page::textButton(t, text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}  // namespace

// ---- the editor ----

QSize IRACBrandEditor::dialogSize(QSize w) { return {capped(w.width(), 0.9, 500), capped(w.height(), 0.9, 800)}; }

// A null list is replaced by an empty one of the editor's own. Otherwise the list is shared with
// the caller, who sees each change as it is made, saved or not.
IRACBrandEditor::IRACBrandEditor(const AccountClient& account, std::int64_t frameId, std::shared_ptr<Json> buttons,
                                 UniversalRemote& item, std::function<void()> saved)
    : BaseDialogStructure({.title = say(texts::irAcEditor), .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      account_(account), frameId_(frameId), working_(buttons ? std::move(buttons) : std::make_shared<Json>(Json::array())),
      item_(&item), saved_(std::move(saved)) {
    setObjectName(QStringLiteral("irAcEditor"));
    // The reset is written into the shared object, so the caller's list becomes an array too. It
    // comes before the copy to loaded_, so that both lists a save compares are arrays.
    if (!working_->is_array()) *working_ = Json::array();
    loaded_ = *working_;
    save_ = irBarText(theme(), say(texts::irSave), "irAcEditorSave", this);
    leftBar()->addWidget(save_);
    leftBar()->addSpacing(m.gap);
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    page::column(content(), 0, QMargins());
    // The board learns while the editor is open; every way out stops it.
    item.setLearn(RemoteType::IR, true, true, this, [](const Json&) {});
    // Closing ends the learning even if the object lives on for a while. The destructor calls
    // finish() too, for an editor destroyed without being closed, and finished_ makes the second
    // call do nothing.
    connect(this, &DialogOverlay::closed, this, [this] { finish(); });
    remoteCapturer();
    rebuild();
}

IRACBrandEditor::~IRACBrandEditor() { finish(); }

// Puts an empty handler in place of the editor's, then switches learning off. Both calls name the
// item itself rather than this dialog, which may already be in its destructor. If the item was
// destroyed first, the QPointer is null and nothing is left to stop.
void IRACBrandEditor::finish() {
    if (finished_) return;
    finished_ = true;
    if (!item_) return;
    item_->onCaptured.set(item_, [](const Json&, const std::vector<std::int64_t>&) {});
    item_->setLearn(RemoteType::IR, false, true, item_, [](const Json&) {});
}

// Runs on opening, after a learner's result and when a learner closes. The finished_ check keeps a
// learner that closes late from connecting the captures again once the editor has finished.
void IRACBrandEditor::remoteCapturer() {
    if (!item_ || finished_) return;
    item_->onCaptured.set(this, [this](const Json&, const std::vector<std::int64_t>& code) { capture(code); });
}

bool IRACBrandEditor::hasPower() const {
    for (const Json& b : *working_)
        if (irRecordName(b) == QLatin1String(kACPowerButton)) return true;
    return false;
}

// Two swings, four modes and four speeds make 32 combinations, as many as the bits of a 32-bit
// mask. The shift binds tighter than &, so with bit 5 the mask moves right five places and its
// lowest bit is the answer. A negative bit is ruled out first, because shifting by a negative
// count is undefined.
bool IRACBrandEditor::codeExists(bool swing, ACMode mode, ACFan fan) const {
    const int bit = irACCombinationBit(swing, mode, fan);
    return bit >= 0 && (irACCodeMask(*working_) >> bit & 1u);
}

Json IRACBrandEditor::saveBody() const { return irButtonsSaveBody(loaded_, *working_); }

// fans_ holds the buttons of the tab on show and is refilled by each rebuild(), so a pointer from
// here must not be kept across one. A mode or speed that isn't offered gives null.
QPushButton* IRACBrandEditor::fanButton(ACMode mode, ACFan fan) const {
    const auto it = fans_.find({int(mode), int(fan)});
    return it == fans_.end() ? nullptr : it->second;
}

// One press on the off button takes one capture; later codes are dropped until it is pressed
// again. The old off code is removed just before the new one is added, so a wait that gets no code
// leaves the old one in place.
void IRACBrandEditor::capture(const std::vector<std::int64_t>& code) {
    if (!waitingPower_ || finished_) return;
    irRemoveButtons(*working_, QString::fromLatin1(kACPowerButton), true);
    Json power = Json::object();
    power.emplace("name", kACPowerButton);
    power.emplace("frequency", kPlainIrFrequency);
    power.emplace("data", toStd(irCodeText(code)));
    working_->push_back(std::move(power));
    waitingPower_ = false;
    rebuild();
}

// Tab 0 is swing off and tab 1 swing on; other numbers are ignored. The learner and the delete
// question read the swing from tab_ as well.
void IRACBrandEditor::selectTab(int tab) {
    if (tab < 0 || tab > 1) return;
    tab_ = tab;
    rebuild();
}

void IRACBrandEditor::removeCombination(bool swing, ACMode mode, ACFan fan) {
    irRemoveButtons(*working_, acCombinationKey(swing, mode, fan));
}

// The swing is read now and carried into the callback by value, so the codes go to the combination
// the learner was opened for, even if the tab changes meanwhile.
void IRACBrandEditor::openLearner(ACMode mode, ACFan fan) {
    if (!item_) return;
    const bool swing = tab_ == 1;
    QPointer<IRACBrandEditor> self(this);
    auto* learner = openDialog<IRACBrandLearner>(this, swing, fan, mode, *item_, [self, swing, mode, fan](const Json& learned) {
        if (!self) return;
        self->remoteCapturer();
        // Removing the old codes before adding the learned ones keeps a degree from being listed
        // twice. An empty result leaves the combination with no codes.
        self->removeCombination(swing, mode, fan);
        for (const Json& b : learned) self->working_->push_back(b);
        self->rebuild();
    });
    // However the learner closes, the captures come back here.
    if (learner)
        connect(learner, &DialogOverlay::closed, this, [self] {
            if (self) self->remoteCapturer();
        });
}

// Asks nothing for a combination without codes. The answer may come after the editor is gone, so
// the callback tests the QPointer before it touches the list.
void IRACBrandEditor::askDelete(ACMode mode, ACFan fan) {
    const bool swing = tab_ == 1;
    if (!codeExists(swing, mode, fan)) return;
    QPointer<IRACBrandEditor> self(this);
    openDialog<ConfirmationDialog>(this, say(texts::irDeleteQuestion), [self, swing, mode, fan](bool ok) {
        if (!self || !ok) return;
        self->removeCombination(swing, mode, fan);
        self->rebuild();
    });
}

// One save runs at a time: saving_ and the disabled button hold off a second until the reply.
// loaded_ isn't changed, so a new try after a refusal compares with the same starting list.
void IRACBrandEditor::save() {
    if (saving_) return;
    const Json body = saveBody();
    qCDebug(lcUiItems).noquote() << "frame" << frameId_ << "buttons saved as" << QString::fromStdString(body.dump());
    saving_ = true;
    save_->setEnabled(false);
    QPointer<IRACBrandEditor> self(this);
    ir_brand_requests::setButtons(account_, frameId_, body, [self](bool taken) {
        // The editor may have been destroyed, or closed but not yet destroyed, before the reply
        // came; neither case has anything left to update.
        if (!self || !self->isOpen()) return;
        self->saving_ = false;
        self->save_->setEnabled(true);
        if (!taken) {
            self->account_.messages().display(QString(), say(texts::irNotSaved));
            return;
        }
        // saved_ is copied into the callback, which runs on closing and must not depend on this
        // object.
        self->closeThen([saved = self->saved_] {
            if (saved) saved();
        });
    });
}

// Draws the body from working_, tab_ and waitingPower_, so a change sets one of them and calls
// this. The pointers are cleared first because they lead to children of the body being replaced,
// and some, such as powerDelete_ and powerSpinner_, get a new widget in certain states only.
void IRACBrandEditor::rebuild() {
    power_ = powerDelete_ = nullptr;
    powerSpinner_ = nullptr;
    powerCheck_ = nullptr;
    tabs_[0] = tabs_[1] = nullptr;
    fans_.clear();
    const ThemeManager& t = theme();
    auto* next = new QWidget(content());
    next->setObjectName(QStringLiteral("irAcEditorBody"));
    irSwapBody(content(), body_, next);
    auto* col = page::column(body_, m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));

    // The off code.
    const bool power = hasPower();
    power_ = page::rowButton(t, body_, QStringLiteral("irAcPower"), m.gap);
    power_->setMinimumHeight(kAcEditorPowerHeight);
    auto* powerRow = static_cast<QHBoxLayout*>(power_->layout());
    // The delete sign is a button inside the wide one and takes its own clicks, so pressing it
    // doesn't start a wait for a code. Without an off code, spacing stands in for it to keep the
    // text near the middle.
    if (power) {
        powerDelete_ = page::barButton(lineIcon(LineIcon::trash, t.textColor, m.smallIcon), QString(),
                                       QStringLiteral("irAcPowerDelete"), power_);
        powerRow->addWidget(powerDelete_);
        connect(powerDelete_, &QPushButton::clicked, this, [this] {
            QPointer<IRACBrandEditor> self(this);
            openDialog<ConfirmationDialog>(this, say(texts::irDeleteButtonQuestion), [self](bool ok) {
                if (!self || !ok) return;
                irRemoveButtons(*self->working_, QString::fromLatin1(kACPowerButton), true);
                self->rebuild();
            });
        });
    } else {
        powerRow->addSpacing(m.smallIcon + 8);
    }
    powerRow->addStretch(1);
    auto* powerText = page::plainLabel(say(texts::irTurnOffRemote), power_, {.color = t.textColor});
    powerText->setAttribute(Qt::WA_TransparentForMouseEvents);
    powerRow->addWidget(powerText);
    powerRow->addStretch(1);
    // Waiting is tested before knowing: while a stored code is being replaced the row shows the
    // spinner, not the check, yet keeps the delete sign, as the old code is still in the list.
    if (waitingPower_) {
        auto* spin = new BusyIndicator(m.busyInline, t.busyColor, power_);
        spin->setObjectName(QStringLiteral("irAcPowerWaiting"));
        spin->setFixedSize(kAcEditorSpinner, kAcEditorSpinner);
        powerSpinner_ = spin;
        powerRow->addWidget(spin);
    } else if (power) {
        powerCheck_ = new QLabel(power_);
        powerCheck_->setObjectName(QStringLiteral("irAcPowerKnown"));
        powerCheck_->setPixmap(lineIcon(LineIcon::check, t.irCodeKnown, kAcEditorSpinner).pixmap(kAcEditorSpinner));
        powerCheck_->setAttribute(Qt::WA_TransparentForMouseEvents);
        powerRow->addWidget(powerCheck_);
    } else {
        powerRow->addSpacing(kAcEditorSpinner);
    }
    connect(power_, &QPushButton::clicked, this, [this] {
        waitingPower_ = true;
        rebuild();
    });
    col->addWidget(power_);

    // The swing tabs.
    auto* tabRow = new QHBoxLayout();
    tabRow->setSpacing(m.gap);
    auto* swap = new QLabel(body_);
    swap->setPixmap(iconPixmap(Icon::swap_vert, t.textColor, m.smallIcon + 6));
    tabRow->addWidget(swap);
    tabRow->addWidget(page::plainLabel(say(texts::irRotate), body_, {.color = t.textColor}));
    const Tr* names[2] = {&texts::irSwingOff, &texts::irSwingOn};
    for (int i = 0; i < 2; ++i) {
        tabs_[i] = new QPushButton(say(*names[i]), body_);
        tabs_[i]->setObjectName(i == 0 ? QStringLiteral("irAcSwingOff") : QStringLiteral("irAcSwingOn"));
        t.applyButton(tabs_[i], i == tab_ ? t.accentButtonStyle : t.simpleButtonStyle);
        tabs_[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        tabRow->addWidget(tabs_[i], 1);
        connect(tabs_[i], &QPushButton::clicked, this, [this, i] { selectTab(i); });
    }
    col->addLayout(tabRow);

    // The page of the tab: the four modes' cards.
    auto* scroll = new QScrollArea(body_);
    scroll->setObjectName(QStringLiteral("irAcModes"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    auto* cards = new QWidget();
    cards->setObjectName(QStringLiteral("irAcModeCards"));
    cards->setStyleSheet(QStringLiteral("#irAcModeCards{background:transparent;}"));
    auto* list = page::column(cards, m.gap, QMargins());
    const bool swing = tab_ == 1;
    // Worked out once for the page, since each of the sixteen speed buttons needs one bit of it.
    const std::uint32_t mask = irACCodeMask(*working_);
    for (ACMode mode : kIRACModes) {
        auto* card = new QFrame(cards);
        card->setObjectName(QStringLiteral("irAcModeCard"));
        // The selector limits the border to the card; a bare list of properties would also apply
        // to the labels inside.
        card->setStyleSheet(QStringLiteral("#irAcModeCard{background:%1;border:1px solid %2;border-radius:%3px;}")
                                .arg(ThemeManager::css(t.flowMenuColor), ThemeManager::css(t.dialogBorder))
                                .arg(m.cardRadius));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(m.gap, m.gap, m.gap, m.gap);
        row->setSpacing(m.tight);
        auto* icon = new QLabel(card);
        icon->setPixmap(iconPixmap(irModeIcon(mode), t.textColor, kAcEditorModeIcon));
        row->addWidget(icon);
        row->addWidget(page::plainLabel(acModeName(mode), card, {.color = t.textColor}));
        row->addStretch(1);
        auto* speeds = new QWidget(card);
        // Keeps the speeds in the order auto, one, two, three where the language runs right to
        // left.
        speeds->setLayoutDirection(Qt::LeftToRight);
        auto* speedRow = new QHBoxLayout(speeds);
        speedRow->setContentsMargins(0, 0, 0, 0);
        speedRow->setSpacing(m.tight);
        for (ACFan fan : kIRACFans) {
            // The same test as codeExists(), on the mask taken above: with bit 3, a mask of 8
            // counts as known and a mask of 4 doesn't.
            const int bit = irACCombinationBit(swing, mode, fan);
            const bool known = bit >= 0 && (mask >> bit & 1u);
            ButtonStyle s = t.simpleButtonStyle;
            s.foreground = known ? t.irCodeKnown : t.irCodeMissing;
            auto* b = new QPushButton(acFanName(fan), speeds);
            b->setObjectName(QStringLiteral("irAcFan"));
            b->setProperty("hasCode", known);
            t.applyButton(b, s);
            b->setMinimumWidth(kAcEditorFanWidth);
            speedRow->addWidget(b);
            fans_[{int(mode), int(fan)}] = b;
            connect(b, &QPushButton::clicked, this, [this, mode, fan] { openLearner(mode, fan); });
            SecondaryPress::attach(b, [this, mode, fan] { askDelete(mode, fan); });
        }
        row->addWidget(speeds);
        list->addWidget(card);
    }
    list->addStretch(1);
    scroll->setWidget(cards);
    col->addWidget(scroll, 1);
}

// ---- the learner ----

QSize IRACBrandLearner::dialogSize(QSize w) { return {std::min(w.width(), 300), std::min(w.height(), 800)}; }

// Takes the captures over at once, though capture() drops codes until Start is pressed. Learning
// mode isn't touched here: the editor switched it on and switches it off.
IRACBrandLearner::IRACBrandLearner(bool swing, ACFan fan, ACMode mode, UniversalRemote& item,
                                   std::function<void(const Json&)> done)
    : BaseDialogStructure({.title = say(texts::irLearnTitle), .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      swing_(swing), fan_(fan), mode_(mode), item_(&item), done_(std::move(done)) {
    setObjectName(QStringLiteral("irAcLearner"));
    save_ = irBarText(theme(), say(texts::irSave), "irAcLearnerSave", this);
    leftBar()->addWidget(save_);
    leftBar()->addSpacing(m.gap);
    connect(save_, &QPushButton::clicked, this, [this] {
        // Save works at any stage and hands over what was learned so far, even nothing. The list
        // is copied so that the callback doesn't need the dialog.
        const Json learned = learned_;
        closeThen([done = done_, learned] {
            if (done) done(learned);
        });
    });
    page::column(content(), 0, QMargins());
    item.onCaptured.set(this, [this](const Json&, const std::vector<std::int64_t>& code) { capture(code); });
    rebuild();
}

// Decides how many codes are taken: 16 to 32 makes 17 captures, while a mode without a set
// temperature ends where it starts, after one.
std::int64_t IRACBrandLearner::lastTemperature() const { return acModeHasTemperature(mode_) ? kACMaxTemp : kACMinTemp; }

// Stores a code under the current degree, then moves on. Codes that arrive before Start, after the
// last degree or while the error dialog is open are dropped.
void IRACBrandLearner::capture(const std::vector<std::int64_t>& code) {
    if (!started_ || paused_ || finished_) return;
    if (temp_ < kACMinTemp || temp_ > lastTemperature()) return;
    const QString text = irCodeText(code);
    // A text of exactly 512 characters still passes. For a longer one temp_ stays, so the next
    // code counts for the same degree once the error dialog is closed. If the dialog didn't open,
    // no closing would follow, so the pause is lifted at once.
    if (text.size() > kIRACLearnTextLimit) {
        paused_ = true;
        auto* error = openDialog<DetailsDialog>(this, say(texts::irReceiveError), say(texts::irLowerOneDegree));
        QPointer<IRACBrandLearner> self(this);
        if (error)
            connect(error, &DialogOverlay::closed, this, [self] {
                if (self) self->paused_ = false;
            });
        else
            paused_ = false;
        return;
    }
    Json b = Json::object();
    b.emplace("name", toStd(acButtonName({swing_, mode_, fan_, temp_})));
    b.emplace("frequency", kPlainIrFrequency);
    b.emplace("data", toStd(text));
    learned_.push_back(std::move(b));
    // A code at 31 moves temp_ to 32; the code at 32 sets finished_ and leaves temp_ there, so the
    // display stays within the range.
    if (temp_ >= lastTemperature()) finished_ = true;
    else temp_ += 1;
    rebuild();
}

void IRACBrandLearner::rebuild() {
    start_ = restart_ = nullptr;
    finishedLabel_ = nullptr;
    spinner_ = nullptr;
    const ThemeManager& t = theme();
    auto* next = new QWidget(content());
    next->setObjectName(QStringLiteral("irAcLearnerBody"));
    irSwapBody(content(), body_, next);
    auto* col = page::column(body_, m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    auto line = [&](const QString& text, const char* name) {
        auto* l = page::plainLabel(text, body_, {.color = t.textColor, .align = Qt::AlignCenter, .wrap = true});
        l->setObjectName(QString::fromLatin1(name));
        col->addWidget(l);
        return l;
    };
    modeLine_ = line(say(texts::irSetModeStart) + acModeName(mode_) + say(texts::irSetModeEnd), "irLearnMode");
    fanLine_ = line(say(texts::irSetFanStart) + acFanName(fan_) + say(texts::irSetFanEnd), "irLearnFan");
    QString what;
    if (!started_) what = say(texts::irBeforeStartStart) + QString::number(temp_) + say(texts::irBeforeStartEnd);
    else if (temp_ == kACMinTemp) what = say(texts::irTurnOnNow);
    else what = say(texts::irRaiseSlowly);
    instruction_ = line(what, "irLearnInstruction");
    ACLCDView::State s;
    s.fan = fan_;
    s.mode = mode_;
    s.temp = temp_;
    s.swing = swing_;
    display_ = new ACLCDView(s, body_);
    display_->setFixedSize(kAcLearnerDisplay, kAcLearnerDisplay);
    col->addStretch(1);
    col->addWidget(display_, 0, Qt::AlignHCenter);
    col->addStretch(1);
    // Before Start there is no spinner and no restart button, so their accessors give null.
    if (!started_) {
        start_ = page::primaryButton(t, say(texts::irStart), body_);
        start_->setObjectName(QStringLiteral("irLearnStart"));
        col->addWidget(start_);
        connect(start_, &QPushButton::clicked, this, [this] {
            started_ = true;
            rebuild();
        });
        return;
    }
    auto* row = new QHBoxLayout();
    row->setSpacing(m.gap);
    if (finished_) {
        finishedLabel_ = page::plainLabel(say(texts::irFinished), body_, {.color = t.textColor, .align = Qt::AlignCenter});
        finishedLabel_->setObjectName(QStringLiteral("irLearnFinished"));
        row->addWidget(finishedLabel_, 1);
    } else {
        auto* spin = new BusyIndicator(m.busyBlock, t.busyColor, body_);
        spin->setObjectName(QStringLiteral("irLearnWaiting"));
        spinner_ = spin;
        row->addStretch(1);
        row->addWidget(spin);
        row->addStretch(1);
    }
    restart_ = page::button(t, say(texts::irStartAgain), body_);
    restart_->setObjectName(QStringLiteral("irLearnRestart"));
    row->addWidget(restart_, 1);
    // Goes back to the stage before Start rather than straight to learning, so captures are
    // dropped until Start is pressed again.
    connect(restart_, &QPushButton::clicked, this, [this] {
        learned_ = Json::array();
        temp_ = kACMinTemp;
        started_ = finished_ = false;
        rebuild();
    });
    col->addLayout(row);
}

}  // namespace mahal
