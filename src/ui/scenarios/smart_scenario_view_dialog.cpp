#include "ui/scenarios/smart_scenario_view_dialog.h"

#include "core/duration.h"
#include "core/l10n/localization.h"
#include "core/l10n/texts_common.h"
#include "core/l10n/texts_dashboard.h"
#include "core/l10n/texts_program_editor.h"
#include "core/l10n/texts_scenarios.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/knx_device.h"
#include "model/scenarios/conditions/condition_sentences.h"
#include "model/scenarios/program_sentences.h"
#include "model/scenarios/smart_scenario.h"
#include "model/user.h"
#include "services/auth.h"
#include "services/service_manager.h"
#include "services/user_messages.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/persian_time_picker_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/scenarios/program_common.h"
#include "ui/scenarios/program_editor_registry.h"
#include "ui/scenarios/program_entries.h"
#include "ui/scenarios/program_selectors.h"
#include "ui/scenarios/repeat_dialog.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"
#include "ui/images/icon_font.h"
#include "ui/images/line_icons.h"
#include "ui/widgets/picture_box.h"
#include "ui/widgets/toggle_switch.h"
#include "ui/widgets/week_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace mahal {

namespace program_editor_ui {

using theme_metrics::m;
namespace pe = texts::program_editor;
constexpr int kEntryIcon = 25;
constexpr int kAddIcon = 30;
constexpr int kEntryButton = 28;

using l10n_short::say;

Building* buildingById(const ShellContext& ctx, std::int64_t id) {
    User* user = ctx.engine.auth->user();
    return user ? user->findBuilding(id) : nullptr;
}

void kindNotAvailable(const char* what) { qCInfo(lcUiScenarios) << what << "has no editor in this shell"; }

// Opens a kind's editor through the shell's table; without one, nothing opens.
// Opened as a step of the add chain, the editor is not closed by a tap
// outside.
template <class Call>
bool openKindEditor(const ShellContext& ctx, Call call, bool dismissible) {
    DialogStack* stack = call.owner ? DialogStack::of(call.owner) : nullptr;
    const DialogOverlay* before = stack ? stack->top() : nullptr;
    if (!ctx.programEditors) {
        kindNotAvailable("this kind");
        return false;
    }
    const ProgramEditorRegistry& registry = *ctx.programEditors;
    bool opened = false;
    if constexpr (std::is_same_v<Call, ConditionEditorCall>) opened = registry.openCondition(std::move(call));
    else opened = registry.openAction(std::move(call));
    if (!opened) {
        kindNotAvailable("this kind");
        return false;
    }
    if (!dismissible && stack && stack->top() && stack->top() != before) stack->top()->setDismissible(false);
    return true;
}

// The section's caption, written a quarter turn up along the card's edge.
class TurnedCaption : public QWidget {
public:
    TurnedCaption(const QString& text, const QColor& colour, QWidget* parent)
        : QWidget(parent), text_(text), colour_(colour) {
        QFont f = font();
        f.setPointSize(m.bodyPt);
        f.setBold(true);
        setFont(f);
        setAccessibleName(text);
    }
    QSize sizeHint() const override {
        const QFontMetrics fm(font());
        return {fm.height() + m.gap, fm.horizontalAdvance(text_) + 2 * m.gap};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(colour_);
        p.translate(0, height());
        p.rotate(-90);
        p.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, text_);
    }

private:
    QString text_;
    QColor colour_;
};

// An entry: a button as tall as its wrapped sentence needs.
class EntryBody : public QPushButton {
public:
    explicit EntryBody(QWidget* parent) : QPushButton(parent) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QPushButton::sizeHint(); }
    QSize minimumSizeHint() const override {
        return layout() ? layout()->minimumSize() : QPushButton::minimumSizeHint();
    }
    bool hasHeightForWidth() const override { return layout() && layout()->hasHeightForWidth(); }
    int heightForWidth(int width) const override {
        return layout() ? layout()->totalHeightForWidth(width) : QPushButton::heightForWidth(width);
    }
};

QPushButton* entryButton(const QIcon& icon, const Tr& tip, const QString& name, QWidget* parent) {
    auto* b = page::barButton(icon, say(tip), name, parent);
    b->setFixedSize(kEntryButton, kEntryButton);
    return b;
}

}  // namespace program_editor_ui

