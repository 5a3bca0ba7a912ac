/*
 * Edits one schedule of a lighting item through a chain of dialogs that share the same Schedule
 * object. A step first asks for the output and link states, then for the time; after the first
 * time dialog the user either saves or goes through both dialogs again for step two. Each dialog
 * closes before the next one opens on the same owner, handing on the item, the schedule and the
 * done callback. State choices are written to the schedule at once, while days and time wait in
 * the dialog until fillSchedule(). The callback gets a copy of the schedule on saving, and
 * cancelling never calls it.
 */
#include "ui/items/lighting/swl/schedule_dialogs.h"

#include "core/l10n/localization.h"
#include "core/l10n/texts_lights.h"
#include "core/l10n/texts_model.h"
#include "model/items/lighting/swl/swl.h"
#include "ui/dialogs/two_buttons_dialog.h"
#include "ui/images/images_list.h"
#include "ui/items/item_dialog.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/choice_roller.h"
#include "ui/images/line_icons.h"
#include "ui/widgets/number_wheel.h"
#include "ui/widgets/picture_box.h"
#include "ui/widgets/week_view.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace mahal {

namespace {

using theme_metrics::m;

using l10n_short::fa;
using l10n_short::say;

// A null item gives an empty name, so a title can still be built. The dialog constructors pass the
// item on by copy, not by move, because the title argument reads it in the same call and the order
// of evaluating arguments is not fixed.
QString itemName(const std::shared_ptr<Swl>& item) { return item ? item->name() : QString(); }

// A rounded card of the theme's simple button colour.
QWidget* card(QWidget* parent, const ThemeManager& t) {
    auto* c = new QWidget(parent);
    c->setObjectName(QStringLiteral("scheduleCard"));
    c->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the background and radius on the card itself; a bare rule would also
    // reach the labels and buttons inside it.
    c->setStyleSheet(QStringLiteral("#scheduleCard{background:%1;border-radius:%2px;}")
                         .arg(ThemeManager::css(t.simpleButtonStyle.background))
                         .arg(m.cardRadius));
    return c;
}

// Each arg() fills the lowest placeholder still left, so the calls must stay in the order %1 to
// %7. The checked rule changes colours only, so a button keeps its size when it is switched.
QString positionStyle(const ThemeManager& t) {
    return QStringLiteral("QPushButton{border:1px solid %1;border-radius:%2px;padding:%3px %4px;color:%5;"
                          "background:transparent;}QPushButton:checked{background:%6;color:%7;}")
        .arg(ThemeManager::css(t.textColor36))
        .arg(m.buttonRadius)
        .arg(m.buttonPaddingY)
        .arg(m.buttonPaddingX)
        .arg(ThemeManager::css(t.textColor))
        .arg(ThemeManager::css(t.accent))
        .arg(ThemeManager::css(t.primaryText));
}

}  // namespace

QString toString(ScheduleStep step) {
    return step == ScheduleStep::One ? QStringLiteral("ScheduleStep.One") : QStringLiteral("ScheduleStep.Two");
}

// ----- the shared frame

QSize ScheduleStepDialog::dialogSize(QSize window) {
    // Adding 0.5 before the cast rounds to the nearest pixel instead of cutting off: a window 1281
    // wide gives 1152.9, then 1153.4, and so 1153.
    return {int(window.width() * 0.9 + 0.5), int(window.height() * 0.95 + 0.5)};
}

