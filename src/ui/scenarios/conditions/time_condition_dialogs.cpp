/*
 * Edits one time record through two dialogs that share it by pointer. The outer dialog shows the
 * two sections as buttons; pressing one opens the picker on the same record, and the picker's Done
 * calls back so the button texts are redrawn. In the picker, toggles and rollers write straight
 * into the record, except the offset, which waits in two members until Done. Both dialogs redraw
 * by building their widgets anew, so a change must be stored before rebuild() is called.
 */
#include "ui/scenarios/conditions/time_condition_dialogs.h"

#include "core/l10n/texts_common.h"
#include "core/l10n/texts_conditions.h"
#include "model/building.h"
#include "model/scenarios/conditions/time_condition.h"
#include "model/session.h"
#include "model/user.h"
#include "ui/dialogs/details_dialog.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/choice_roller.h"
#include "ui/images/line_icons.h"
#include "ui/widgets/number_wheel.h"
#include "ui/widgets/toggle_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace mahal {

namespace {
using l10n_short::say;
using theme_metrics::m;
namespace tc = texts::conditions;

constexpr int kLabelBox = 30;
constexpr int kColonPt = 30;
// In minutes. It bounds both the offset read on opening and the offset wheel, so the two agree.
constexpr int kMaxOffset = 120;
constexpr double kRollerTextScale = 1.2;

// The reference cast throws std::bad_cast for a record of another type; the pointer must not be
// null.
TimeCondition& timeRecord(const std::shared_ptr<SmartScenarioCondition>& r) {
    return dynamic_cast<TimeCondition&>(*r);
}

}  // namespace

// ---- the time dialog ----

QSize TimeConditionDialog::dialogSize(QSize window) {
    return {capped(window.width(), 0.9, 500), capped(window.height(), 0.9, 200)};
}

// The record parameter is moved into the base class first, so the range flag is read through
// this->record(); the parameter is empty by then. The flag must be set before rebuild(), which
// uses it for the switch and the second button.
TimeConditionDialog::TimeConditionDialog(ShellContext& ctx, std::shared_ptr<SmartScenarioCondition> record,
                                         OnSave onSave, Building& building, bool trigger)
    : ConditionDialog(ctx, {.title = say(tc::timeTitle), .portraitSize = dialogSize, .landscapeSize = dialogSize},
                      std::move(record), std::move(onSave), building, trigger),
      // A condition is always a range; a trigger keeps its flag.
      range_(!trigger || timeRecord(this->record()).range) {
    setObjectName(QStringLiteral("timeConditionDialog"));
    addDoneButton();
    rebuild();
}

void TimeConditionDialog::confirm() {
    // Goes in before save(): a condition's switch is disabled, so nothing earlier here has written
    // its flag.
    timeRecord(record()).range = range_;
    save();
}

void TimeConditionDialog::rebuild() {
    const ThemeManager& t = theme();
    const TimeCondition& r = timeRecord(record());
    auto* col = freshBody(QMargins(m.gap, m.gap, m.gap, m.gap));
    auto* row = new QHBoxLayout;
    col->addLayout(row, 1);
    auto sectionButton = [&](int section) {
        auto* b = new QPushButton(r.sectionString(section), body());
        b->setObjectName(QStringLiteral("section%1").arg(section));
        t.applyButton(b, t.simpleButtonStyle);
        b->setMinimumHeight(m.fieldHeight);
        connect(b, &QPushButton::clicked, this, [this, section] {
            // The picker holds the callback below, so it is guarded: if this dialog is gone when
            // it runs, the redraw is skipped.
            QPointer<TimeConditionDialog> self(this);
            Building* home = building();
            if (!home) return;
            openDialog<TimeConditionPickerDialog>(
                this, context(), record(), *home, section,
                [self] {
                    if (self) self->rebuild();
                },
                trigger());
        });
        return b;
    };
    // From.
    auto* first = new QVBoxLayout;
    first->addStretch(1);
    auto* fromLabel = page::plainLabel(say(tc::from), body(), {.color = t.textColor, .align = Qt::AlignCenter});
    fromLabel->setFixedHeight(kLabelBox);
    first->addWidget(fromLabel);
    first->addSpacing(m.blockGap);
    section1_ = sectionButton(1);
    auto* pad1 = new QHBoxLayout;
    pad1->setContentsMargins(m.gap, 0, m.gap, 0);
    pad1->addWidget(section1_);
    first->addLayout(pad1);
    first->addStretch(1);
    row->addLayout(first, 1);
    // To, with the range switch.
    auto* second = new QVBoxLayout;
    second->addStretch(1);
    auto* head = new QHBoxLayout;
    head->addStretch(1);
    switch_ = new ToggleSwitch(QStringLiteral("rangeSwitch"), body());
    switch_->setChecked(range_);
    switch_->setEnabled(trigger());
    connect(switch_, &QAbstractButton::clicked, this, [this](bool on) {
        range_ = on;
        timeRecord(record()).range = on;
        rebuild();
    });
    head->addWidget(switch_);
    head->addWidget(page::plainLabel(say(tc::to), body(), {.color = t.textColor}));
    head->addStretch(1);
    second->addLayout(head);
    second->addSpacing(m.gap);
    section2_ = sectionButton(2);
    section2_->setEnabled(range_);
    auto* pad2 = new QHBoxLayout;
    pad2->setContentsMargins(m.gap, 0, m.gap, 0);
    pad2->addWidget(section2_);
    second->addLayout(pad2);
    second->addStretch(1);
    row->addLayout(second, 1);
}

