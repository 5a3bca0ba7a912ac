// The program editor's content (smart_scenario_view_dialog.h): the
// section cards with their turned captions, the repeat rule, the entries
// of the triggers, conditions and actions with their buttons, the add
// buttons, and the question before an entry is removed.
#include "ui/scenarios/smart_scenario_view_dialog.h"

#include "ui/scenarios/smart_scenario_view_internal.h"

#include "core/l10n/texts_common.h"
#include "core/l10n/texts_scenarios.h"
#include "model/building.h"
#include "model/scenarios/conditions/condition_sentences.h"
#include "model/scenarios/program_sentences.h"
#include "model/scenarios/smart_scenario.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/scenarios/program_common.h"
#include "ui/scenarios/program_entries.h"
#include "ui/scenarios/repeat_dialog.h"
#include "ui/theme/page_builders.h"
#include "ui/images/icon_font.h"
#include "ui/images/line_icons.h"
#include "ui/widgets/picture_box.h"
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

// Sizes in pixels. A button's 28 is more than the picture's 25, so in a row that has buttons and a
// one-line sentence the buttons ask for the most height.
constexpr int kEntryIcon = 25;
constexpr int kAddIcon = 30;
constexpr int kEntryButton = 28;

// The section's caption, written a quarter turn up along the card's edge.
class TurnedCaption : public QWidget {
public:
    TurnedCaption(const QString& text, const QColor& colour, QWidget* parent)
        : QWidget(parent), text_(text), colour_(colour) {
        // The font is set on the widget itself, so sizeHint() measures with the same font that the
        // painter later starts with.
        QFont f = font();
        f.setPointSize(m.bodyPt);
        f.setBold(true);
        setFont(f);
        setAccessibleName(text);
    }
    // Width and height change places because the text runs upward: the font's height gives the
    // width and the text's length the height. With a gap of 8, a text 60 long in a font 20 high
    // asks for 28 × 76.
    QSize sizeHint() const override {
        const QFontMetrics fm(font());
        return {fm.height() + m.gap, fm.horizontalAdvance(text_) + 2 * m.gap};
    }
    // The minimum equals the hint, so the card's row cannot squeeze the caption; a card with few
    // entries is still at least as tall as its caption.
    QSize minimumSizeHint() const override { return sizeHint(); }
    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(colour_);
        // The origin moves to the bottom left corner before the turn, so that x then runs up the
        // card and y to the right. That is why the rectangle below swaps the sides: a widget 28
        // wide and 200 high draws into 200 × 28, and its point (200, 0) lands on the top left
        // corner. Turning first would put the text outside the widget.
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
    // A push button is by default fixed in height, which would cut a sentence of several lines.
    // The preferred policy together with height-for-width lets the column give the entry the
    // height its width calls for.
    explicit EntryBody(QWidget* parent) : QPushButton(parent) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // The picture and the sentence are child widgets in a layout, not the button's own icon and
    // text, so the button's own hint would ignore them. The base class answers until entryRow()
    // has set the layout.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QPushButton::sizeHint(); }
    QSize minimumSizeHint() const override {
        return layout() ? layout()->minimumSize() : QPushButton::minimumSizeHint();
    }
    bool hasHeightForWidth() const override { return layout() && layout()->hasHeightForWidth(); }
    // A narrower column wraps the sentence onto more lines and so gets a taller entry. With tight
    // margins of 4, a sentence that needs 40 at this width makes the entry 48 high.
    int heightForWidth(int width) const override {
        return layout() ? layout()->totalHeightForWidth(width) : QPushButton::heightForWidth(width);
    }
};

// The fixed square keeps the buttons from stretching; the width they leave goes to the sentence,
// which has the row's stretch.
QPushButton* entryButton(const QIcon& icon, const Tr& tip, const QString& name, QWidget* parent) {
    auto* b = page::barButton(icon, say(tip), name, parent);
    b->setFixedSize(kEntryButton, kEntryButton);
    return b;
}

}  // namespace program_editor_ui

using namespace program_editor_ui;

// Builds the coloured card with its caption and, beside it, the panel for the entries. The card is
// returned but not yet placed: the caller adds it to column_. The panel's column comes back
// through entries, whatever that pointer held before, and callers reach the panel itself as
// entries->parentWidget() to make their widgets its children.
QWidget* SmartScenarioViewDialog::sectionCard(const QString& caption, const QColor& colour, QVBoxLayout*& entries,
                                              const QString& name) {
    const ThemeManager& th = theme();
    auto* card = new QWidget(body_);
    card->setObjectName(name);
    card->setAttribute(Qt::WA_StyledBackground);
    // The rule names the card's object name, so the colour and the round corners stay off the
    // widgets inside it. The first arg() fills %1 and %2 together, the second one %3.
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
    // The stretch gives the panel all the width that the caption does not need.
    row->addWidget(inner, 1);
    return card;
}