// Builds what both kinds of step share: the cancel and next buttons in the bars and an empty body
// layout. The derived constructors fill body(), and next reaches them through the virtual
// onNext().
ScheduleStepDialog::ScheduleStepDialog(const QString& title, std::shared_ptr<Swl> item,
                                       std::shared_ptr<Schedule> schedule, ScheduleStep step, ScheduleDone done)
    : BaseDialogStructure(
          {.title = title, .closeButton = false, .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      item_(std::move(item)), schedule_(std::move(schedule)), step_(step), done_(std::move(done)) {
    const ThemeManager& t = theme();
    cancel_ = new QPushButton(surface());
    cancel_->setObjectName(QStringLiteral("scheduleCancel"));
    cancel_->setIcon(lineIcon(LineIcon::close, t.textColor, m.iconButton));
    next_ = new QPushButton(surface());
    next_->setObjectName(QStringLiteral("scheduleNext"));
    // The forward arrow points the way the text runs.
    QIcon arrow = lineIcon(LineIcon::arrowBack, t.textColor, m.iconButton);
    // The back arrow already points forward for right-to-left text, so it is flipped horizontally
    // only for left-to-right. The direction is read once, here.
    if (layoutDirection() == Qt::LeftToRight) {
        QPixmap pm = arrow.pixmap(m.iconButton, m.iconButton);
        arrow = QIcon(pm.transformed(QTransform().scale(-1, 1)));
    }
    next_->setIcon(arrow);
    // Qt puts a button's icon on the leading side of its text. Giving the button the opposite
    // direction to the dialog moves the arrow behind the caption, where the text ends.
    next_->setLayoutDirection(layoutDirection() == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft);
    for (QPushButton* b : {cancel_, next_}) {
        b->setFlat(true);
        b->setIconSize(QSize(m.iconButton, m.iconButton));
        b->setMinimumHeight(m.dialogCloseBox);
        b->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;color:%1;}")
                             .arg(ThemeManager::css(t.textColor)));
    }
    rightBar()->addWidget(cancel_, 0, Qt::AlignVCenter);
    leftBar()->addWidget(next_, 0, Qt::AlignVCenter);
    // The empty continuation means nothing opens afterwards and done_ is not called.
    connect(cancel_, &QPushButton::clicked, this, [this] { closeThen({}); });
    connect(next_, &QPushButton::clicked, this, [this] { onNext(); });
    body_ = new QBoxLayout(QBoxLayout::LeftToRight, content());
    body_->setContentsMargins(m.gap, 0, m.gap, m.gap);
    body_->setSpacing(m.gap);
}

// Swaps the layout when the dialog turns between landscape and portrait: captions beside the icons
// and the body in a row when wide, icons alone and the body stacked otherwise. A square dialog
// counts as portrait.
void ScheduleStepDialog::resizeEvent(QResizeEvent* e) {
    BaseDialogStructure::resizeEvent(e);
    const bool wide = width() > height();
    // Comparing the flag alone is not enough: on a first wide layout it may already match while
    // the buttons still have no captions. The text test lets that case through.
    if (wide == landscape_ && cancel_->text().isEmpty() == !wide) return;
    landscape_ = wide;
    cancel_->setText(wide ? fa(texts::scheduleCancel) : QString());
    next_->setText(wide ? fa(texts::scheduleNext) : QString());
    body_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    orientationChanged(wide);
}

// ----- what the output does

ScheduleStateDialog::ScheduleStateDialog(std::shared_ptr<Swl> item, std::shared_ptr<Schedule> schedule,
                                         ScheduleStep step, ScheduleDone done)
    : ScheduleStepDialog(fa(step == ScheduleStep::One ? texts::stateTitleOne : texts::stateTitleTwo) + itemName(item),
                         item, std::move(schedule), step, std::move(done)) {
    setObjectName(QStringLiteral("scheduleStateDialog"));
    const ThemeManager& t = theme();
    lamp_ = new PictureBox(ImagesList::LampOff, content());
    lamp_->setObjectName(QStringLiteral("scheduleLamp"));
    body()->addWidget(lamp_, 1);

    auto* cards = new QWidget(content());
    auto* col = page::column(cards, m.gap, QMargins(0, 0, 0, 0));
    col->addStretch(1);
    // The first index is the card, the second the value stored when that button is chosen: 0 for
    // off or cut, 1 for on or connected. Reordering a pair would reverse its meaning.
    const Tr positionTexts[3][2] = {{texts::stateOff, texts::stateOn},
                                    {texts::linkCut, texts::linkConnected},
                                    {texts::linkCut, texts::linkConnected}};
    for (int c = 0; c < 3; ++c) {
        QWidget* box = card(cards, t);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(m.gap, m.cardPadding, m.gap, m.cardPadding);
        labels_[c] = page::plainLabel({}, box, {.points = m.titlePt, .color = t.textColor});
        row->addWidget(labels_[c], 1);
        // One group per card, so choosing a position in one card leaves the other two alone.
        auto* group = new QButtonGroup(box);
        group->setExclusive(true);
        for (int v = 0; v < 2; ++v) {
            auto* b = new QPushButton(fa(positionTexts[c][v]), box);
            b->setObjectName(QStringLiteral("position%1_%2").arg(c).arg(v));
            b->setCheckable(true);
            b->setStyleSheet(positionStyle(t));
            group->addButton(b, v);
            row->addWidget(b);
            positions_[c][v] = b;
            // The clicked signal comes from the user's press and not from setChecked(), so
            // redraw() can set the buttons without coming back here. Card 0 writes st, card 1 sen
            // and card 2 key.
            connect(b, &QPushButton::clicked, this, [this, c, v] {
                ScheduleProgram& p = point();
                (c == 0 ? p.st : c == 1 ? p.sen : p.key) = v;
                redraw();
            });
        }
        col->addWidget(box);
    }
    col->addStretch(1);
    body()->addWidget(cards, 1);
    // Called directly because the base constructor cannot reach this override; until now the card
    // labels are empty.
    orientationChanged(true);
    redraw();
}

