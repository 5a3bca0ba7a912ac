/*
 * Lays out a building's items as tiles, one card per region, and edits a single item in a dialog.
 * Clicking a tile opens the dialog with the name, the region and, for types that keep a log, the
 * log switch filled in from the item. Saving checks the input and posts it through request(); on
 * "ok" the reply handler changes the Item object shared with the page and has Auth save. That
 * handler can outlive the dialog, so it updates the item first and tests the alive_ guard before
 * using widgets.
 */
#include "ui/pages/management/item_page.h"

#include "core/l10n/texts_management.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/item.h"
#include "services/auth.h"
#include "ui/items/item_view_registry.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/images/line_icons.h"
#include "ui/widgets/two_part_switch.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace mahal::management {

namespace {
using l10n_short::say;
using theme_metrics::m;

// Whether the item's type keeps a log (an unknown type does not).
bool keepsLog(const Item& item) {
    // itemType() can throw for a type that is not known. Catching it here lets the dialog open
    // without a log row instead of failing in its constructor.
    try {
        return item.itemType().log == 1;
    } catch (const std::exception& e) {
        qCInfo(lcUiPagesManagement) << "item" << item.id << "has no type:" << e.what();
        return false;
    }
}

}  // namespace

// ---- tile -----------------------------------------------------------------------

ItemView::ItemView(ItemViewRegistry& views, std::shared_ptr<Item> item, int side, QWidget* parent)
    : Tile(
          [&]() -> QWidget* {
              // The base class is built before item_, so item is still intact here and is moved
              // from only afterwards. Tile uses its picture without a null test, so an item with
              // no thumbnail gets a blank widget.
              if (QWidget* thumb = views.makeThumbnail(item, nullptr)) return thumb;
              return new QWidget;
          }(),
          item ? item->name() : QString(), side, parent),
      item_(std::move(item)) {
    setObjectName(QStringLiteral("itemView"));
}

// ---- page -----------------------------------------------------------------------

ItemPage::ItemPage(ShellContext& ctx, Building& building, int windowWidth, QWidget* owner,
                   std::function<void()> changed, QWidget* parent)
    : QWidget(parent), ctx_(ctx), buildingId_(building.id), owner_(owner), changed_(std::move(changed)) {
    setObjectName(QStringLiteral("itemPage"));
    auto* col = page::column(this, 0, QMargins());
    const int available = windowWidth - 4 * m.gap;
    const int side = tileWidth(TileKind::Item, windowWidth, available);
    // The extra gap accounts for n tiles having n - 1 gaps between them. With a gap of 10, a side
    // of 100 and 760 available, 770 / 110 gives 7 columns, which take exactly 700 + 60.
    const int columns = std::max(1, (available + m.gap) / (side + m.gap));
    // Each region that is not null gets a card, even with no items in it. An item whose region_id
    // matches none of the regions appears on no card.
    for (const auto& r : building.regions) {
        if (!r) continue;
        auto* card = new Card(r->name, this);
        QList<QWidget*> tiles;
        for (const auto& item : building.items) {
            if (!item || item->region_id != r->id) continue;
            auto* tile = new ItemView(*ctx_.itemViews, item, side, card);
            // The shared pointer is captured by value, so the item stays alive for the click and
            // the dialog edits the building's own object.
            connect(tile, &QPushButton::clicked, this, [this, item] { showItemEditDialog(item); });
            tiles << tile;
        }
        card->setTiles(tiles, columns);
        col->addWidget(card);
        cards_ << card;
    }
}

QList<ItemView*> ItemPage::tiles(int card) const {
    QList<ItemView*> out;
    // Takes the card's position in cards_, not a region id; null regions are skipped when cards
    // are made, so the two lists can be offset. A position out of range gives an empty list.
    if (card < 0 || card >= cards_.size()) return out;
    for (QWidget* w : cards_[card]->tiles())
        if (auto* v = qobject_cast<ItemView*>(w)) out << v;
    return out;
}

void ItemPage::showItemEditDialog(const std::shared_ptr<Item>& item) {
    if (!owner_) return;
    // Copies are captured instead of this, so a result can be handled after the page is gone; the
    // owner is tested again at that time.
    QPointer<QWidget> owner = owner_;
    auto changed = changed_;
    openDialog<ItemEditDialog>(owner_.data(), ctx_.account(), buildingId_, item, [owner, changed](bool ok) {
        if (ok && owner && changed) changed();
    });
}

// ---- dialog ---------------------------------------------------------------------

QSize ItemEditDialog::dialogSize(QSize window) {
    // Each side is capped separately: a window of 300 by 900 gives 300 by 320.
    return {std::min(window.width(), 350), std::min(window.height(), 320)};
}

