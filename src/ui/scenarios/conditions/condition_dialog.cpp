/*
 * Gives condition dialogs their common ground: a base dialog around one shared condition record,
 * and the pickers, the not-change row, the tiles and the toggle buttons to fill it with. The done
 * button leads to confirm(), and save() closes the dialog before it hands the record to onSave.
 * Pickers offer items of the building that pass a test and report the choice through callbacks.
 * The row and the toggle buttons show what the record holds rather than what was clicked, so a
 * change has to be written first and then drawn by the caller.
 */
#include "ui/scenarios/conditions/condition_dialog.h"

#include "core/duration.h"
#include "core/l10n/texts_common.h"
#include "core/l10n/texts_conditions.h"
#include "model/building.h"
#include "model/item.h"
#include "model/scenarios/conditions/condition.h"
#include "model/session.h"
#include "model/user.h"
#include "ui/dialogs/persian_time_picker_dialog.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"
#include "ui/images/line_icons.h"
#include "ui/widgets/toggle_switch.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace mahal {

namespace {
using l10n_short::say;
using theme_metrics::m;
constexpr int kTileHeight = 50;
constexpr int kTileRadius = 12;
constexpr int kTileNamePx = 20;
constexpr int kTileGap = 5;
}  // namespace

// Keeps both the building's id and a plain pointer to it. The pointer does not own the building
// and is what building() returns when there is no user, so in that case the caller has to keep the
// building alive as long as the dialog.
ConditionDialog::ConditionDialog(ShellContext& ctx, Options options, std::shared_ptr<SmartScenarioCondition> record,
                                 OnSave onSave, Building& building, bool trigger)
    : BaseDialogStructure(std::move(options)), ctx_(ctx), record_(std::move(record)), onSave_(std::move(onSave)),
      buildingId_(building.id), given_(&building), trigger_(trigger) {}

// With a user the building is looked up by id on each call, and the result is null once it is
// gone. The pointer from the constructor is not used then, as it could be stale.
Building* ConditionDialog::building() const {
    User* user = userOf(ctx_.engine.session);
    if (!user) return given_;  // a building of no session (kept by its caller)
    return user->findBuilding(buildingId_);
}

// Keeps the building's order, skips empty places before the test sees them, and gives an empty
// list for a null building, so the result of building() can be passed in unchecked.
std::vector<std::shared_ptr<Item>> ConditionDialog::itemsWhere(const Building* building,
                                                               const std::function<bool(const Item&)>& pass) {
    std::vector<std::shared_ptr<Item>> out;
    if (!building) return out;
    for (const auto& item : building->items)
        if (item && pass(*item)) out.push_back(item);
    return out;
}

QPushButton* ConditionDialog::addDoneButton() {
    const ThemeManager& t = theme();
    done_ = page::barButton(lineIcon(LineIcon::check, t.textColor, 24), say(texts::doneTip),
                            QStringLiteral("conditionDone"), this);
    leftBar()->addWidget(done_, 0, Qt::AlignVCenter);
    connect(done_, &QPushButton::clicked, this, [this] { confirm(); });
    return done_;
}

// The record and the callback are copied because they are used on closing, when the dialog's
// members may no longer exist. The shared pointer keeps the record alive until then.
void ConditionDialog::save() {
    auto record = record_;
    auto onSave = onSave_;
    closeThen([record, onSave] {
        if (onSave) onSave(record);
    });
}

// Swaps the dialog's body for an empty one and returns its column; the outer column is made on the
// first call. The old body is hidden and taken out of the layout at once, since deleteLater()
// leaves it in being until the event loop runs again and it would otherwise stand beside the new
// one. Pointers to controls of the old body must not be kept.
QVBoxLayout* ConditionDialog::freshBody(const QMargins& margins) {
    if (!content()->layout()) page::column(content(), 0, QMargins());
    if (body_) {
        // A control of the old box may be the one whose signal runs this.
        body_->hide();
        content()->layout()->removeWidget(body_);
        body_->deleteLater();
    }
    body_ = new QWidget(content());
    body_->setObjectName(QStringLiteral("conditionBody"));
    content()->layout()->addWidget(body_);
    return page::column(body_, m.gap, margins);
}

// The items are captured when the button is made, so the picker offers that list however often it
// is opened. The button does not change its own text after a choice; that is left to the chosen
// callback.
QPushButton* ConditionDialog::addItemPickerButton(const QString& shown, const Tr& pickerTitle,
                                                  std::vector<std::shared_ptr<Item>> items,
                                                  std::function<void(const std::shared_ptr<Item>&)> chosen) {
    const ThemeManager& t = theme();
    auto* b = page::textButton(t, shown, this);
    b->setObjectName(QStringLiteral("itemPicker"));
    leftBar()->addWidget(b, 0, Qt::AlignVCenter);
    const QString title = say(pickerTitle);
    connect(b, &QPushButton::clicked, this, [this, title, items, chosen] {
        // The picker's answer is dropped if this dialog is gone by then, since the callback may
        // use what belongs to it.
        QPointer<ConditionDialog> self(this);
        openDialog<PickerDialog<std::shared_ptr<Item>>>(
            this, title, items, [](const std::shared_ptr<Item>& i) { return i->title(); },
            [self, chosen](const std::shared_ptr<Item>& i) {
                if (self && chosen) chosen(i);
            });
    });
    return b;
}