// Ends in redraw(), so the labels, the position buttons and the lamp must all exist before the
// first call.
void ScheduleStateDialog::orientationChanged(bool wide) {
    labels_[0]->setText(fa(texts::outputState));
    labels_[1]->setText(fa(wide ? texts::sensorLinkLong : texts::sensorLinkShort));
    labels_[2]->setText(fa(wide ? texts::keyLinkLong : texts::keyLinkShort));
    redraw();
}

void ScheduleStateDialog::redraw() {
    const ScheduleProgram& p = point();
    const std::int64_t values[3] = {p.st, p.sen, p.key};
    // An exclusive group refuses to uncheck its checked button. Going from 0 to 1, the first call
    // therefore does nothing, and checking button 1 is what releases button 0. A value other than
    // 0 or 1 checks neither button in a fresh dialog.
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 2; ++v) positions_[c][v]->setChecked(values[c] == v);
    lamp_->setImage(p.st == 1 ? ImagesList::LampOn : ImagesList::LampOff);
}

// The choices are already in the schedule, so there is nothing to store here. Everything the next
// dialog needs is copied into locals first, because the continuation belongs to the closing of
// this dialog and must not use its members. If the owner has gone by then, the chain simply ends.
void ScheduleStateDialog::onNext() {
    QPointer<QWidget> owner(this->owner());
    auto item = item_;
    auto schedule = schedule_;
    auto step = step_;
    auto done = done_;
    closeThen([owner, item, schedule, step, done] {
        if (owner) openDialog<ScheduleTimeDialog>(owner, item, schedule, step, done);
    });
}

// ----- when

