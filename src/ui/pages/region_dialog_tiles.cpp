// The region pop-up's tiles (region_dialog.h): an item group's tile
// (GroupView), an item's (ItemView), and the grid that lays them out under
// the region's camera views (RegionDialogContent).
#include "ui/pages/region_dialog.h"

#include "ui/pages/region_dialog_internal.h"

#include "model/camera.h"
#include "ui/settings/camera_tab.h"
#include "ui/dialogs/camera_view.h"

#include "core/log/categories.h"
#include "model/building.h"
#include "model/item.h"
#include "model/item_group.h"
#include "model/items/universal_remote/ur_remote.h"
#include "model/building_setting.h"
#include "ui/items/item_view_registry.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/secondary_press.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleHints>

#include <cmath>

namespace mahal {

namespace {
// Builds the tiles of the region pop-up and lays them out in a scrolling grid. RegionDialogContent
// creates its camera views, group tiles, item tiles and remote tiles once, in its constructor, and
// places them in the grid on each resize, where the column count and tile size follow from the
// width. A group tile tells a tap from a long press with a timer and a flag shared between its
// event filter and the button's click. Tiles hold groups weakly and look up their members at the
// time of the action, so a group that is gone simply does nothing.
constexpr double kTileRatio = 0.8;
constexpr int kItemNamePx = 16;

// Turns a raw member pointer back into the owning pointer that the view registry takes, by
// searching the building for the same object. An item no longer in the building gives null.
std::shared_ptr<Item> sharedItem(const Building& b, const Item* item) {
    for (const auto& i : b.items)
        if (i.get() == item) return i;
    return nullptr;
}
}  // namespace

// ---- the group tile -------------------------------------------------------------

GroupView::GroupView(ItemViewRegistry& views, const std::shared_ptr<ItemGroup>& group, bool thumbnail,
                     QWidget* parent)
    : QWidget(parent), views_(views), group_(group), thumbnail_(thumbnail) {
    setObjectName(QStringLiteral("groupView"));
    const ThemeManager& t = DialogOverlay::theme();
    auto* col = page::column(this, m.tight, QMargins());
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("groupButton"));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    t.applyButton(button, t.groupButtonStyle);
    button_ = button;
    auto* inside = new QVBoxLayout(button);
    const int margin = thumbnail ? 0 : m.gap;
    inside->setContentsMargins(margin, margin, margin, margin);
    // Any missing link in this chain (group, master, building, shared item) leaves the button
    // empty but still built, so button() is valid while masterTile() is null.
    Item* master = group ? groupMaster(*group) : nullptr;
    const Building* b = master ? master->getBuilding() : nullptr;
    if (const auto item = b ? sharedItem(*b, master) : nullptr) {
        tile_ = views_.makeThumbnail(item, button);
        if (tile_) {
            // The tile covers the button, so it has to let the mouse through for the button to see
            // presses and clicks.
            tile_->setAttribute(Qt::WA_TransparentForMouseEvents);
            inside->addWidget(tile_);
        }
    }
    col->addWidget(button, 1);
    if (thumbnail) {
        // A thumbnail passes the mouse on to whatever lies beneath it. The early return also means
        // that it has no name label, timer or event filter, so name() is null for it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        button->setAttribute(Qt::WA_TransparentForMouseEvents);
        return;
    }
    name_ = page::plainLabel(group ? group->name : QString(), this, {.color = t.textColor, .align = Qt::AlignCenter});
    name_->setObjectName(QStringLiteral("groupName"));
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    col->addWidget(name_);
    hold_.setSingleShot(true);
    hold_.setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    connect(&hold_, &QTimer::timeout, this, [this] {
        // Set before the dialog opens, so the click that follows when the finger is lifted is
        // already marked as part of the long press.
        longPressed_ = true;
        longPress();
    });
    button->installEventFilter(this);
    SecondaryPress::attach(button, [this] { longPress(); });
    // The button still emits clicked when it is released after a long hold; the flag swallows that
    // click, which would otherwise switch the group as well.
    connect(button, &QPushButton::clicked, this, [this] {
        // A tap may rebuild the pop-up's tiles, deleting this one.
        const bool wasLongPress = longPressed_;
        longPressed_ = false;
        if (!wasLongPress) tap();
    });
}

bool GroupView::eventFilter(QObject* watched, QEvent* e) {
    if (watched == button_) {
        if (e->type() == QEvent::MouseButtonPress) {
            // Each new press starts clean. Without this, a flag left by a long press that never
            // ended in a click would swallow the next tap.
            longPressed_ = false;
            if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) hold_.start();
        } else if (e->type() == QEvent::MouseButtonRelease) {
            // A release before the interval has passed cancels the long press, leaving the click
            // to act as a tap.
            hold_.stop();
        }
    }
    if (watched == name_ && e->type() == QEvent::Resize && name_) {
        if (const auto g = group_.lock())
            name_->setText(name_->fontMetrics().elidedText(g->name, Qt::ElideRight, name_->width()));
    }
    // The filter just observes the presses; the button must still receive them to emit clicked.
    return QWidget::eventFilter(watched, e);
}

