/*
 * Lets the user pick one item of a building by region and say whether it must be on or off. The
 * shared base class does all the work, and the three small classes at the end only fix the kind of
 * item and the title. The record is the single store of the choice: a click on a tile writes the
 * id or the state into it, then rebuild() draws the body again from what the record now holds. The
 * constructor must fill regions_ and selected_ before its first rebuild(), which reads both.
 */
#include "ui/scenarios/conditions/item_condition_dialogs.h"

#include "core/l10n/texts_conditions.h"
#include "model/building.h"
#include "model/item.h"
#include "model/scenarios/conditions/item_condition.h"
#include "model/scenarios/conditions/key_input_conditions.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/toggle_switch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mahal {

namespace {
using l10n_short::say;
using theme_metrics::m;
}  // namespace

// A window of 700 by 900 gives 350 by 720; from 800 wide and 1000 high on, the size stays at 400
// by 800.
QSize OnOffConditionDialog::dialogSize(QSize window) {
    return {capped(window.width(), 0.5, 400), capped(window.height(), 0.8, 800)};
}

OnOffConditionDialog::OnOffConditionDialog(ShellContext& ctx, Kind kind, const Tr& title,
                                           std::shared_ptr<SmartScenarioCondition> record, OnSave onSave,
                                           Building& building, bool trigger)
    : ConditionDialog(ctx, {.title = say(title), .portraitSize = dialogSize, .landscapeSize = dialogSize},
                      std::move(record), std::move(onSave), building, trigger),
      kind_(kind) {
    setObjectName(QStringLiteral("onOffConditionDialog"));
    // The item editor offers every region; the key and input editors only
    // those that hold one of their items. A region the building lost or an
    // item in none is simply not offered.
    for (const auto& r : building.regions) {
        if (!r) continue;
        bool holds = kind_ == Kind::Item;
        if (!holds)
            for (const auto& i : building.items)
                if (i && i->region_id == r->id && offered(*i)) {
                    // One offered item is enough to list the region, so the search stops here.
                    holds = true;
                    break;
                }
        if (holds) regions_.push_back(r);
    }
    // The editor opens on the first listed region, whichever region the chosen item is in.
    if (!regions_.empty()) selected_ = regions_.front();
    addDoneButton();
    const ThemeManager& t = theme();
    auto* col = page::column(content(), m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    box_ = new QComboBox(content());
    box_->setObjectName(QStringLiteral("regionBox"));
    box_->setMinimumHeight(m.fieldHeight);
    box_->setStyleSheet(QStringLiteral("QComboBox{color:%1;}").arg(ThemeManager::css(t.textColor)));
    // Names go in by the order of regions_, because selectRegion() uses the box's index as an
    // index into that vector. The first name added makes the box select index 0 and signal it; the
    // connection is made later, so the constructor draws the body just once, by its own rebuild().
    for (const auto& r : regions_) box_->addItem(r->name);
    box_->setVisible(!regions_.empty());
    col->addWidget(box_);
    connect(box_, &QComboBox::currentIndexChanged, this, &OnOffConditionDialog::selectRegion);
    rebuild();
}

// Switchable items are told by their class, since they span several kinds; keys and inputs are
// told by their stored kind.
bool OnOffConditionDialog::offered(const Item& item) const {
    switch (kind_) {
    case Kind::Item: return dynamic_cast<const OnOffItem*>(&item) != nullptr;
    case Kind::Key: return item.kind() == ItemTypes::KEY;
    case Kind::Input: return item.kind() == ItemTypes::Input;
    }
    return false;
}

// The record's class, not kind_, decides where the id is read. 0 stands for no item chosen, and is
// also the answer for a record of neither class.
std::int64_t OnOffConditionDialog::chosenId() const {
    if (auto* c = dynamic_cast<ItemCondition*>(record().get())) return c->id;
    if (auto* c = dynamic_cast<OnOffInputCondition*>(record().get())) return c->id;
    return 0;
}

void OnOffConditionDialog::setChosenId(std::int64_t id) {
    if (auto* c = dynamic_cast<ItemCondition*>(record().get())) c->id = id;
    if (auto* c = dynamic_cast<OnOffInputCondition*>(record().get())) c->id = id;
}

bool OnOffConditionDialog::stateOn() const {
    // st is a number here, and any value but 1 counts as off; in the other class it is a bool
    // already.
    if (auto* c = dynamic_cast<ItemCondition*>(record().get())) return c->st == 1;
    if (auto* c = dynamic_cast<OnOffInputCondition*>(record().get())) return c->st;
    return false;
}

void OnOffConditionDialog::setStateOn(bool on) {
    if (auto* c = dynamic_cast<ItemCondition*>(record().get())) c->st = on ? 1 : 0;
    if (auto* c = dynamic_cast<OnOffInputCondition*>(record().get())) c->st = on;
}

void OnOffConditionDialog::selectRegion(int index) {
    // The box reports -1 when it has no current entry, so that must be ignored too.
    if (index < 0 || index >= int(regions_.size())) return;
    selected_ = regions_[std::size_t(index)];
    // Called from outside, this moves the box, whose signal enters selectRegion() again with the
    // same index. The comparison is then equal, which ends the recursion after one level.
    if (box_->currentIndex() != index) box_->setCurrentIndex(index);
    rebuild();
}

void OnOffConditionDialog::rebuild() {
    // These point at widgets of the body that freshBody() is about to drop, so they are emptied
    // first and filled again below.
    tiles_.clear();
    tileItems_.clear();
    notChange_ = nullptr;
    auto* col = freshBody(QMargins());
    // Decided anew at each rebuild, so the first tick in the item editor brings the button up.
    if (doneButton()) doneButton()->setVisible(kind_ != Kind::Item || chosenId() != 0);
    if (regions_.empty()) {
        col->addWidget(nothingLabel(body()), 1);
        return;
    }
    auto* scroll = new QScrollArea(body());
    scroll->setObjectName(QStringLiteral("tilesScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* list = new QWidget(scroll);
    list->setObjectName(QStringLiteral("tilesList"));
    auto* tiles = page::column(list, m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    const auto region = selected_.lock();
    const std::int64_t chosen = chosenId();
    // Regions are compared by id, not by pointer, so the match still holds when a synchronisation
    // has replaced the building and its items.
    if (region)
        for (const auto& item : itemsWhere(building(), [&](const Item& i) { return i.region_id == region->id && offered(i); })) {
            const bool ticked = chosen == item->id;
            ConditionTile tile = conditionTile(list, item->name(), ticked, kind_ == Kind::Item && item->shared, true);
            // The record has one state, that of the chosen item. The other tiles therefore show
            // their switch off and disabled, whatever their items are doing.
            tile.toggle->setChecked(ticked && stateOn());
            tile.toggle->setEnabled(ticked);
            const std::int64_t id = item->id;
            // A click on the box already ticked writes the same id again, and the rebuild restores
            // the tick; this is why a choice cannot be undone, only moved.
            connect(tile.box, &QCheckBox::clicked, this, [this, id] {
                setChosenId(id);
                rebuild();
            });
            connect(tile.toggle, &QAbstractButton::clicked, this, [this](bool on) {
                setStateOn(on);
                rebuild();
            });
            tiles->addWidget(tile.button);
            tiles_ << tile;
            tileItems_.push_back(id);
        }
    tiles->addStretch(1);
    scroll->setWidget(list);
    col->addWidget(scroll, 1);
    // For an item the row appears only in a trigger; keys and inputs have it either way. It is
    // enabled once an item is chosen, and its own writes come back through rebuild().
    if (kind_ != Kind::Item || trigger()) {
        notChange_ = new NotChangeInCertainTimeWidget(record(), chosen != 0, [this] { rebuild(); }, body());
        auto* wrap = new QVBoxLayout;
        wrap->setContentsMargins(m.gap, m.gap, m.gap, m.gap);
        wrap->addWidget(notChange_);
        col->addLayout(wrap);
    }
}

ItemConditionDialog::ItemConditionDialog(ShellContext& ctx, std::shared_ptr<SmartScenarioCondition> record,
                                         OnSave onSave, Building& building, bool trigger)
    : OnOffConditionDialog(ctx, Kind::Item, texts::conditions::itemTitle, std::move(record), std::move(onSave),
                           building, trigger) {}

KeyConditionDialog::KeyConditionDialog(ShellContext& ctx, std::shared_ptr<SmartScenarioCondition> record, OnSave onSave,
                                       Building& building, bool trigger)
    : OnOffConditionDialog(ctx, Kind::Key, texts::conditions::keyTitle, std::move(record), std::move(onSave), building,
                           trigger) {}

InputConditionDialog::InputConditionDialog(ShellContext& ctx, std::shared_ptr<SmartScenarioCondition> record,
                                           OnSave onSave, Building& building, bool trigger)
    : OnOffConditionDialog(ctx, Kind::Input, texts::conditions::inputTitle, std::move(record), std::move(onSave),
                           building, trigger) {}

}  // namespace mahal