ScheduleTimeDialog::ScheduleTimeDialog(std::shared_ptr<Swl> item, std::shared_ptr<Schedule> schedule,
                                       ScheduleStep step, ScheduleDone done)
    : ScheduleStepDialog(fa(step == ScheduleStep::One ? texts::timeTitleOne : texts::timeTitleTwo) + itemName(item),
                         item, std::move(schedule), step, std::move(done)) {
    setObjectName(QStringLiteral("scheduleTimeDialog"));
    const ThemeManager& t = theme();
    const ScheduleProgram& p = point();
    days_ = int(schedule_->days);
    // Type 0 is a clock time with minutes counted from midnight: 450 becomes hour 7, minute 30.
    // Any other type is the event roller's index plus one, so type 2 selects index 1, sunrise, and
    // minutes is the distance from that event. fillSchedule() does the reverse.
    if (p.type != 0) {
        mode_ = 1;
        signValue_ = int(p.sign);
        eventValue_ = int(p.type) - 1;
        minutesValue_ = int(p.minutes);
    } else {
        hourValue_ = int(p.minutes / 60);
        minuteValue_ = int(p.minutes % 60);
    }

    // The days: changeable in the first step only; one view per orientation.
    auto onDays = [this](int mask) {
        // A change in either view goes to both, so turning the window shows the same days in the
        // other one.
        days_ = mask;
        upright_->setMask(mask);
        lying_->setMask(mask);
    };
    const bool editable = step_ == ScheduleStep::One;
    upright_ = new WeekView(Qt::Vertical, editable, days_, t, onDays, content());
    lying_ = new WeekView(Qt::Horizontal, editable, days_, t, onDays, content());
    body()->addWidget(upright_, 1);
    body()->addWidget(lying_, 1);

    auto* timeBox = new QWidget(content());
    auto* timeCol = page::column(timeBox, m.rowGap, QMargins(0, 0, 0, 0));
    pager_ = new QStackedWidget(timeBox);
    pager_->setObjectName(QStringLiteral("timePager"));
    const page::TextStyle heading{.points = m.subtitlePt, .bold = true, .color = t.textColor, .align = Qt::AlignCenter};
    const page::TextStyle desc{.points = m.titlePt, .color = t.captionColor, .align = Qt::AlignCenter};
    const page::TextStyle plain{.points = m.titlePt, .color = t.textColor, .align = Qt::AlignCenter};
    for (int i = 0; i < 2; ++i) {
        auto* pageBox = new QWidget(pager_);
        auto* col = page::column(pageBox, m.rowGap, QMargins(0, 0, 0, 0));
        col->addWidget(page::plainLabel(fa(i == 0 ? texts::clockTimeHeading : texts::specialTimeHeading), pageBox, heading));
        descriptions_[i] = page::plainLabel({}, pageBox, desc);
        descriptions_[i]->setObjectName(QStringLiteral("timeDescription"));
        // Reserves one line of text, so the rows below do not move when an empty description is
        // filled.
        descriptions_[i]->setMinimumHeight(QFontMetrics(descriptions_[i]->font()).height());
        col->addWidget(descriptions_[i]);
        auto* rowBox = new QWidget(pageBox);
        auto* row = new QHBoxLayout(rowBox);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(m.gap);
        row->addStretch(1);
        if (i == 0) {
            // The time reads hour then minute, left to right, in every language.
            rowBox->setLayoutDirection(Qt::LeftToRight);
            hour_ = new NumberWheel(0, 23, 1, t, rowBox);
            hour_->setObjectName(QStringLiteral("hourWheel"));
            // The wheels get their starting values before their signals are connected. changed()
            // uses the minutes label, the minutes wheel and both descriptions, and some of these
            // are not created until the second pass of this loop.
            hour_->setValue(hourValue_);
            minute_ = new NumberWheel(0, 59, 1, t, rowBox);
            minute_->setObjectName(QStringLiteral("minuteWheel"));
            minute_->setValue(minuteValue_);
            row->addWidget(hour_);
            row->addWidget(page::plainLabel(QStringLiteral(":"), rowBox, plain));
            row->addWidget(minute_);
            connect(hour_, &NumberWheel::valueChanged, this, [this](int v) {
                hourValue_ = v;
                changed();
            });
            connect(minute_, &NumberWheel::valueChanged, this, [this](int v) {
                minuteValue_ = v;
                changed();
            });
        } else {
            // The order is part of the stored format: the index plus one becomes the program's
            // type. It must also match the events array in changed().
            event_ = new ChoiceRoller({fa(texts::eventDawnPrayer), fa(texts::eventSunrise), fa(texts::eventNoonPrayer),
                                       fa(texts::eventSunset), fa(texts::eventEveningPrayer)},
                                      eventValue_, t, rowBox);
            event_->setObjectName(QStringLiteral("eventRoller"));
            // The index is stored as sign: 0 at, 1 before, 2 after. The signs array in changed()
            // follows the same order.
            sign_ = new ChoiceRoller({fa(texts::signAt), fa(texts::signBefore), fa(texts::signAfter)}, signValue_, t,
                                     rowBox);
            sign_->setObjectName(QStringLiteral("signRoller"));
            minutesLabel_ = page::plainLabel(fa(texts::minutesLabel), rowBox, plain);
            // The wheel starts at 1 because no distance at all is expressed by the sign "at",
            // which hides the wheel and its label.
            minutes_ = new NumberWheel(1, 120, 1, t, rowBox);
            minutes_->setObjectName(QStringLiteral("minutesWheel"));
            minutes_->setValue(minutesValue_);
            row->addWidget(event_);
            row->addWidget(sign_);
            row->addWidget(minutesLabel_);
            row->addWidget(minutes_);
            connect(event_, &ChoiceRoller::currentChanged, this, [this](int v) {
                eventValue_ = v;
                changed();
            });
            connect(sign_, &ChoiceRoller::currentChanged, this, [this](int v) {
                signValue_ = v;
                changed();
            });
            connect(minutes_, &NumberWheel::valueChanged, this, [this](int v) {
                minutesValue_ = v;
                changed();
            });
            minutesLabel_->setVisible(signValue_ != 0);
            minutes_->setVisible(signValue_ != 0);
        }
        row->addStretch(1);
        col->addWidget(rowBox, 1);
        pager_->addWidget(pageBox);
    }
    timeCol->addWidget(pager_, 1);
    indicator_ = new PageIndicator(2, timeBox);
    timeCol->addWidget(indicator_, 0, Qt::AlignHCenter);
    connect(indicator_, &PageIndicator::pageChosen, this, &ScheduleTimeDialog::showPage);
    // Only one week view is visible at a time and a hidden widget takes no space, so the days and
    // the time share the body 1 to 9.
    body()->addWidget(timeBox, 9);
    // Hides one of the two week views from the start, without waiting for a resize to report a
    // change of orientation.
    orientationChanged(true);
}