void GroupView::tap() {
    const auto g = group_.lock();
    if (!g || thumbnail_) return;
    // With no master, or one that cannot be switched, there is no state to decide from and the tap
    // does nothing.
    Item* master = groupMaster(*g);
    const auto* lead = dynamic_cast<const OnOffItem*>(master);
    if (!lead) return;
    // The master alone sets the direction, and the members are not toggled one by one: with the
    // master at 1 and another member at 0, both are sent off. This brings a mixed group into step.
    const bool on = lead->st() == 0;
    for (Item* member : groupMembers(*g)) {
        const auto* s = dynamic_cast<const OnOffItem*>(member);
        if (!s) continue;
        // Caught per member, so one that cannot be sent to does not keep the later ones from
        // switching.
        try {
            s->sendOnOff(on);
        } catch (const std::exception& e) {
            qCInfo(lcUiDialogs) << "group" << g->id << "member" << member->id << "not switched:" << e.what();
        }
    }
}

void GroupView::longPress() {
    const auto g = group_.lock();
    if (!g || thumbnail_) return;
    const auto members = groupMembers(*g);
    if (members.empty()) return;
    // The dialog is opened through the group's first member, which need not be the master, so a
    // group without a master can still open it.
    const Building* b = members.front()->getBuilding();
    const auto first = b ? sharedItem(*b, members.front()) : nullptr;
    if (first) views_.openDialog(first, this);
}

// ---- the item tile --------------------------------------------------------------

ItemView::ItemView(const std::shared_ptr<Item>& item, QWidget* mainView, QWidget* parent)
    : QWidget(parent), main_(mainView) {
    setObjectName(QStringLiteral("regionItemView"));
    const ThemeManager& t = DialogOverlay::theme();
    auto* col = page::column(this, m.tight, QMargins());
    // The tile takes over the main view, which must not be null, and deletes it along with itself.
    main_->setParent(this);
    col->addWidget(main_, 1);
    name_ = new FitLabel(item ? item->name() : QString(), kItemNamePx, this);
    name_->setAlignment(Qt::AlignCenter);
    name_->setStyleSheet(QStringLiteral("color:%1;").arg(ThemeManager::css(t.textColor)));
    name_->setObjectName(QStringLiteral("itemName"));
    // Ignoring the text's width keeps a long name from asking for more room than the tile has.
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    name_->setFixedHeight(name_->fontMetrics().height() + 2);
    col->addWidget(name_);
    // The name is transparent but still laid out, so the main view does not shift when the name
    // fades in.
    std::tie(fade_, fadeIn_) = fadeIn(name_, kFadeMs);
    // The tooltip also serves as the store of the full name: showEvent shortens the label's text
    // from it, since the label itself may already hold a shortened one.
    if (item) name_->setToolTip(item->name());
}

double ItemView::nameOpacity() const { return fade_->opacity(); }

void ItemView::revealName() {
    // Starts the fade once; later calls return here, so a name already shown does not turn
    // transparent again.
    if (revealing_) return;
    revealing_ = true;
    fadeIn_->start();
}

void ItemView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (name_->toolTip().size())
        name_->setText(name_->fontMetrics().elidedText(name_->toolTip(), Qt::ElideRight, std::max(1, width())));
    static_cast<void>(e);
    // A tile hidden and shown again within the delay queues a second timer. The first to fire
    // starts the fade and the other stops at the guard in revealName.
    if (!revealing_) {
        QPointer<ItemView> self(this);
        QTimer::singleShot(kRevealMs, this, [self] {
            if (self) self->revealName();
        });
    }
}

// ---- the grid -------------------------------------------------------------------

int RegionDialogContent::columnsFor(int width) { return std::max(1, int(std::ceil(double(width) / kColumnWidth))); }

