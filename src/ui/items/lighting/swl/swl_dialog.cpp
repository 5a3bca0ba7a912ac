/*
 * Builds the control dialog for one on/off light or for a group. openSwlDialog and
 * openSwlGroupDialog reduce both cases to a master and a list of outputs, and openFor wires the
 * face, the link pages and the programs page to them. What is shown is read from the master, while
 * commands go through sendToEach to the outputs. The refresh given to watch draws the face, the
 * link pages and the program list again from the models, so handlers do not update widgets
 * themselves. The face follows the page being shown through setScheduleView.
 */
#include "ui/items/lighting/swl/swl_dialog.h"

#include "core/l10n/localization.h"
#include "core/l10n/texts_lights.h"
#include "core/l10n/texts_model.h"
#include "core/log/categories.h"
#include "protocol/telegrams/telegram_command.h"
#include "model/items/lighting/swl/swl.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/items/item_dialog.h"
#include "ui/items/item_group_members.h"
#include "ui/items/item_link_pages.h"
#include "ui/items/lighting/swl/schedule_dialogs.h"
#include "ui/items/lighting/swl/swl_view.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/week_view.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace mahal {

namespace {

using theme_metrics::m;
// A minimum for the add entry and the program entries, so the list keeps even rows; taller content
// can still stretch its row.
constexpr int kProgramEntryHeight = 60;
using Outputs = std::vector<std::shared_ptr<Swl>>;

using l10n_short::fa;
using l10n_short::say;

// A plus or a cross in the theme's text colour.
QPixmap sign(bool plus, const QColor& colour, int side) {
    // The pixmap has twice the side in pixels and a ratio of 2, set before the painter opens, so
    // drawing stays in units of 0 to side. A side of 24 gives 48 × 48 pixels and a plus running
    // from 6 to 18 through 12.
    QPixmap pm(QSize(side, side) * 2);
    pm.setDevicePixelRatio(2);
    // A new pixmap holds undefined pixels, so it is cleared before the strokes are drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::RoundCap));
    const qreal a = side * 0.25, z = side * 0.75, c = side * 0.5;
    if (plus) {
        p.drawLine(QPointF(c, a), QPointF(c, z));
        p.drawLine(QPointF(a, c), QPointF(z, c));
    } else {
        p.drawLine(QPointF(a, a), QPointF(z, z));
        p.drawLine(QPointF(z, a), QPointF(a, z));
    }
    return pm;
}

// Makes the card for one switching point. The arg calls fill the markers by number and not by
// place, so the text colour, %4, comes last although it stands second in the string.
QLabel* pointCard(const QString& text, const QColor& fill, QWidget* parent) {
    const ThemeManager& t = DialogOverlay::theme();
    auto* l = page::plainLabel(text.trimmed(), parent, {.color = t.scheduleCardText, .align = Qt::AlignCenter, .wrap = true});
    l->setObjectName(QStringLiteral("pointCard"));
    l->setAttribute(Qt::WA_StyledBackground);
    l->setStyleSheet(QStringLiteral("#pointCard{background:%1;color:%4;border-radius:%2px;padding:%3px;}")
                         .arg(ThemeManager::css(fill))
                         .arg(m.cardRadius)
                         .arg(m.cardPadding)
                         .arg(ThemeManager::css(t.scheduleCardText)));
    return l;
}

}  // namespace

// ----- face