void ScheduleTimeDialog::orientationChanged(bool wide) {
    upright_->setVisible(wide);
    lying_->setVisible(!wide);
}

// Keeps the pager, the indicator and mode_ in step. mode_ is more than the visible page: it
// decides whether fillSchedule() stores a clock time (0) or an event (1), so pages should be
// changed through here.
void ScheduleTimeDialog::showPage(int index) {
    if (index < 0 || index > 1) return;
    pager_->setCurrentIndex(index);
    indicator_->setCurrent(index);
    mode_ = index;
    changed();
}

// Runs after each change of a wheel, roller or page, and rebuilds the description from the
// dialog's own values without touching the schedule.
void ScheduleTimeDialog::changed() {
    minutesLabel_->setVisible(signValue_ != 0);
    minutes_->setVisible(signValue_ != 0);
    QString text;
    if (mode_ == 0) {
        text = QString::number(hourValue_) + u':' + QString::number(minuteValue_);
    } else {
        // The sentence is joined in the order distance, sign, event. With sign 1, 20 minutes and
        // event 1 it is "20", the minutes text, the "before" text and then sunrise; with sign 0
        // the distance is left out.
        if (signValue_ != 0) text += QString::number(minutesValue_) + fa(texts::descMinutes);
        const Tr signs[] = {texts::descAt, texts::descBefore, texts::descAfter};
        const Tr events[] = {texts::descDawn, texts::descSunrise, texts::descNoon, texts::descSunset,
                             texts::descEvening};
        // The values may come from a stored schedule, so they are limited to the arrays: a sign of
        // 5 reads as 2 instead of reaching past the end.
        text += fa(signs[qBound(0, signValue_, 2)]);
        text += fa(events[qBound(0, eventValue_, 4)]);
    }
    description_ = text;
    for (QLabel* l : descriptions_) l->setText(description_);
}

// Moves the dialog's values into the schedule; until this call, cancelling leaves the stored days
// and time as they were. A clock time of 7:30 is stored as type 0 with 450 minutes, and the wheels
// keep it between 0 and 1439. Event index 1 is stored as type 2.
void ScheduleTimeDialog::fillSchedule() {
    ScheduleProgram& p = point();
    if (mode_ == 1) {
        p.type = eventValue_ + 1;
        p.minutes = minutesValue_;
        p.sign = signValue_;
    } else {
        p.type = 0;
        p.minutes = hourValue_ * 60 + minuteValue_;
    }
    // The days belong to the whole schedule, and the second step only displays them.
    if (step_ == ScheduleStep::One) schedule_->days = days_;
}

// The second step finishes the schedule straight away; the first has to ask whether to save it or
// to add a second step.
void ScheduleTimeDialog::onNext() {
    if (step_ == ScheduleStep::Two) {
        fillSchedule();
        auto done = done_;
        // Copied by value, so the callback, which runs after the closing, does not depend on this
        // dialog or on the shared object.
        const Schedule finished = *schedule_;
        closeThen([done, finished] {
            if (done) done(finished);
        });
        return;
    }
    // The answer arrives later, when this dialog may already be gone; the guarded pointer then
    // turns the answer into nothing.
    QPointer<ScheduleTimeDialog> self(this);
    openDialog<TwoButtonsDialog>(this, fa(texts::saveOrContinue), fa(texts::saveStep), say(texts::continueStep),
                                 [self](TwoButtons answer) {
                                     if (!self) return;
                                     // Button1 saves with the first step alone; any other answer
                                     // goes on to the second.
                                     if (answer == TwoButtons::Button1) {
                                         self->fillSchedule();
                                         auto done = self->done_;
                                         const Schedule finished = *self->schedule_;
                                         if (done) done(finished);
                                         self->closeThen({});
                                         return;
                                     }
                                     // Records in the schedule that a second step follows, before
                                     // the dialogs for that step receive it.
                                     self->schedule_->hasNext = true;
                                     self->fillSchedule();
                                     // As in the state dialog, the values are taken out before
                                     // closing, so the continuation does not need self. It opens
                                     // the state dialog for step two on the same schedule object,
                                     // which already carries the first step's values and the days.
                                     QPointer<QWidget> owner(self->owner());
                                     auto item = self->item_;
                                     auto schedule = self->schedule_;
                                     auto done = self->done_;
                                     self->closeThen([owner, item, schedule, done] {
                                         if (owner)
                                             openDialog<ScheduleStateDialog>(owner, item, schedule, ScheduleStep::Two,
                                                                             done);
                                     });
                                 });
}

}  // namespace mahal