using namespace program_editor_ui;

QSize SmartScenarioViewDialog::dialogSize(QSize window) {
    return {std::min(window.width(), 450), std::min(window.height(), 800)};
}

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
    rebuild();
}

Building* SmartScenarioViewDialog::building() const { return buildingById(ctx_, buildingId_); }

KnxDevice* SmartScenarioViewDialog::board() const {
    Building* b = building();
    return b ? b->getDevice() : nullptr;
}

const std::vector<SmartScenarioViewDialog::Entry>& SmartScenarioViewDialog::entries(Section section) const {
    switch (section) {
    case Section::Triggers: return triggers_;
    case Section::Conditions: return conditions_;
    case Section::Actions: break;
    }
    return actions_;
}

QPushButton* SmartScenarioViewDialog::addButton(Section section) const {
    switch (section) {
    case Section::Triggers: return addTrigger_;
    case Section::Conditions: return addCondition_;
    case Section::Actions: break;
    }
    return addAction_;
}

void SmartScenarioViewDialog::setEditing(bool editing) {
    editing_ = editing;
    rebuild();
}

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

void SmartScenarioViewDialog::rebuild() {
    titleLabel()->setText(program_->name);
    switch_->setVisible(!editing_);
    switch_->setChecked(program_->active != SmartScenario::kOff);
    edit_->setVisible(!editing_);
    rename_->setVisible(editing_);
    discard_->setVisible(editing_);
    save_->setVisible(editing_);
    fill();
}

QWidget* SmartScenarioViewDialog::sectionCard(const QString& caption, const QColor& colour, QVBoxLayout*& entries,
                                              const QString& name) {
    const ThemeManager& th = theme();
    auto* card = new QWidget(body_);
    card->setObjectName(name);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#%1{background:%2;border-radius:%3px;}")
                            .arg(name, ThemeManager::css(colour))
                            .arg(m.cardRadius));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(m.tight, m.tight, m.tight, m.tight);
    row->setSpacing(m.tight);
    row->addWidget(new TurnedCaption(caption, th.programCardText, card));
    auto* inner = new QWidget(card);
    inner->setObjectName(name + QStringLiteral("Entries"));
    inner->setAttribute(Qt::WA_StyledBackground);
    inner->setStyleSheet(QStringLiteral("#%1{background:%2;border-radius:%3px;}")
                             .arg(inner->objectName(), ThemeManager::css(th.programEntriesCard))
                             .arg(m.cardRadius));
    entries = page::column(inner, m.tight, QMargins(m.tight, m.tight, m.tight, m.tight));
    row->addWidget(inner, 1);
    return card;
}