// Puts a picker for items of one kind in the bar. meterId is kept as a pointer and written on each
// choice, so what it points to has to outlive the button.
QPushButton* ConditionDialog::addMeterPicker(ItemTypes kind, std::int64_t* meterId, const Tr& pickerTitle,
                                             std::function<void(std::int64_t)> write, std::function<void()> then) {
    const auto meters = itemsWhere(building(), [kind](const Item& i) { return i.kind() == kind; });
    // An id of 0 means no choice yet, and the first meter is taken: with meters 7 and 9 it becomes
    // 7. This goes to *meterId alone; write and then run only on a choice by the user. An id of 12
    // is left as it is and shown as unknown.
    if (*meterId == 0 && !meters.empty()) *meterId = meters.front()->id;
    std::shared_ptr<Item> shown;
    for (const auto& i : meters)
        if (i->id == *meterId) shown = i;
    namespace tc = texts::conditions;
    // None at all, or one the building lost.
    const QString text = shown ? shown->name() : say(meters.empty() ? tc::nothingToChoose : tc::unknownName);
    // The callback has to name a button that does not exist until the call below returns. It holds
    // this shared place, filled right afterwards, and the QPointer in it turns null if the button
    // is deleted.
    auto button = std::make_shared<QPointer<QPushButton>>();
    QPushButton* b = addItemPickerButton(text, pickerTitle, meters, [meterId, write, then, button](const std::shared_ptr<Item>& i) {
        *meterId = i->id;
        if (*button) (*button)->setText(i->name());
        if (write) write(i->id);
        if (then) then();
    });
    *button = b;
    return b;
}

QLabel* ConditionDialog::nothingLabel(QWidget* parent) {
    auto* l = page::plainLabel(say(texts::conditions::nothingToChoose), parent,
                               {.color = theme().captionColor, .align = Qt::AlignCenter, .wrap = true});
    l->setObjectName(QStringLiteral("nothingToChoose"));
    return l;
}

// ---- the not-change row ----

QString NotChangeInCertainTimeWidget::sentence(std::int64_t ksTimeMs) {
    namespace tc = texts::conditions;
    // Anything below 1 ms, a negative time included, counts as no time set and gets the general
    // sentence. 1 ms already gets the sentence with the time in it.
    if (ksTimeMs < 1) return say(tc::notChangeGeneric) + u' ';
    return say(tc::notChangeBefore) + Time::fromMilliseconds(ksTimeMs).getTimeString() + say(tc::notChangeAfter) +
           u' ';
}

// ks_ is a plain view into record_, which keeps the condition alive. It is taken from record_
// because the parameter has been moved from, so record_ has to be declared before ks_. For a
// record of another type ks_ is null: the box is unticked and a press does nothing.
NotChangeInCertainTimeWidget::NotChangeInCertainTimeWidget(std::shared_ptr<SmartScenarioCondition> record,
                                                           bool enabled, std::function<void()> changed,
                                                           QWidget* parent)
    : QPushButton(parent),
      record_(std::move(record)),
      ks_(dynamic_cast<KSTimeCondition*>(record_.get())),
      enabled_(enabled),
      changed_(std::move(changed)) {
    setObjectName(QStringLiteral("notChangeRow"));
    const ThemeManager& t = DialogOverlay::theme();
    t.applyButton(this, t.simpleButtonStyle);
    const std::int64_t ms = ks_ ? ks_->ksTime : 0;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(m.gap, m.gap, m.gap, m.gap);
    row->setSpacing(kTileGap);
    box_ = new QCheckBox(this);
    box_->setObjectName(QStringLiteral("notChangeBox"));
    box_->setChecked(ms >= 1);
    box_->setEnabled(enabled_);
    row->addWidget(box_, 0, Qt::AlignVCenter);
    text_ = page::plainLabel(sentence(ms), this, {.color = t.textColor, .wrap = true});
    text_->setObjectName(QStringLiteral("notChangeText"));
    // Lets a click on the text through to the row, which is the button.
    text_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(text_, 1);
    // A push button works out its size from its own text and icon, not from a layout inside it.
    // Without this the row could be squeezed below the height of its contents.
    setMinimumHeight(row->sizeHint().height());
    setEnabled(enabled_);
    connect(this, &QPushButton::clicked, this, [this] { pressed(); });
    // The box is its own button: its click goes to the same place, and
    // what it shows follows the record, not the click.
    connect(box_, &QCheckBox::clicked, this, [this] {
        box_->setChecked(ks_ && ks_->ksTime >= 1);
        pressed();
    });
}

