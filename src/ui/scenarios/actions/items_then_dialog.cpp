/*
 * Edits a list of items with the state to give each, one region at a time. work_, a copy of the
 * action's data, is the single source of truth: tiles only emit what was clicked, the dialog
 * changes work_, and refresh writes the result back to the tiles. listItems makes the tiles anew
 * when the region or the layout changes, which loses no choices because none are kept in the
 * widgets. The done button copies work_ into the action and confirms.
 */
#include "ui/scenarios/actions/items_then_dialog.h"

#include "core/l10n/texts_actions.h"
#include "core/l10n/texts_common.h"
#include "model/building.h"
#include "model/item.h"
#include "ui/images/images_list.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/line_icons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace mahal {

using l10n_short::say;
using theme_metrics::m;
namespace ta = texts::actions;

// Keeps the building's order and leaves out shared items and those that are not an OnOffItem. The
// pointers still belong to the building, so they are good only while it is unchanged.
std::vector<Item*> switchableItems(const Building& building, std::int64_t regionId) {
    std::vector<Item*> out;
    for (const auto& i : building.items)
        if (i && !i->shared && i->region_id == regionId && dynamic_cast<const OnOffItem*>(i.get()))
            out.push_back(i.get());
    return out;
}

// ---------------------------------------------------------------- a tile

ItemsThenTile::ItemsThenTile(const Item& item, bool sideBySide, QWidget* parent)
    : QWidget(parent), itemId_(item.id), sideBySide_(sideBySide) {
    const ThemeManager& t = DialogOverlay::theme();
    setObjectName(QStringLiteral("itemsThenTile"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#itemsThenTile{background:%1;border-radius:%2px;}")
                      .arg(ThemeManager::css(t.recorderCard))
                      .arg(m.cardRadius));
    QBoxLayout* outer = sideBySide ? static_cast<QBoxLayout*>(new QHBoxLayout(this)) : new QVBoxLayout(this);
    outer->setContentsMargins(m.gap, m.gap, m.gap, m.gap);
    outer->setSpacing(m.gap);

    auto* head = new QHBoxLayout();
    head->setSpacing(m.gap);
    tick_ = new QCheckBox(this);
    tick_->setObjectName(QStringLiteral("itemsThenTick"));
    head->addWidget(tick_);
    name_ = page::plainLabel(item.name(), this, {.points = 20, .color = t.textColor});
    name_->setObjectName(QStringLiteral("itemsThenName"));
    // Ignored lets a long name be cut off instead of widening the tile, which matters because the
    // list has no horizontal scroll bar.
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    head->addWidget(name_, 1);
    outer->addLayout(head, 1);

    auto* states = new QHBoxLayout();
    states->setSpacing(m.tight);
    const struct {
        ImagesList picture;
        int width;
        const char* name;
        const Tr* tip;
    } kinds[] = {{ImagesList::LampOff, 35, "itemsThenOff", &texts::actions::itemOffTip},
                 {ImagesList::LampOn, 35, "itemsThenOn", &texts::actions::itemOnTip},
                 {ImagesList::LampToggle, 70, "itemsThenToggle", &texts::actions::itemToggleTip}};
    // The index is the stored state itself: show() compares it with the entry's st and stateChosen
    // sends it. The order of kinds is therefore part of the data's meaning and must not be
    // rearranged.
    for (int st = 0; st < 3; ++st) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(kinds[st].name));
        b->setToolTip(say(*kinds[st].tip));
        b->setAccessibleName(say(*kinds[st].tip));
        b->setCheckable(true);
        const QSize side(kinds[st].width, 35);
        // The picture is made at twice the shown size, 70 by 70 for a 35 by 35 icon, which leaves
        // detail for dense screens.
        b->setIcon(QIcon(imagePixmap(kinds[st].picture, side * 2)));
        b->setIconSize(side);
        b->setFixedSize(side + QSize(2 * m.cardPadding, 2 * m.cardPadding));
        states->addWidget(b);
        states_[std::size_t(st)] = b;
        // clicked, unlike toggled, does not fire when show() calls setChecked, so a refresh cannot
        // set off another change. The same holds for the tick below.
        connect(b, &QPushButton::clicked, this, [this, st] { Q_EMIT stateChosen(st); });
    }
    if (!sideBySide) states->addStretch(1);
    outer->addLayout(states);
    connect(tick_, &QCheckBox::clicked, this, [this](bool on) { Q_EMIT ticked(on); });
}