void SmartScenarioViewDialog::fill() {
    const ThemeManager& th = theme();
    // The old content goes as a whole; what the tests and the sub-dialogs
    // hold of it is never reused.
    while (QLayoutItem* it = column_->takeAt(0)) {
        if (QWidget* w = it->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete it;
    }
    triggers_.clear();
    conditions_.clear();
    actions_.clear();
    status_ = nullptr;
    dayRule_ = nullptr;
    dayRuleWeek_ = nullptr;
    repeatEdit_ = nullptr;
    addTrigger_ = addCondition_ = addAction_ = nullptr;
    Building* b = building();

    if (!editing_) {
        status_ = page::plainLabel(programStatusLine(program_->active), body_,
                                   {.points = 9, .color = th.captionColor, .wrap = true, .margins = QMargins(5, 5, 5, 5)});
        status_->setObjectName(QStringLiteral("programStatus"));
        column_->addWidget(status_);
    }

    // Repeat: the day rule, then the in-day sentence with its edit button.
    QVBoxLayout* repeatEntries = nullptr;
    column_->addWidget(sectionCard(say(pe::repeatCaption), th.programRepeatCard, repeatEntries,
                                   QStringLiteral("programRepeatSection")));
    QWidget* repeatInner = repeatEntries->parentWidget();
    if (program_->repeat.repeatType == ScenarioRepeatType::WeekDays) {
        dayRuleWeek_ = new WeekView(Qt::Horizontal, false, int(program_->repeat.days), th, {}, repeatInner);
        dayRuleWeek_->setObjectName(QStringLiteral("programWeekDays"));
        dayRuleWeek_->setFixedHeight(50);
        dayRuleWeek_->setAttribute(Qt::WA_TransparentForMouseEvents);
        repeatEntries->addWidget(dayRuleWeek_);
    } else {
        dayRule_ = page::plainLabel(repeatDayRuleString(program_->repeat), repeatInner, {.points = m.bodyPt, .wrap = true});
        dayRule_->setObjectName(QStringLiteral("programDayRule"));
        repeatEntries->addWidget(dayRule_);
    }
    auto* inDayRow = new QHBoxLayout;
    inDayRow->setSpacing(m.gap);
    inDay_ = page::plainLabel(repeatInDayString(program_->repeat), repeatInner, {.points = m.bodyPt, .wrap = true});
    inDay_->setObjectName(QStringLiteral("programInDay"));
    inDayRow->addWidget(inDay_, 1);
    if (editing_) {
        repeatEdit_ = page::button(th, say(pe::edit), repeatInner);
        repeatEdit_->setObjectName(QStringLiteral("programRepeatEdit"));
        inDayRow->addWidget(repeatEdit_, 0, Qt::AlignVCenter);
        connect(repeatEdit_, &QPushButton::clicked, this, [this] {
            const QPointer<SmartScenarioViewDialog> self(this);
            openDialog<RepeatDialog>(this, [self](SmartScenario&) {
                if (self) self->rebuild();
            }, program_);
        });
    }
    repeatEntries->addLayout(inDayRow);

    // The triggers and the conditions, their items found through one
    // lookup for the whole view.
    std::optional<ItemLookup> lookup;
    if (b) lookup.emplace(*b);
    for (const bool trigger : {true, false}) {
        QVBoxLayout* list = nullptr;
        column_->addWidget(sectionCard(say(trigger ? pe::ifCaption : pe::conditionsCaption),
                                       trigger ? th.programIfCard : th.programConditionsCard, list,
                                       trigger ? QStringLiteral("programIfSection")
                                               : QStringLiteral("programConditionsSection")));
        auto& entries = trigger ? triggers_ : conditions_;
        for (const auto& c : trigger ? program_->triggers : program_->conditions) {
            if (!c || !b) continue;
            entries.push_back(conditionEntry(c, trigger, &*lookup, list->parentWidget()));
            list->addWidget(entries.back().body);
        }
        if (editing_) {
            const Section section = trigger ? Section::Triggers : Section::Conditions;
            QPushButton* add =
                addButtonFor(section, say(trigger ? pe::ifCaption : pe::conditionsCaption), list->parentWidget());
            (trigger ? addTrigger_ : addCondition_) = add;
            list->addWidget(add);
        }
    }

    // The actions.
    QVBoxLayout* list = nullptr;
    column_->addWidget(sectionCard(say(pe::thenCaption), th.programThenCard, list, QStringLiteral("programThenSection")));
    for (const auto& a : program_->thenList) {
        if (!a || !b) continue;
        actions_.push_back(actionEntry(a, list->parentWidget()));
        list->addWidget(actions_.back().body);
    }
    if (editing_) {
        addAction_ = addButtonFor(Section::Actions, say(pe::thenCaption), list->parentWidget());
        list->addWidget(addAction_);
    }
    column_->addStretch(1);
}

SmartScenarioViewDialog::Entry SmartScenarioViewDialog::conditionEntry(
    const std::shared_ptr<SmartScenarioCondition>& condition, bool trigger, const ItemLookup* lookup,
    QWidget* parent) {
    const ThemeManager& th = theme();
    Entry e;
    e.body = new EntryBody(parent);
    e.body->setObjectName(trigger ? QStringLiteral("programTrigger") : QStringLiteral("programCondition"));
    e.body->setFlat(true);
    e.body->setFocusPolicy(editing_ ? Qt::StrongFocus : Qt::NoFocus);
    e.body->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;text-align:left;}"));
    auto* row = new QHBoxLayout(e.body);
    row->setContentsMargins(m.tight, m.tight, m.tight, m.tight);
    row->setSpacing(m.gap);
    auto* picture = new PictureBox(programPicture(condition->getIcon()), e.body);
    picture->setFixedSize(kEntryIcon, kEntryIcon);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(picture, 0, Qt::AlignVCenter);
    Building* b = building();
    e.text = page::plainLabel(b ? entrySentence(*condition, trigger, *b, lookup) : QString(), e.body,
                              {.points = m.bodyPt, .wrap = true});
    e.text->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A wrapped right-to-left line that ends in two blanks is drawn a few
    // pixels past its width: room for them on both sides.
    e.text->setContentsMargins(m.tight, 0, m.tight, 0);
    row->addWidget(e.text, 1);
    if (editing_) {
        e.remove = entryButton(lineIcon(LineIcon::trash, th.errorColor, m.smallIcon + 4), texts::deleteTip,
                               QStringLiteral("programEntryDelete"), e.body);
        row->addWidget(e.remove, 0, Qt::AlignVCenter);
        connect(e.remove, &QPushButton::clicked, this, [this, condition, trigger] {
            askRemove(trigger ? program_->triggers : program_->conditions, condition);
        });
        e.body->setCursor(Qt::PointingHandCursor);
    }
    e.body->setMinimumHeight(kEntryIcon + 2 * m.tight);
    connect(e.body, &QPushButton::clicked, this, [this, condition, trigger] {
        if (editing_) openCondition(condition, trigger);
    });
    return e;
}