// ---- the section picker ----

QSize TimeConditionPickerDialog::dialogSize(QSize window) {
    return {capped(window.width(), 0.9, 500), capped(window.height(), 0.9, 400)};
}

// A section other than 2 is treated as 1. holder_ and section_ must be set before the body calls
// minutes(), which reads both.
TimeConditionPickerDialog::TimeConditionPickerDialog(ShellContext& ctx, std::shared_ptr<SmartScenarioCondition> record,
                                                     Building& building, int section, std::function<void()> onChanged,
                                                     bool)
    : BaseDialogStructure({.title = say(tc::pickTimeTitle), .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      holder_(std::move(record)), ctx_(ctx), buildingId_(building.id), given_(&building),
      section_(section == 2 ? 2 : 1), onChanged_(std::move(onChanged)) {
    setObjectName(QStringLiteral("timePickerDialog"));
    const std::int64_t mins = minutes();
    // Splits the signed minutes into a direction and a size: -45 gives kind 2 and 45, 0 gives kind
    // 0, and 200 gives kind 1 and 120 because of the cap.
    offsetKind_ = mins == 0 ? 0 : mins > 0 ? 1 : 2;
    offsetMinutes_ = int(std::min<std::int64_t>(std::llabs(mins), kMaxOffset));
    const ThemeManager& t = theme();
    done_ = page::barButton(lineIcon(LineIcon::check, t.textColor, 24), say(texts::doneTip),
                            QStringLiteral("pickerDone"), this);
    leftBar()->addWidget(done_, 0, Qt::AlignVCenter);
    connect(done_, &QPushButton::clicked, this, [this] { done(); });
    rebuild();
}

TimeCondition& TimeConditionPickerDialog::record() const { return timeRecord(holder_); }
// This and the next two return references into the shared record, picked by section_, so an
// assignment such as minutes() = 0 changes the record at once.
std::int64_t& TimeConditionPickerDialog::minutes() const { return section_ == 2 ? record().min2 : record().min1; }
std::int64_t& TimeConditionPickerDialog::kind() const { return section_ == 2 ? record().type2 : record().type1; }
std::int64_t& TimeConditionPickerDialog::special() const { return section_ == 2 ? record().sp2 : record().sp1; }

// Button 0 is the clock, button 1 the special times. Leaving a special time also resets the
// minutes, because the same field holds minutes of the day under one kind and a signed offset
// under the other.
void TimeConditionPickerDialog::pressKind(int button) {
    User* user = userOf(ctx_.engine.session);
    // With a user in the session the building is found by id, and one not found counts as having
    // no location; the pointer from construction serves only when there is no user.
    Building* home = user ? user->findBuilding(buildingId_) : given_;
    const bool located = home && home->locationValid;
    if (!located) {
        if (button == 1) openDialog<DetailsDialog>(this, say(tc::warning), say(tc::needLocation));
        // A special time's offset is no time of day: it becomes midnight,
        // as with a known location.
        if (kind() != TimeCondition::kClockTime) minutes() = 0;
        kind() = TimeCondition::kClockTime;
    } else if (button == 0) {
        kind() = TimeCondition::kClockTime;
        minutes() = 0;
    } else {
        kind() = TimeCondition::kSpecialTime;
    }
    rebuild();
}

void TimeConditionPickerDialog::done() {
    // Clock minutes were already written by the wheels. For a special time, kind 2 with 45 becomes
    // -45, the reverse of the split on opening.
    if (kind() != TimeCondition::kClockTime)
        minutes() = offsetKind_ == 0 ? 0 : offsetKind_ == 1 ? offsetMinutes_ : -offsetMinutes_;
    // A copy, so the callback does not depend on this dialog's members while it closes.
    auto changed = onChanged_;
    closeThen([changed] {
        if (changed) changed();
    });
}

void TimeConditionPickerDialog::rebuild() {
    const ThemeManager& t = theme();
    // Cleared first because just one kind's rollers are built; the accessors then give null for
    // the others, not a pointer into the old body.
    minute_ = hour_ = offset_ = nullptr;
    words_ = names_ = nullptr;
    if (!content()->layout()) page::column(content(), 0, QMargins());
    if (body_) {
        // The call may come from a signal of a widget inside the old body, so deletion waits until
        // the handler has returned. Hiding and removing the body keeps it from showing beside the
        // new one meanwhile.
        body_->hide();
        content()->layout()->removeWidget(body_);
        body_->deleteLater();
    }
    body_ = new QWidget(content());
    content()->layout()->addWidget(body_);
    auto* col = page::column(body_, m.gap, QMargins(0, m.gap, 0, m.gap));
    const std::int64_t k = kind();
    auto* toggleRow = new QHBoxLayout;
    toggleRow->setContentsMargins(m.gap, 0, m.gap, 0);
    toggleRow->setSpacing(m.gap * 2);
    toggles_ = toggleButtons(body_, {say(tc::clock), say(tc::specialTimes)},
                             {k == TimeCondition::kClockTime, k == TimeCondition::kSpecialTime}, m.buttonRadius,
                             [this](int i) { pressKind(i); });
    for (auto* b : toggles_) toggleRow->addWidget(b);
    col->addLayout(toggleRow);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    if (k == TimeCondition::kClockTime) {
        const std::int64_t mins = minutes();
        minute_ = new NumberWheel(0, 59, 1, t, body_);
        minute_->setObjectName(QStringLiteral("minuteWheel"));
        // In C++ % keeps the sign, so the remainder is brought into 0 to 59: -15 gives 45. A plain
        // 450 gives 30, with 7 on the hour wheel.
        minute_->setValue(int(((mins % 60) + 60) % 60));
        hour_ = new NumberWheel(0, 23, 1, t, body_);
        hour_->setObjectName(QStringLiteral("hourWheel"));
        hour_->setValue(int(mins / 60));
        // Each wheel replaces its own part and keeps the other: from 450 (07:30), minute 45 gives
        // 420 + 45 = 465, and hour 9 gives 540 + 30 = 570.
        connect(minute_, &NumberWheel::valueChanged, this, [this](int v) { minutes() = (minutes() / 60) * 60 + v; });
        connect(hour_, &NumberWheel::valueChanged, this, [this](int h) { minutes() = h * 60 + minutes() % 60; });
        // A clock reads the hour, then the minute, left to right, in every
        // language.
        auto* clock = new QWidget(body_);
        clock->setLayoutDirection(Qt::LeftToRight);
        auto* clockRow = new QHBoxLayout(clock);
        clockRow->setContentsMargins(0, 0, 0, 0);
        hour_->setParent(clock);
        minute_->setParent(clock);
        clockRow->addWidget(hour_);
        clockRow->addWidget(page::plainLabel(QStringLiteral(" : "), clock, {.points = kColonPt, .color = t.textColor}));
        clockRow->addWidget(minute_);
        row->addWidget(clock);
    } else if (k == TimeCondition::kSpecialTime) {
        const Language names = record().namesLanguage;
        if (offsetKind_ != 0) {
            offset_ = new NumberWheel(0, kMaxOffset, 1, t, body_);
            offset_->setObjectName(QStringLiteral("offsetWheel"));
            offset_->setValue(offsetMinutes_);
            // Kept in a member, so the size survives the rebuild that a new offset word causes,
            // even when kind 0 removes the wheel.
            connect(offset_, &NumberWheel::valueChanged, this, [this](int v) { offsetMinutes_ = v; });
            row->addWidget(offset_);
            row->addWidget(page::plainLabel(u' ' + say(tc::minute) + u' ', body_, {.color = t.textColor}));
        }
        // The order must match offsetKind_: 0 at, 1 after, 2 before. Words and names follow the
        // language held in the record.
        words_ = new ChoiceRoller({pick(tc::offsetAt, names), pick(tc::offsetAfter, names), pick(tc::offsetBefore, names)},
                                  offsetKind_, t, body_);
        words_->setObjectName(QStringLiteral("offsetWordRoller"));
        connect(words_, &ChoiceRoller::currentChanged, this, [this](int i) {
            offsetKind_ = i;
            rebuild();
        });
        QStringList list;
        for (const Tr& n : tc::specialTimeNames) list << pick(n, names);
        const std::int64_t sp = special();
        names_ = new ChoiceRoller(list, sp >= 0 && sp < list.size() ? int(sp) : 0, t, body_);
        names_->setObjectName(QStringLiteral("specialTimeRoller"));
        connect(names_, &ChoiceRoller::currentChanged, this, [this](int i) { special() = i; });
        for (ChoiceRoller* r : {words_, names_}) {
            QFont f = r->font();
            f.setPointSizeF(f.pointSizeF() * kRollerTextScale);
            r->setFont(f);
        }
        row->addWidget(words_, 1);
        row->addWidget(names_, 2);
    }
    row->addStretch(1);
    col->addLayout(row, 1);
}

}  // namespace mahal