// Builds the whole content anew from program_ and editing_. It drops the old widgets, resets the
// pointers to them, and then adds the cards from top to bottom: repeat, triggers, conditions,
// actions. Without a building the cards still appear, but the three lists stay without entries.
void SmartScenarioViewDialog::fill() {
    const ThemeManager& th = theme();
    // The old content goes as a whole; what the tests and the sub-dialogs
    // hold of it is never reused.
    while (QLayoutItem* it = column_->takeAt(0)) {
        // takeAt() hands over the layout item, which is deleted here at once. Its widget is hidden
        // now and deleted later, since the call may come from the click of a button inside it. The
        // stretch at the end is an item with no widget.
        if (QWidget* w = it->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete it;
    }
    // The entries hold plain pointers into the widgets just given up, so they are emptied before
    // new ones are made.
    triggers_.clear();
    conditions_.clear();
    actions_.clear();
    // These pointers stay null for what this pass does not make: the status belongs to viewing,
    // the edit and add buttons to editing, and of the two day rule widgets one exists at a time.
    // inDay_ needs no reset, as it is set below on every pass.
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
        // The week strip only shows the days here; presses go past it to the panel below.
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
            // The repeat dialog may answer after this editor is gone, so the callback holds a
            // guarded pointer and checks it first. The scenario it is handed is not used.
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
    // The lookup is made only when there is a building. The loops below skip their entries without
    // one, so &*lookup is not reached while it is empty. It lives until fill() returns, which is
    // enough because the slots in conditionEntry() do not capture it.
    if (b) lookup.emplace(*b);
    // The first pass makes the card of the triggers, the second that of the conditions, so the
    // order of the two values is the order on screen.
    for (const bool trigger : {true, false}) {
        QVBoxLayout* list = nullptr;
        column_->addWidget(sectionCard(say(trigger ? pe::ifCaption : pe::conditionsCaption),
                                       trigger ? th.programIfCard : th.programConditionsCard, list,
                                       trigger ? QStringLiteral("programIfSection")
                                               : QStringLiteral("programConditionsSection")));
        auto& entries = trigger ? triggers_ : conditions_;
        for (const auto& c : trigger ? program_->triggers : program_->conditions) {
            // A skipped null entry leaves no gap in the list of widgets, so the positions can
            // differ from the program's. For the triggers A, null, B, the entry of B is
            // triggers_[1] while the program holds it at 2.
            if (!c || !b) continue;
            entries.push_back(conditionEntry(c, trigger, &*lookup, list->parentWidget()));
            list->addWidget(entries.back().body);
        }
        if (editing_) {
            const Section section = trigger ? Section::Triggers : Section::Conditions;
            // The add button goes in after the entries and so stands last in its card.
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
        // As with the conditions, a null action gets no entry, and actions_ may be shorter than
        // thenList.
        if (!a || !b) continue;
        actions_.push_back(actionEntry(a, list->parentWidget()));
        list->addWidget(actions_.back().body);
    }
    if (editing_) {
        addAction_ = addButtonFor(Section::Actions, say(pe::thenCaption), list->parentWidget());
        list->addWidget(addAction_);
    }
    // The stretch takes the height left over, so the cards stay together at the top instead of
    // being pulled apart.
    column_->addStretch(1);
}

// The part that conditions and actions share: it sets e.body and e.text and leaves the button
// pointers of e alone. The row is returned so that the caller can append its buttons after the
// sentence.
QHBoxLayout* SmartScenarioViewDialog::entryRow(Entry& e, const QString& name, const QString& style,
                                              const char* icon, const QString& sentence, QWidget* parent) {
    e.body = new EntryBody(parent);
    e.body->setObjectName(name);
    e.body->setFlat(true);
    // While viewing, a press on an entry does nothing, so the keyboard focus passes over it as
    // well.
    e.body->setFocusPolicy(editing_ ? Qt::StrongFocus : Qt::NoFocus);
    e.body->setStyleSheet(style);
    auto* row = new QHBoxLayout(e.body);
    row->setContentsMargins(m.tight, m.tight, m.tight, m.tight);
    row->setSpacing(m.gap);
    auto* picture = new PictureBox(programPicture(icon), e.body);
    picture->setFixedSize(kEntryIcon, kEntryIcon);
    // The picture and the sentence let the mouse through, so that a press on either counts as a
    // press on the entry. The buttons that callers add do not, and take their own clicks.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(picture, 0, Qt::AlignVCenter);
    e.text = page::plainLabel(sentence, e.body, {.points = m.bodyPt, .wrap = true});
    e.text->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A wrapped right-to-left line that ends in two blanks is drawn a few
    // pixels past its width: room for them on both sides.
    e.text->setContentsMargins(m.tight, 0, m.tight, 0);
    row->addWidget(e.text, 1);
    return row;
}

// Serves both lists: trigger picks the object name, the wording of the sentence, the list to
// remove from and the way the entry is opened. The returned Entry only points to the widgets;
// their parent owns them. The slots keep a shared pointer to the condition, so it stays alive
// while the entry's widgets do.
SmartScenarioViewDialog::Entry SmartScenarioViewDialog::conditionEntry(
    const std::shared_ptr<SmartScenarioCondition>& condition, bool trigger, const ItemLookup* lookup,
    QWidget* parent) {
    const ThemeManager& th = theme();
    Entry e;
    Building* b = building();
    QHBoxLayout* row =
        entryRow(e, trigger ? QStringLiteral("programTrigger") : QStringLiteral("programCondition"),
                 QStringLiteral("QPushButton{border:none;background:transparent;text-align:left;}"),
                 condition->getIcon(), b ? entrySentence(*condition, trigger, *b, lookup) : QString(), parent);
    if (editing_) {
        e.remove = entryButton(lineIcon(LineIcon::trash, th.errorColor, m.smallIcon + 4), texts::deleteTip,
                               QStringLiteral("programEntryDelete"), e.body);
        row->addWidget(e.remove, 0, Qt::AlignVCenter);
        // The list is chosen from program_ at the press, not when the entry is made.
        connect(e.remove, &QPushButton::clicked, this, [this, condition, trigger] {
            askRemove(trigger ? program_->triggers : program_->conditions, condition);
        });
        e.body->setCursor(Qt::PointingHandCursor);
    }
    // Keeps a one-line entry as tall as its picture with the margins: 25 + 2 × 4 = 33 where the
    // tight margin is 4.
    e.body->setMinimumHeight(kEntryIcon + 2 * m.tight);
    // The click is connected while viewing too and looks at editing_ when it comes.
    connect(e.body, &QPushButton::clicked, this, [this, condition, trigger] {
        if (editing_) openCondition(condition, trigger);
    });
    return e;
}

// Like conditionEntry(), but the sentence begins with the delay, and while editing the row ends in
// two or three buttons: delay off, delay, delete. The delay prefix is shown even when there is no
// building to word the action with.
SmartScenarioViewDialog::Entry SmartScenarioViewDialog::actionEntry(const std::shared_ptr<Then>& action,
                                                                   QWidget* parent) {
    const ThemeManager& th = theme();
    Entry e;
    Building* b = building();
    QHBoxLayout* row = entryRow(e, QStringLiteral("programAction"),
                                QStringLiteral("QPushButton{border:none;background:transparent;}"), action->getIcon(),
                                delayPrefix(action->delay) + (b ? entrySentence(*action, *b) : QString()), parent);
    if (editing_) {
        // Delay off is offered only where there is a delay. Once it has set the delay to 0, the
        // row made next comes without this button.
        if (action->delay > 0) {
            e.timerOff = entryButton(iconIcon(Icon::timer_off, th.textColor, m.smallIcon + 4), pe::delayOffTip,
                                     QStringLiteral("programDelayOff"), e.body);
            row->addWidget(e.timerOff, 0, Qt::AlignVCenter);
            connect(e.timerOff, &QPushButton::clicked, this, [this, action] {
                action->setDelay(0);
                // Queued, because a rebuild replaces the row that holds the pressed button: the
                // click ends first. Qt drops the queued call if the editor is destroyed before it
                // runs.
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

// The section decides the object name and what a press adds; whatever is neither triggers nor
// conditions counts as actions.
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
    // The name for screen readers is the same text that is shown, such as the word for adding
    // followed by the section's caption.
    b->setAccessibleName(text);
    page::iconAndText(b, th, LineIcon::plus, kAddIcon, text, m.gap);
    // Triggers and conditions share addCondition(): its argument is true for the triggers and
    // false for the conditions.
    connect(b, &QPushButton::clicked, this, [this, section] {
        if (section == Section::Actions) addAction();
        else addCondition(section == Section::Triggers);
    });
    return b;
}

// Asks first and removes on a yes. The address of list is kept until the answer, so list must be
// one of the program's own vectors and not a local copy. The entry is held by a shared pointer and
// stays alive while the question is open.
template <class T>
void SmartScenarioViewDialog::askRemove(std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& entry) {
    const QPointer<SmartScenarioViewDialog> self(this);
    auto* held = &list;
    openDialog<ConfirmationDialog>(this, say(texts::scenarios::sureToDelete), [self, held, entry](bool ok) {
        if (!ok || !self) return;
        // Entries are compared by pointer, so another one with the same content stays, and it does
        // not matter if the positions changed meanwhile. From A, B, C without B, remove() moves C
        // forward and erase() cuts the tail, leaving A, C. An entry no longer in the list changes
        // nothing.
        held->erase(std::remove(held->begin(), held->end(), entry), held->end());
        self->rebuild();
    });
}

}  // namespace mahal