SmartScenarioViewDialog::Entry SmartScenarioViewDialog::actionEntry(const std::shared_ptr<Then>& action,
                                                                   QWidget* parent) {
    const ThemeManager& th = theme();
    Entry e;
    e.body = new EntryBody(parent);
    e.body->setObjectName(QStringLiteral("programAction"));
    e.body->setFlat(true);
    e.body->setFocusPolicy(editing_ ? Qt::StrongFocus : Qt::NoFocus);
    e.body->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    auto* row = new QHBoxLayout(e.body);
    row->setContentsMargins(m.tight, m.tight, m.tight, m.tight);
    row->setSpacing(m.gap);
    auto* picture = new PictureBox(programPicture(action->getIcon()), e.body);
    picture->setFixedSize(kEntryIcon, kEntryIcon);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(picture, 0, Qt::AlignVCenter);
    Building* b = building();
    e.text = page::plainLabel(delayPrefix(action->delay) + (b ? entrySentence(*action, *b) : QString()), e.body,
                              {.points = m.bodyPt, .wrap = true});
    e.text->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A wrapped right-to-left line that ends in two blanks is drawn a few
    // pixels past its width: room for them on both sides.
    e.text->setContentsMargins(m.tight, 0, m.tight, 0);
    row->addWidget(e.text, 1);
    if (editing_) {
        if (action->delay > 0) {
            e.timerOff = entryButton(iconIcon(Icon::timer_off, th.textColor, m.smallIcon + 4), pe::delayOffTip,
                                     QStringLiteral("programDelayOff"), e.body);
            row->addWidget(e.timerOff, 0, Qt::AlignVCenter);
            connect(e.timerOff, &QPushButton::clicked, this, [this, action] {
                action->setDelay(0);
                QMetaObject::invokeMethod(this, &SmartScenarioViewDialog::rebuild, Qt::QueuedConnection);
            });
        }
        e.timer = entryButton(lineIcon(LineIcon::timer, th.textColor, m.smallIcon + 4), pe::delayTip,
                              QStringLiteral("programDelay"), e.body);
        row->addWidget(e.timer, 0, Qt::AlignVCenter);
        connect(e.timer, &QPushButton::clicked, this, [this, action] { pickDelay(action); });
        e.remove = entryButton(lineIcon(LineIcon::trash, th.errorColor, m.smallIcon + 4), texts::deleteTip,
                               QStringLiteral("programEntryDelete"), e.body);
        row->addWidget(e.remove, 0, Qt::AlignVCenter);
        connect(e.remove, &QPushButton::clicked, this, [this, action] { askRemove(program_->thenList, action); });
        e.body->setCursor(Qt::PointingHandCursor);
    }
    e.body->setMinimumHeight(kEntryIcon + 2 * m.tight);
    connect(e.body, &QPushButton::clicked, this, [this, action] {
        if (editing_) openAction(action);
    });
    return e;
}