SwlFace::SwlFace(std::shared_ptr<Swl> master, bool single, QWidget* parent)
    : QWidget(parent), master_(std::move(master)), single_(single) {
    setObjectName(QStringLiteral("swlFace"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    box->addWidget(stack_);

    auto* lampPage = new QWidget(stack_);
    auto* lampBox = new QVBoxLayout(lampPage);
    lamp_ = new QPushButton(lampPage);
    lamp_->setObjectName(QStringLiteral("lampButton"));
    lamp_->setFlat(true);
    lamp_->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    lamp_->setFixedSize(m.lightFaceBox / 3, m.lightFaceBox / 3);
    auto* inLamp = new QVBoxLayout(lamp_);
    inLamp->setContentsMargins(0, 0, 0, 0);
    lampView_ = new SwlView(master_, lamp_);
    // The view covers the button, so it must let the mouse through; otherwise presses on the
    // picture would not reach lamp_ and lampPressed would not be emitted.
    lampView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    inLamp->addWidget(lampView_);
    lampBox->addWidget(lamp_, 0, Qt::AlignCenter);
    stack_->addWidget(lampPage);
    connect(lamp_, &QPushButton::clicked, this, &SwlFace::lampPressed);

    // This page starts with just an empty layout; rebuildSchedule puts a new body into it.
    schedulePage_ = new QWidget(stack_);
    new QVBoxLayout(schedulePage_);
    schedulePage_->layout()->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(schedulePage_);
}

void SwlFace::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The 250 × 250 box, smaller when the face is.
    const int side = qMax(m.lightFaceBox / 3, qMin(m.lightFaceBox, qMin(width(), height()) - 2 * m.gap));
    lamp_->setFixedSize(side, side);
}

void SwlFace::setScheduleView(bool on) {
    scheduleView_ = on;
    // Refreshing here makes a page change show the schedule as it is now, even when the flag
    // itself did not change.
    refresh();
}

void SwlFace::refresh() {
    // lampView_ is stored as a plain QWidget, so the cast is needed to reach refresh; it holds
    // because the constructor puts a SwlView there.
    static_cast<ItemViewChild*>(lampView_)->refresh();
    stack_->setCurrentIndex(scheduleView_ ? 1 : 0);
    if (scheduleView_) rebuildSchedule();
}

// Builds the whole schedule view anew from the master's currentSchedule instead of updating
// widgets, so a getter's result is only good until the next refresh.
void SwlFace::rebuildSchedule() {
    const ThemeManager& t = DialogOverlay::theme();
    if (scheduleBody_) {
        // The refresh may be running inside a click on a button of this very body, so it is
        // deleted later, from the event loop. Hiding it first keeps the old and the new body from
        // showing together until then.
        scheduleBody_->hide();
        scheduleBody_->deleteLater();
    }
    // These point into the old body. They are cleared before the early return below, which would
    // otherwise leave them dangling.
    heading_ = empty_ = first_ = next_ = nullptr;
    active_ = inactive_ = nullptr;
    week_ = nullptr;
    scheduleBody_ = new QWidget(schedulePage_);
    schedulePage_->layout()->addWidget(scheduleBody_);
    // Points into the master's own optional, so it must not outlive this call; the click handlers
    // below do not capture it.
    const Schedule* current = master_->currentSchedule ? &*master_->currentSchedule : nullptr;
    // A group gets the empty text even if its master holds a schedule, because the parts below are
    // for a single light.
    if (!current || !single_) {
        auto* col = new QVBoxLayout(scheduleBody_);
        empty_ = page::plainLabel(fa(texts::noProgramChosen), scheduleBody_,
                                  {.points = m.titlePt, .color = t.textColor, .align = Qt::AlignCenter});
        empty_->setObjectName(QStringLiteral("noSchedule"));
        col->addWidget(empty_);
        return;
    }
    auto* row = new QHBoxLayout(scheduleBody_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m.gap);
    // (a) the days, read only
    auto* days = new QWidget(scheduleBody_);
    auto* daysCol = page::column(days, m.rowGap, QMargins());
    daysCol->addWidget(page::plainLabel(fa(texts::repeatDays), days, {.color = t.textColor, .align = Qt::AlignCenter}));
    week_ = new WeekView(Qt::Vertical, false, int(current->days), t, {}, days);
    daysCol->addWidget(week_, 1);
    row->addWidget(days, 1);
    // (b) the heading with the active switch, and the points
    auto* middle = new QWidget(scheduleBody_);
    auto* midCol = page::column(middle, m.gap, QMargins());
    auto* top = new QHBoxLayout;
    heading_ = page::plainLabel(fa(texts::programPrefix) + QString::number(master_->currentSchedulePosition()), middle,
                                {.points = m.titlePt, .bold = true, .color = t.textColor});
    heading_->setObjectName(QStringLiteral("scheduleHeading"));
    top->addWidget(heading_, 1);
    auto* group = new QButtonGroup(middle);
    active_ = new QPushButton(fa(texts::active), middle);
    inactive_ = new QPushButton(fa(texts::inactive), middle);
    active_->setObjectName(QStringLiteral("scheduleActive"));
    inactive_->setObjectName(QStringLiteral("scheduleInactive"));
    const QColor fills[2] = {t.scheduleActive, t.scheduleInactive};
    int i = 0;
    for (QPushButton* b : {active_, inactive_}) {
        b->setCheckable(true);
        b->setStyleSheet(QStringLiteral("QPushButton{border:1px solid %1;border-radius:%2px;padding:%3px %4px;"
                                        "color:%5;background:transparent;}QPushButton:checked{background:%1;color:%6;}")
                             .arg(ThemeManager::css(fills[i]))
                             .arg(m.buttonRadius)
                             .arg(m.buttonPaddingY)
                             .arg(m.buttonPaddingX)
                             .arg(ThemeManager::css(t.textColor))
                             .arg(ThemeManager::css(t.primaryText)));
        // The group is exclusive, so checking one button unchecks the other. The index picks both
        // the fill and the id: 0 is active, 1 is inactive.
        group->addButton(b, i++);
        top->addWidget(b);
    }
    active_->setChecked(current->isOn);
    inactive_->setChecked(!current->isOn);
    // clicked comes from a press and not from setChecked, so showing the stored state does not
    // send it back to the light. With toggled, that would hang on the order of these lines.
    connect(active_, &QPushButton::clicked, this, [this] { Q_EMIT activeChosen(true); });
    connect(inactive_, &QPushButton::clicked, this, [this] { Q_EMIT activeChosen(false); });
    midCol->addLayout(top);
    // getText works on copies, so it cannot change the points held in the model.
    ScheduleProgram firstPoint = current->first, nextPoint = current->next;
    first_ = pointCard(firstPoint.getText(), t.scheduleFirstCard, middle);
    midCol->addWidget(first_);
    if (current->hasNext) {
        next_ = pointCard(nextPoint.getText(), t.scheduleNextCard, middle);
        midCol->addWidget(next_);
    }
    midCol->addStretch(1);
    row->addWidget(middle, 5);
    // (c) empty
    row->addStretch(1);
}

// ----- dialog

namespace {

// Makes the dialog for both entry points and returns null when it could not be opened. The
// handlers capture the master and the outputs by value, so these shared pointers keep the lights
// alive as long as the handlers exist.
ItemDialog* openFor(ShellContext& ctx, QWidget* owner, const std::shared_ptr<Swl>& master, const Outputs& outputs,
                    const std::shared_ptr<ItemGroup>& group) {
    // A group with one light is not single: the group pointer counts too, which keeps schedules
    // out of group dialogs.
    const bool single = outputs.size() == 1 && !group;
    const ThemeManager& t = DialogOverlay::theme();
    auto* face = new SwlFace(master, single);
    QObject::connect(face, &SwlFace::lampPressed, face, [master, outputs] {
        // One target is worked out from the master and sent to all. With the master at 1 and
        // another output at 0, both get the off command, so a mixed group ends up in step.
        const bool on = master->st() == 0;
        sendToEach(lcUiItemsLightingSwl, outputs, [on](Swl& s) { s.sendTelegram(s.getOnOffCommand(on)); });
    });
    QObject::connect(face, &SwlFace::activeChosen, face, [master, outputs](bool on) {
        // The schedule may have gone since the face was drawn.
        if (!master->currentSchedule) return;
        master->currentSchedule->isOn = on;
        // Copied after isOn is set, so the new switch state is in what gets saved, and the saved
        // object stays the same even if currentSchedule changes during the sending.
        const Schedule schedule = *master->currentSchedule;
        sendToEach(lcUiItemsLightingSwl, outputs, [&schedule](Swl& s) { s.saveSchedule(schedule); });
    });

    Building* building = master->getBuilding();
    auto sendSensor = [outputs](const SensorChange& c) { sendToEach(lcUiItemsLightingSwl, outputs, [&c](Swl& s) { s.sendSetSensorCommand(c); }); };
    // The getters read the master at each call, so a page that refreshes gets the present values
    // and not those from when the dialog was opened.
    LinkPage sensor = sensorLinkPage(
        *ctx.engine.messages,
        {.building = building,
         .sensor = [master] { return Sensor(master->sensor); },
         .sendToEach = sendSensor,
         // Every output toggles from the master's link.
         .toggleStatus = [master, sendSensor] { sendSensor({.status = master->sensor.st == 0}); }},
        nullptr);
    LinkPage key = keyLinkPage(
        {.building = building,
         .keyId = [master] { return master->keyId; },
         .sendToEach = [outputs](std::int64_t id) { sendToEach(lcUiItemsLightingSwl, outputs, [id](Swl& s) { s.sendSetKey(id); }); }},
        nullptr);

    std::vector<ItemDialogPage*> pages;
    if (sensor.page) pages.push_back(sensor.page);
    if (key.page) pages.push_back(key.page);
    // Either link page can be missing, so the programs page's place is counted and not fixed: 0, 1
    // or 2.
    const int programsIndex = int(pages.size());
    QWidget* programs = nullptr;
    if (single && master->hasSchedule) {
        programs = new QWidget;
        programs->setObjectName(QStringLiteral("programList"));
        new QVBoxLayout(programs);
        programs->layout()->setContentsMargins(0, 0, 0, 0);
        pages.push_back(new ItemDialogPage(say(texts::programsTitle), {programs}));
    }

    auto* dialog =
        openDialog<ItemDialog>(owner, ctx,
                               ItemDialog::Options{.item = master,
                                                   .group = group,
                                                   .face = face,
                                                   .pages = pages,
                                                   .onPageChanged = [face, programs, programsIndex](int index) {
                                                       // programs is null when there is no such page, and
                                                       // then the face stays on the lamp whatever the
                                                       // index.
                                                       face->setScheduleView(programs && index == programsIndex);
                                                   }});
    if (!dialog) {
        // Without a dialog nothing has taken over the face and the pages, so they are released
        // here.
        delete face;
        for (ItemDialogPage* p : pages) delete p;
        return nullptr;
    }
    // The entry handlers use the dialog as the owner of further dialogs; the QPointer turns null
    // when it is destroyed, and they then do nothing.
    QPointer<ItemDialog> self(dialog);

    // The programs page's entries, made again from the master's list.
    auto fillPrograms = [=] {
        if (!programs) return;
        QLayout* col = programs->layout();
        // takeAt only takes the item out of the layout. The widget stays a child of programs and
        // needs its own deletion, which waits for the event loop because the refresh may come from
        // a click on one of these entries.
        while (QLayoutItem* it = col->takeAt(0)) {
            if (QWidget* w = it->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete it;
        }
        auto* addContent = new QWidget;
        auto* addRow = new QHBoxLayout(addContent);
        addRow->setContentsMargins(0, 0, 0, 0);
        auto* plus = new QLabel(addContent);
        plus->setPixmap(sign(true, t.textColor, m.iconButton));
        addRow->addWidget(plus);
        addRow->addWidget(page::plainLabel(fa(texts::addProgram), addContent, {.color = t.textColor, .align = Qt::AlignCenter}), 1);
        auto* add = new ItemDialogButton({.content = addContent, .onPressed = [self, master, outputs] {
                                              if (!self) return;
                                              // A new schedule for each press, so one that was
                                              // dropped leaves nothing behind for the next.
                                              auto schedule = std::make_shared<Schedule>(master->newSchedule());
                                              openDialog<ScheduleStateDialog>(
                                                  self, master, schedule, ScheduleStep::One,
                                                  [outputs](const Schedule& s) {
                                                      sendToEach(lcUiItemsLightingSwl, outputs, [&s](Swl& o) { o.saveSchedule(s); });
                                                  });
                                          }});
        add->setObjectName(QStringLiteral("addProgram"));
        add->button()->setMinimumHeight(kProgramEntryHeight);
        col->addWidget(add);
        for (std::size_t i = 0; i < master->schedules.size(); ++i) {
            // The handlers keep the name and not the index, because the list can change between
            // this fill and a press. The number in the label is just the place in the list, i + 1.
            const QString name = master->schedules[i].name;
            auto* remove = new QToolButton;
            remove->setObjectName(QStringLiteral("deleteProgram"));
            remove->setAutoRaise(true);
            remove->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"));
            remove->setIcon(QIcon(sign(false, t.cancelBadge, m.iconButton)));
            remove->setIconSize(QSize(m.iconButton, m.iconButton));
            // A press only asks for the schedule by name; the face draws whatever currentSchedule
            // holds at a later refresh.
            auto* entry = new ItemDialogButton(
                {.label = fa(texts::programPrefix) + QString::number(i + 1),
                 .trailing = remove,
                 .onPressed = [outputs, name] { sendToEach(lcUiItemsLightingSwl, outputs, [&name](Swl& s) { s.getSchedule(name); }); }});
            entry->setObjectName(QStringLiteral("programEntry"));
            entry->button()->setMinimumHeight(kProgramEntryHeight);
            // The entry is the context, so the connection ends with the row. Nothing is sent
            // unless the question is answered with yes.
            QObject::connect(remove, &QToolButton::clicked, entry, [self, outputs, name] {
                if (!self) return;
                openDialog<ConfirmationDialog>(self, fa(texts::deleteProgramQuestion), [outputs, name](bool ok) {
                    if (ok) sendToEach(lcUiItemsLightingSwl, outputs, [&name](Swl& s) { s.deleteSchedule(name); });
                });
            });
            col->addWidget(entry);
        }
    };
    // Either link page's refresh can be empty, so each is tested before the call.
    auto refresh = [face, sensor, key, fillPrograms] {
        face->refresh();
        if (sensor.refresh) sensor.refresh();
        if (key.refresh) key.refresh();
        fillPrograms();
    };
    // Sets the starting view by hand: with neither link page, the programs page comes first and
    // the face has to begin with the schedule.
    face->setScheduleView(programs && programsIndex == 0);
    refresh();
    // The first refresh has already filled the labels and the list. Each output is watched, not
    // just the master.
    for (const auto& s : outputs) dialog->watch(*s, refresh);
    return dialog;
}

}  // namespace

ItemDialog* openSwlDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<Swl>& swl) {
    if (!swl) return nullptr;
    // The light is both the master and the only output, and there is no group, which is what lets
    // the programs page appear.
    return openFor(ctx, owner, swl, {swl}, nullptr);
}

ItemDialog* openSwlGroupDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<ItemGroup>& group) {
    if (!group) return nullptr;
    auto members = groupMembers<Swl>(*ctx.engine.session, *group);
    // A group without a fitting member opens no dialog.
    if (!members) return nullptr;
    return openFor(ctx, owner, members->master, members->items, group);
}

}  // namespace mahal