// A null entry means the item is not part of the action: no tick, and the state buttons are
// disabled. A checkable button flips itself on a click, so pressing the chosen state again would
// clear it; this call, made after each click, checks it again.
void ItemsThenTile::show(const ThenItem* entry) {
    const ThemeManager& t = DialogOverlay::theme();
    tick_->setChecked(entry != nullptr);
    for (int st = 0; st < 3; ++st) {
        QPushButton* b = states_[std::size_t(st)];
        const bool chosen = entry && entry->st == st;
        b->setChecked(chosen);
        b->setEnabled(entry != nullptr);
        t.applyButton(b, chosen ? t.accentButtonStyle : t.zeroPaddingButtonStyle);
    }
}

// ---------------------------------------------------------------- the dialog

QSize ItemsThenDialog::dialogSize(QSize window) {
    return {std::min(window.width(), 500), capped(window.height(), 0.8, 800)};
}

// work_ is copied from action_, since the parameter has been moved from by then; action_ must stay
// declared before work_ in the class. A null action starts from an empty ThenItems.
ItemsThenDialog::ItemsThenDialog(ShellContext& ctx, std::shared_ptr<ThenItems> action, const Building& building,
                                 ActionSaved done)
    : ActionDialog(ctx, {.title = say(ta::itemsTitle), .portraitSize = dialogSize, .landscapeSize = dialogSize},
                   &building),
      action_(std::move(action)), work_(action_ ? *action_ : ThenItems()), saved_(std::move(done)) {
    setObjectName(QStringLiteral("itemsThenDialog"));
    const ThemeManager& t = theme();
    done_ = barIcon(LineIcon::check, say(texts::doneTip), QStringLiteral("itemsDone"));
    leftBar()->addWidget(done_);
    connect(done_, &QPushButton::clicked, this, [this] {
        // An empty list is never saved; refresh also hides the button in that case.
        if (work_.items.empty()) return;
        if (action_) *action_ = work_;
        confirm(action_, saved_);
    });

    auto* col = page::column(content(), m.gap, QMargins(m.gap, 0, m.gap, m.gap));
    if (!building.regions.empty()) {
        region_ = building.regions.front() ? building.regions.front()->id : 0;
        regions_ = new QComboBox(content());
        regions_->setObjectName(QStringLiteral("itemsThenRegions"));
        regions_->setStyleSheet(QStringLiteral("QComboBox{background:%1;color:%2;border:1px solid %3;border-radius:%4px;"
                                               "padding:%5px %6px;}")
                                    .arg(ThemeManager::css(t.fieldBackground), ThemeManager::css(t.fieldText),
                                         ThemeManager::css(t.fieldBorder))
                                    .arg(m.fieldRadius)
                                    .arg(m.fieldPaddingY / 2)
                                    .arg(m.fieldPaddingX));
        // The region's id travels as item data because null regions are skipped, so a position in
        // the box need not match one in building.regions.
        for (const auto& r : building.regions)
            if (r) regions_->addItem(r->name, QVariant::fromValue<qlonglong>(r->id));
        col->addWidget(regions_);
        // activated fires for the user's choice and not for changes from code, so filling the box
        // above does not list anything.
        connect(regions_, &QComboBox::activated, this, [this](int index) {
            region_ = regions_->itemData(index).toLongLong();
            listItems();
        });
    }
    empty_ = page::plainLabel(QString(), content(),
                              {.points = m.bodyPt, .color = t.captionColor, .align = Qt::AlignCenter, .wrap = true});
    empty_->setObjectName(QStringLiteral("itemsThenEmpty"));
    col->addWidget(empty_);
    scroll_ = new QScrollArea(content());
    scroll_->setObjectName(QStringLiteral("itemsThenScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    col->addWidget(scroll_, 1);
    // Comes last because it uses done_, empty_ and scroll_, which must all exist by now.
    listItems();
}

// The pointer goes into the vector work_.items, so adding or erasing an entry can make it invalid.
// Null when the item is not chosen.
ThenItem* ItemsThenDialog::entry(std::int64_t itemId) {
    auto it = std::find_if(work_.items.begin(), work_.items.end(), [itemId](const ThenItem& e) { return e.id == itemId; });
    return it == work_.items.end() ? nullptr : &*it;
}

void ItemsThenDialog::listItems() {
    // Cleared first, because setWidget below deletes the old body together with the tiles these
    // pointers refer to.
    tiles_.clear();
    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("itemsThenBody"));
    body->setStyleSheet(QStringLiteral("#itemsThenBody{background:transparent;}"));
    auto* col = page::column(body, m.gap, QMargins());
    // Looked up afresh, as the building may have gone since the dialog opened; that case then
    // shows the same text as a building without regions.
    const Building* b = building();
    const bool hasRegions = b && !b->regions.empty();
    if (hasRegions)
        for (Item* item : switchableItems(*b, region_)) {
            auto* tile = new ItemsThenTile(*item, sideBySide_, body);
            // The handlers keep the id and not the item, which may be replaced while the tile is
            // still shown.
            const std::int64_t id = item->id;
            connect(tile, &ItemsThenTile::ticked, this, [this, id](bool on) {
                // A newly ticked item starts as off, and the check on entry keeps an id from being
                // added twice. Unticking drops the entry with its state, so an item set to on,
                // unticked and ticked again is back at off.
                if (on && !entry(id)) work_.items.push_back({id, ThenItem::kOff});
                if (!on)
                    work_.items.erase(std::remove_if(work_.items.begin(), work_.items.end(),
                                                     [id](const ThenItem& e) { return e.id == id; }),
                                      work_.items.end());
                // Calls refresh and not listItems: the latter would delete the tile whose signal
                // is still being handled.
                refresh();
            });
            connect(tile, &ItemsThenTile::stateChosen, this, [this, id](std::int64_t st) {
                if (ThenItem* e = entry(id)) e->st = st;
                refresh();
            });
            col->addWidget(tile);
            tiles_.push_back(tile);
        }
    col->addStretch(1);
    scroll_->setWidget(body);
    empty_->setText(hasRegions ? say(ta::noSwitchableItems) : say(ta::noRegions));
    empty_->setVisible(tiles_.empty());
    refresh();
}

// Only the shown region has tiles, but work_ keeps entries of the others too. With one item chosen
// in region A and none in region B, the done button stays visible while B is shown.
void ItemsThenDialog::refresh() {
    for (ItemsThenTile* tile : tiles_) tile->show(entry(tile->itemId()));
    done_->setVisible(!work_.items.empty());
}

void ItemsThenDialog::resizeEvent(QResizeEvent* e) {
    ActionDialog::resizeEvent(e);
    // The window's width decides how the tiles lay out.
    const bool side = e->size().width() >= kSideBySideFrom;
    // Rebuilding is needed only when the width crosses the limit, since a tile's layout is fixed
    // in its constructor; other resizes keep the tiles.
    if (side == sideBySide_) return;
    sideBySide_ = side;
    // A resize before the scroll area exists just records the layout, and the constructor's own
    // listItems call then uses it.
    if (scroll_) listItems();
}

}  // namespace mahal