ItemEditDialog::ItemEditDialog(AccountClient account, std::int64_t buildingId, std::shared_ptr<Item> item,
                               std::function<void(bool)> onResult)
    : BaseDialogStructure(
          {.title = say(texts::editItemTitle), .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      account_(account), auth_(account.auth()), buildingId_(buildingId), item_(std::move(item)),
      onResult_(std::move(onResult)) {
    setObjectName(QStringLiteral("itemEditDialog"));
    setLayoutDirection(Qt::RightToLeft);
    const ThemeManager& t = theme();
    // Read for items without a log row too, so that saving such an item sends its present log
    // value back unchanged.
    log_ = item_ && item_->log;
    auto* col = page::column(content(), m.tight, QMargins(m.gap, 0, m.gap, m.gap));
    field_ = nameField(say(texts::itemNameLabel), item_ ? item_->name() : QString(), content());
    col->addWidget(field_.box);

    col->addWidget(page::plainLabel(say(texts::selectRegionLabel), content(), {.color = t.captionColor}));
    regions_ = new QComboBox(content());
    regions_->setObjectName(QStringLiteral("regionBox"));
    regions_->setMinimumHeight(m.fieldHeight);
    // Without a matching building the box stays empty, and save() then stops at the missing
    // region.
    if (const Building* b = findBuilding(auth_, buildingId_))
        for (const auto& r : b->regions)
            if (r) regions_->addItem(r->name, QVariant::fromValue<qlonglong>(r->id));
    // Adding the first entry to a combo box selects it, so the choice is set explicitly. findData
    // gives -1 when the item's region is not in the list, which leaves nothing selected; otherwise
    // a save could move the item to the first region unnoticed. Ids are stored and looked up as
    // qlonglong so that the types match.
    regions_->setCurrentIndex(item_ ? regions_->findData(QVariant::fromValue<qlonglong>(item_->region_id)) : -1);
    col->addWidget(regions_);
    regionError_ = page::plainLabel(QString(), content(), {.points = m.captionPt, .color = t.errorColor});
    regionError_->setObjectName(QStringLiteral("regionError"));
    regionError_->hide();
    col->addWidget(regionError_);

    // For other items the row, the switch and its two buttons stay null, so code using them has to
    // test first.
    if (item_ && keepsLog(*item_)) {
        logRow_ = new QWidget(content());
        logRow_->setObjectName(QStringLiteral("logRow"));
        auto* row = new QHBoxLayout(logRow_);
        row->setContentsMargins(0, m.tight, 0, m.tight);
        row->setSpacing(0);
        row->addStretch(1);
        row->addWidget(page::plainLabel(say(texts::logLabel), logRow_, {.color = t.textColor}));
        row->addSpacing(m.gap);
        logSwitch_ = new TwoPartSwitch(say(texts::logActive), t.logToggleOn, t.logToggleOff, logRow_);
        logOn_ = logSwitch_->first();
        logOn_->setObjectName(QStringLiteral("logOnButton"));
        logOff_ = logSwitch_->second();
        logOff_->setObjectName(QStringLiteral("logOffButton"));
        row->addWidget(logSwitch_);
        row->addStretch(1);
        connect(logSwitch_, &TwoPartSwitch::changed, this, [this](bool on) { setLog(on); });
        col->addWidget(logRow_);
        // Brings the new switch in line with the value read from the item; the first part stands
        // for on.
        setLog(log_);
    }

    save_ = new QPushButton(say(texts::saveItem), content());
    save_->setObjectName(QStringLiteral("saveButton"));
    t.applyButton(save_, t.simpleButtonStyle);
    busy_ = new BusyIndicator(m.busyBlock, t.busyColor, content());
    busy_->hide();
    col->addWidget(save_, 0, Qt::AlignHCenter);
    col->addWidget(busy_, 0, Qt::AlignHCenter);
    col->addStretch(1);
    connect(save_, &QPushButton::clicked, this, &ItemEditDialog::save);
}

QWidget* ItemEditDialog::initialFocus() const { return field_.edit; }

std::optional<std::int64_t> ItemEditDialog::editedRegion() const {
    // No selection is kept apart from an id, as toLongLong() on missing data would give 0.
    if (regions_->currentIndex() < 0) return std::nullopt;
    return regions_->currentData().toLongLong();
}

void ItemEditDialog::setLog(bool on) {
    log_ = on;
    // log_ is set in either case; the switch is absent for types that keep no log.
    if (logSwitch_) logSwitch_->setFirstChosen(on);
}

void ItemEditDialog::setSaving(bool on) {
    saving_ = on;
    save_->setVisible(!on);
    busy_->setVisible(on);
}

void ItemEditDialog::save() {
    const QString name = field_.edit->text();
    const auto region = editedRegion();
    // Both fields are checked before returning, so an empty name and a missing region are reported
    // together.
    field_.error->setText(name.isEmpty() ? say(texts::itemNameMissing) : QString());
    field_.error->setVisible(name.isEmpty());
    regionError_->setText(region ? QString() : say(texts::regionNotSelected));
    regionError_->setVisible(!region);
    // A call during a running save also ends here, with nothing sent and the dialog left open.
    if (saving_ || name.isEmpty() || !region || !item_) {
        if (onResult_) onResult_(false);
        return;
    }
    setSaving(true);
    // Name, region and log are copied before sending. The fields stay editable while the request
    // runs, and the reply must store what was sent, not what the dialog shows by then.
    const bool log = log_;
    Json params = Json::object();
    params["id"] = std::to_string(item_->id);
    params["region_id"] = std::to_string(*region);
    params["building_id"] = std::to_string(buildingId_);
    params["name"] = toStd(name);
    params["log"] = log ? "1" : "0";
    std::weak_ptr<const bool> alive = alive_;
    // The handler shares ownership of the item and copies the callback, so it can finish without
    // the dialog. Auth is held by address and has to outlive the request.
    request(account_, Urls::editItem, std::move(params),
            [this, alive, auth = &auth_, item = item_, name, regionId = *region, log,
             onResult = onResult_](const std::optional<Json>& reply) {
                const bool ok = replyMessage(reply) == QLatin1String("ok");
                if (ok) {
                    item->storedName = name;
                    item->region_id = regionId;
                    item->log = log;
                    // Comes after the three assignments so that the saved record includes them
                    // all.
                    auth->save();
                } else {
                    qCInfo(lcUiPagesManagement) << "item" << item->id << "not stored";
                }
                // The item is already up to date here, whether or not the dialog still exists;
                // what follows touches the dialog.
                if (alive.expired()) return;
                setSaving(false);
                if (ok) closeThen({});
                if (onResult) onResult(true);
            });
}

}  // namespace mahal::management