// The order of creation is the order on screen. The widgets are just made and listed here; layOut
// puts them in the grid, so until the first resize columns() is 0.
RegionDialogContent::RegionDialogContent(ShellContext& ctx, const std::shared_ptr<Region>& region, Building& building,
                                         QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("regionContent"));
    auto* col = page::column(this, 0, QMargins());
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    body_ = new QWidget(scroll);
    body_->setObjectName(QStringLiteral("regionGridBody"));
    body_->setAttribute(Qt::WA_StyledBackground);
    body_->setStyleSheet(QStringLiteral("#regionGridBody{background:transparent;}"));
    // Left to right in every language.
    body_->setLayoutDirection(Qt::LeftToRight);
    grid_ = new QGridLayout(body_);
    grid_->setContentsMargins(m.gap, m.gap, m.gap, m.gap);
    grid_->setSpacing(m.gap);
    scroll->setWidget(body_);
    col->addWidget(scroll, 1);
    // Without a region the content stays an empty scroll area, and the tile lists are empty.
    if (!region) return;
    // One view per link of a camera to this region, where the cameras are
    // offered at all (their tab's setting); full screen only from a
    // landscape window.
    const QWidget* win = parent ? parent->window() : nullptr;
    // Judged once, from the parent's window at construction: no window or a square one counts as
    // portrait, and turning the window later does not change existing camera views.
    const bool portrait = !win || win->height() >= win->width();
    const bool cameras = kCameraTabButton.get(*ctx.engine.settings);
    for (const auto& camera : building.cameras) {
        if (!camera || !cameras) continue;
        // A camera linked twice to this region gets two views, one for each link.
        for (const auto& link : camera->getCameraRegions(building))
            if (link->region_id == region->id) cameras_ << new CameraView(building, link, false, portrait, body_);
    }
    for (const auto& g : regionGroups(*region, building)) tiles_ << new GroupView(*ctx.itemViews, g, false, body_);
    const auto& views = *ctx.itemViews;
    for (const auto& item : regionItems(*region, building)) {
        const auto kind = item->kind();
        // An item without a kind has no family and is skipped like one whose family is unknown.
        const ItemViewRegistry::Views* family = kind ? views.viewsOf(*kind) : nullptr;
        // A family without a main view has no tile here.
        if (!family || !family->mainView) continue;
        QWidget* main = views.makeView(item, body_);
        if (!main) continue;
        tiles_ << new ItemView(item, main, body_);
    }
    // This return ends the constructor, so tiles that do not depend on remotes have to be added
    // above it.
    if (!hasUniversalRemote(building) || !building.remotes) return;
    for (const auto& remote : building.remotes->remotesOfRegion(region->id)) {
        if (!remote || !remote->isvalid(building)) continue;
        if (QWidget* tile = makeRemoteTile(ctx, remote, building, false, body_)) tiles_ << tile;
    }
}

QList<GroupView*> RegionDialogContent::groupViews() const {
    QList<GroupView*> out;
    for (QWidget* w : tiles_)
        if (auto* g = qobject_cast<GroupView*>(w)) out << g;
    return out;
}

QList<ItemView*> RegionDialogContent::itemViews() const {
    QList<ItemView*> out;
    for (QWidget* w : tiles_)
        if (auto* v = qobject_cast<ItemView*>(w)) out << v;
    return out;
}

void RegionDialogContent::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layOut();
}

void RegionDialogContent::layOut() {
    // The grid's margins on both sides are taken off first. The floor of 1 keeps the sizes below
    // positive when the widget is narrower than its margins.
    const int available = std::max(1, width() - 2 * m.gap);
    // Rounding up makes 140 the widest a column gets, not the narrowest: 280 gives 2 columns, 281
    // gives 3.
    const int columns = columnsFor(available);
    // The gaps between columns are taken off before dividing. With 316 available and a gap of 8
    // there are 3 columns, and (316 - 16) / 3 makes each tile 100 wide.
    const int w = std::max(1, (available - (columns - 1) * m.gap) / columns);
    // Takes the widgets out of their old cells, which are wrong once the column count changes.
    // They stay children of the body and are not deleted.
    for (QWidget* v : tiles_) grid_->removeWidget(v);
    for (QWidget* v : cameras_) grid_->removeWidget(v);
    const int first = int(cameras_.size());
    for (int i = 0; i < cameras_.size(); ++i) {
        cameras_[i]->setFixedSize(available, cameras_[i]->heightForWidth(available));
        // Each camera view has a row to itself, spanning the columns, so the tiles start at the
        // row equal to the number of cameras.
        grid_->addWidget(cameras_[i], i, 0, 1, columns, Qt::AlignTop | Qt::AlignLeft);
    }
    for (int i = 0; i < tiles_.size(); ++i) {
        // The ratio is width over height, so a tile 100 wide is 125 high.
        tiles_[i]->setFixedSize(w, int(w / kTileRatio));
        // With 2 cameras and 3 columns, tile 4 lands in row 2 + 4 / 3 = 3 and column 4 % 3 = 1.
        grid_->addWidget(tiles_[i], first + i / columns, i % columns, Qt::AlignTop | Qt::AlignLeft);
    }
    // The empty row below the last tile takes the spare height, which keeps the tiles packed at
    // the top. The division rounds up: 7 tiles in 3 columns fill 3 rows, so after 2 cameras the
    // stretch goes to row 5.
    grid_->setRowStretch(first + int((tiles_.size() + columns - 1) / columns), 1);
    // Likewise, the unused column past the last one takes the pixels left over by the whole-number
    // division of the width.
    grid_->setColumnStretch(columns, 1);
    columns_ = columns;
}

}  // namespace mahal