// Works as a switch: a time that is set, say 5000, goes to 0 at once, while 0 opens the picker and
// stays 0 unless a time is chosen. The box and the sentence are not redrawn here; that is up to
// the changed callback.
void NotChangeInCertainTimeWidget::pressed() {
    if (!enabled_ || !ks_) return;
    if (ks_->ksTime != 0) {
        ks_->ksTime = 0;
        if (changed_) changed_();
        return;
    }
    auto time = std::make_shared<Time>(Time::fromMilliseconds(ks_->ksTime));
    PersianTimePickerDialog::Options o;
    o.hasDay = false;
    o.hasHour = false;
    o.hasMinutes = true;
    o.hasSecond = true;
    o.hasMilliSecond = true;
    // The picker can outlast this row. Holding the record keeps ks valid, so the chosen time is
    // still written, but changed is called only while the row exists.
    auto record = record_;
    KSTimeCondition* ks = ks_;
    auto changed = changed_;
    QPointer<NotChangeInCertainTimeWidget> self(this);
    openDialog<PersianTimePickerDialog>(
        this,
        [record, ks, changed, self](Time& chosen) {
            ks->ksTime = chosen.convertToMilliseconds();
            if (self && changed) changed();
        },
        time, o);
}

// ---- tiles and toggles ----

ConditionTile conditionTile(QWidget* parent, const QString& name, bool ticked, bool withDot, bool withSwitch) {
    // Makes the tile's parts and connects none of them: the caller listens to the button, the box
    // and the switch. The dot and the switch are set only when asked for.
    const ThemeManager& t = DialogOverlay::theme();
    ConditionTile tile;
    tile.button = new QPushButton(parent);
    tile.button->setObjectName(QStringLiteral("conditionTile"));
    tile.button->setFixedHeight(kTileHeight);
    ButtonStyle s{t.selectorChoice, t.selectorChoiceText, 0, kTileRadius};
    t.applyButton(tile.button, s);
    auto* row = new QHBoxLayout(tile.button);
    row->setContentsMargins(m.gap, 0, m.gap, 0);
    row->setSpacing(kTileGap);
    tile.box = new QCheckBox(tile.button);
    tile.box->setObjectName(QStringLiteral("tileBox"));
    tile.box->setChecked(ticked);
    row->addWidget(tile.box, 0, Qt::AlignVCenter);
    if (withDot) {
        tile.dot = new QWidget(tile.button);
        tile.dot->setObjectName(QStringLiteral("sharedDot"));
        tile.dot->setFixedSize(m.sharedDot, m.sharedDot);
        // Half the side as the radius makes the square a circle: a side of 10 would get a radius
        // of 5.
        tile.dot->setStyleSheet(QStringLiteral("background-color:%1;border-radius:%2px;")
                                    .arg(ThemeManager::css(t.sharedItem))
                                    .arg(m.sharedDot / 2));
        row->addWidget(tile.dot, 0, Qt::AlignVCenter);
    }
    tile.name = new FitLabel(name, kTileNamePx, tile.button);
    tile.name->setObjectName(QStringLiteral("tileName"));
    tile.name->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(ThemeManager::css(t.selectorChoiceText)));
    tile.name->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(tile.name, 1);
    if (withSwitch) {
        tile.toggle = new ToggleSwitch(QStringLiteral("tileSwitch"), tile.button);
        row->addWidget(tile.toggle, 0, Qt::AlignVCenter);
    }
    return tile;
}

// Makes one button per text and leaves placing them in a layout to the caller. selected may be
// shorter than texts: with three texts and a single true, the first button is on and the others
// are off.
QList<QPushButton*> toggleButtons(QWidget* parent, const QStringList& texts, const QList<bool>& selected,
                                  int radius, std::function<void(int)> pressed) {
    const ThemeManager& t = DialogOverlay::theme();
    QList<QPushButton*> out;
    for (int i = 0; i < texts.size(); ++i) {
        auto* b = new QPushButton(texts[i], parent);
        b->setObjectName(QStringLiteral("toggle%1").arg(i));
        b->setCheckable(true);
        b->setChecked(i < selected.size() && selected[i]);
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumHeight(m.fieldHeight);
        ButtonStyle s = t.simpleButtonStyle;
        s.radius = radius;
        // The rule for the checked state comes after the plain style, so that it adds to it and
        // changes only the two colours.
        b->setStyleSheet(s.styleSheet() + QStringLiteral("QPushButton:checked{background-color:%1;color:%2;}")
                                              .arg(ThemeManager::css(t.logToggleOff), ThemeManager::css(t.logToggleText)));
        // Qt has already flipped a checkable button when clicked arrives, so the state it was made
        // with is captured here and put back. The new choice shows only once pressed has led to
        // new buttons.
        QObject::connect(b, &QPushButton::clicked, b, [b, i, pressed, on = b->isChecked()] {
            b->setChecked(on);  // shows the record, set again by the rebuild
            if (pressed) pressed(i);
        });
        out << b;
    }
    return out;
}

}  // namespace mahal