QPushButton* SmartScenarioViewDialog::addButtonFor(Section section, const QString& caption, QWidget* parent) {
    const ThemeManager& th = theme();
    auto* b = new QPushButton(parent);
    b->setObjectName(section == Section::Triggers     ? QStringLiteral("programAddTrigger")
                     : section == Section::Conditions ? QStringLiteral("programAddCondition")
                                                      : QStringLiteral("programAddAction"));
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    b->setMinimumHeight(kAddIcon + 2 * m.tight);
    const QString text = say(pe::add) + u' ' + caption;
    b->setAccessibleName(text);
    page::iconAndText(b, th, LineIcon::plus, kAddIcon, text, m.gap);
    connect(b, &QPushButton::clicked, this, [this, section] {
        if (section == Section::Actions) addAction();
        else addCondition(section == Section::Triggers);
    });
    return b;
}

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

void SmartScenarioViewDialog::addCondition(bool trigger) {
    Building* b = building();
    if (!b) return;
    const QPointer<SmartScenarioViewDialog> self(this);
    openDialog<ConditionSelectorDialog>(this, *b, trigger, [self, trigger](std::shared_ptr<SmartScenarioCondition> c) {
        if (!self) return;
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
                                                   auto& list = trigger ? self->program_->triggers
                                                                        : self->program_->conditions;
                                                   if (appendOnce(list, made)) self->rebuild();
                                               }},
                       true);
    });
}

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

template <class T>
void SmartScenarioViewDialog::askRemove(std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& entry) {
    const QPointer<SmartScenarioViewDialog> self(this);
    auto* held = &list;
    openDialog<ConfirmationDialog>(this, say(texts::scenarios::sureToDelete), [self, held, entry](bool ok) {
        if (!ok || !self) return;
        held->erase(std::remove(held->begin(), held->end(), entry), held->end());
        self->rebuild();
    });
}

void SmartScenarioViewDialog::toggle() {
    // The switch shows the board's state until the board reports a new one.
    switch_->setChecked(program_->active != SmartScenario::kOff);
    KnxDevice* main = board();
    if (!main) {
        ctx_.engine.messages->display(QString(), say(texts::scenarios::noMainBoard));
        return;
    }
    program_->changeState(*main);
}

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
        self->editing_ = false;
        self->rebuild();
        self->dismiss();
    });
}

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
    rebuild();
}

// ---------------------------------------------------------------- the chain

void installProgramScreens(ShellContext& ctx) {
    if (!ctx.openers.programEditor)
        ctx.openers.programEditor = [](ShellContext& ctx, const std::shared_ptr<SmartScenario>& program,
                                       Building& building, QWidget* owner) {
            openDialog<SmartScenarioViewDialog>(owner, ctx, program, building);
        };
    ProgramChain& chain = ctx.openers.programChain;
    if (!chain.trigger)
        chain.trigger = [](ShellContext& ctx, Building& building, QWidget* owner,
                           std::function<void(std::shared_ptr<SmartScenarioCondition>)> done) {
            const QPointer<QWidget> guard(owner);
            const std::int64_t id = building.id;
            auto* selector = openDialog<ConditionSelectorDialog>(
                owner, building, true, [&ctx, guard, id, done](std::shared_ptr<SmartScenarioCondition> c) {
                    Building* b = buildingById(ctx, id);
                    if (!guard || !b) return;
                    openKindEditor(ctx,
                                   ConditionEditorCall{.building = b,
                                                       .owner = guard.data(),
                                                       .record = std::move(c),
                                                       .trigger = true,
                                                       .isNew = true,
                                                       .done = done},
                                   false);
                });
            if (selector) selector->setDismissible(false);
        };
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
            auto held = program.weak_from_this().lock();
            if (!held) {
                qCWarning(lcUiScenarios) << "the repeat step got a program nobody holds";
                return;
            }
            openDialog<RepeatDialog>(owner, [done](SmartScenario&) { done(); }, held);
        };
}

}  // namespace mahal
