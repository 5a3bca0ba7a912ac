/*
 * Lets the user edit a remote: its icon, name, region and rows of key groups. URRemoteEditDialog
 * writes changes straight into the shared URRemote and then calls rebuild(), which makes the whole
 * body anew from that model; save() checks the result and hands it to the building's remotes. A
 * remote based on a frame first fetches the frame's buttons, and the body shows a spinner or a
 * retry button until they arrive. The smaller dialogs choose a key group, arrange a row, pick an
 * icon or enter a name, and report back through callbacks.
 */
#include "ui/items/universal_remote/ur_remote_edit_dialog.h"

#include "core/l10n/texts_remote_list.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/building_setting.h"
#include "model/items/universal_remote/universal_remote.h"
#include "services/auth.h"
#include "services/ir_brand_database.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/details_dialog.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/items/universal_remote/remote_grid.h"
#include "ui/items/universal_remote/remote_icon.h"
#include "ui/items/universal_remote/ur_key_dialogs.h"
#include "ui/items/universal_remote/ur_layout_view.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/images/line_icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace mahal {
namespace remote_edit_ui {

using theme_metrics::m;

constexpr int kIconSide = 50;
constexpr int kNameHeight = 70;
constexpr int kRowSign = 26;
constexpr int kBarSign = 30;
constexpr int kPreviewHeight = 90;

QString say(const Tr& t) { return AppLocalizations::current().text(t); }

QPushButton* signButton(const ThemeManager& t, LineIcon icon, int side, const char* name, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFlat(true);
    b->setIcon(lineIcon(icon, t.textColor, side));
    b->setIconSize(QSize(side, side));
    // The button is 8 pixels larger than its sign: 34 for the signs below a row, 38 for those in
    // the title bar.
    b->setFixedSize(side + 8, side + 8);
    b->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    return b;
}

// A card of the theme's flow-menu colour, rounded.
QFrame* card(const ThemeManager& t, QWidget* parent, const char* name) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    // The selector names this one frame, so the background and border do not spread to the widgets
    // inside the card. It works only while the object name set above is the same text.
    f->setStyleSheet(QStringLiteral("#%1{background:%2;border:1px solid %3;border-radius:8px;}")
                         .arg(QString::fromLatin1(name), ThemeManager::css(t.flowMenuColor),
                              ThemeManager::css(t.dialogBorder)));
    return f;
}

// Wraps body in a vertical scroller. The scroll area takes ownership of body, which may therefore
// be created without a parent, and body's object name is replaced by the given name with "Body"
// added, which its transparent style relies on.
QScrollArea* scrollFor(QWidget* body, QWidget* parent, const char* name) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QString::fromLatin1(name));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    body->setObjectName(QString::fromLatin1(name) + QStringLiteral("Body"));
    body->setStyleSheet(QStringLiteral("#%1Body{background:transparent;}").arg(QString::fromLatin1(name)));
    scroll->setWidget(body);
    return scroll;
}

}  // namespace remote_edit_ui
namespace {
using theme_metrics::m;
}  // namespace

// No item counts as infrared. The answer decides the order in which the key-group and icon dialogs
// list their choices.
bool isInfrared(const UniversalRemote* item) {
    return !item || item->kind() == ItemTypes::UniversalIRRemote;
}

// ---- the editor ----

QSize URRemoteEditDialog::dialogSize(QSize w) { return {capped(w.width(), 0.9, 450), capped(w.height(), 0.9, 700)}; }

// Prepares the remote before anything is drawn. The region is checked against the transmitter's
// building, or the given building if the item has none, and has to be settled first because
// rebuild() shows its name. A remote with a frame starts by loading the buttons; one without goes
// straight to the editor, where it may have no rows yet.
URRemoteEditDialog::URRemoteEditDialog(const AccountClient& account, std::shared_ptr<URRemote> remote,
                                       UniversalRemote* item, Building& building)
    : BaseDialogStructure(
          {.title = remote_edit_ui::say(texts::remoteEditTitle), .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      account_(account), remote_(std::move(remote)), item_(item), building_(&building) {
    setObjectName(QStringLiteral("remoteEditDialog"));
    const ThemeManager& t = theme();
    save_ = remote_edit_ui::signButton(t, LineIcon::check, remote_edit_ui::kBarSign, "remoteSave", this);
    leftBar()->addWidget(save_);
    leftBar()->addSpacing(m.gap);
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    page::column(content(), 0, QMargins());
    // A remote whose region is gone takes its transmitter's.
    Building* home = item ? item->getBuilding() : building_;
    if (!home) home = building_;
    const auto& regions = home->regions;
    const bool known = std::any_of(regions.begin(), regions.end(),
                                   [&](const std::shared_ptr<Region>& r) { return r && r->id == remote_->regionId; });
    if (!known && item) remote_->regionId = item->region_id;
    if (remote_->frameId > 0) getButtons();
    else rebuild();
}

// Also serves the retry button. The flags are set before rebuild(), so the spinner replaces the
// failure message at once. The reply comes later and may find the dialog deleted or closed, so it
// tests both before touching a member.
void URRemoteEditDialog::getButtons() {
    loading_ = true;
    failed_ = false;
    rebuild();
    QPointer<URRemoteEditDialog> self(this);
    ir_brand_requests::buttons(account_, remote_->frameId, [self](std::optional<Json> reply) {
        if (!self || !self->isOpen()) return;
        self->loading_ = false;
        if (!reply) {
            qCInfo(lcUiItems) << "the buttons of frame" << self->remote_->frameId << "did not arrive";
            self->failed_ = true;
            self->rebuild();
            return;
        }
        self->frameButtons_ = irRecordList(*reply, "buttons", self->account_.auth().settings());
        // Default rows are made only for a remote that has none; a layout that already exists
        // stays as it is. This has to follow the assignment of frameButtons_, from which the new
        // groups are filled.
        if (self->remote_->rows.empty()) self->initializeLayout();
        self->rebuild();
    });
}

// The common way into a row for both default and chosen groups, so that each passes through
// fillFromFrame(). Appending may move the row's other groups in memory, which is why callers
// rebuild the views afterwards.
void URRemoteEditDialog::addLayout(URRow& row, URLayout group) {
    fillFromFrame(group, frameButtons_);
    row.layouts.push_back(std::move(group));
}

// Expects a remote without rows, since it appends. It makes a row with Power at the start and a
// centred one with Volume, Navigator and Page. Each row is filled before it is moved into the
// remote.
void URRemoteEditDialog::initializeLayout() {
    URRow first;
    first.align = RowAlign::start;
    addLayout(first, URLayout::fromType(URLayouts::Power));
    remote_->rows.push_back(std::move(first));
    URRow second;
    second.align = RowAlign::center;
    for (URLayouts k : {URLayouts::Volume, URLayouts::Navigator, URLayouts::Page})
        addLayout(second, URLayout::fromType(k));
    remote_->rows.push_back(std::move(second));
}

// Makes the body again from the model and the two flags; call it after each change to the remote.
// Key views point at groups inside the rows, so views made before a row or group was added or
// removed must not be used again.
void URRemoteEditDialog::rebuild() {
    // The old body goes once the event that rebuilt it is over (a press of
    // one of its own buttons may be what rebuilt it).
    if (body_) {
        content()->layout()->removeWidget(body_);
        body_->hide();
        body_->deleteLater();
    }
    // These pointed into the old body. They stay null, and the lists stay empty, when the function
    // returns early for the spinner or the failure message.
    icon_ = name_ = region_ = addRow_ = retry_ = nullptr;
    brand_ = failure_ = nullptr;
    scroll_ = nullptr;
    rowControls_.clear();
    groups_.clear();
    body_ = new QWidget(content());
    body_->setObjectName(QStringLiteral("remoteEditBody"));
    content()->layout()->addWidget(body_);
    const ThemeManager& t = theme();
    auto* col = page::column(body_, m.gap, QMargins(m.gap, 0, m.gap, m.gap));
    if (loading_) {
        col->addWidget(new BusyIndicator(m.busyPage, t.busyColor, body_), 1, Qt::AlignCenter);
        return;
    }
    if (failed_) {
        col->addStretch(1);
        failure_ = page::plainLabel(remote_edit_ui::say(texts::remoteButtonsFailed), body_,
                                    {.color = t.errorColor, .align = Qt::AlignCenter, .wrap = true});
        failure_->setObjectName(QStringLiteral("remoteButtonsFailed"));
        col->addWidget(failure_);
        retry_ = page::button(t, remote_edit_ui::say(texts::remoteRetry), body_);
        retry_->setObjectName(QStringLiteral("remoteButtonsRetry"));
        connect(retry_, &QPushButton::clicked, this, [this] { getButtons(); });
        col->addWidget(retry_, 0, Qt::AlignCenter);
        col->addStretch(1);
        return;
    }
    if (remote_->frameId > 0) {
        brand_ = page::plainLabel(remote_->brand + QStringLiteral(" - ") + remote_->frameName, body_,
                                  {.color = t.textColor, .align = Qt::AlignCenter});
        brand_->setObjectName(QStringLiteral("remoteBrand"));
        col->addWidget(brand_);
    }
    // The icon and the name.
    auto* top = remote_edit_ui::card(t, body_, "remoteNameCard");
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(m.gap, m.gap, m.gap, m.gap);
    icon_ = new QPushButton(top);
    icon_->setObjectName(QStringLiteral("remoteIcon"));
    icon_->setFlat(true);
    // The picture is made at 100 by 100 pixels and shown at 50 by 50, which leaves detail for
    // dense screens.
    icon_->setIcon(QIcon(imagePixmap(RemoteIcon(remote_->viewType).image(), QSize(remote_edit_ui::kIconSide, remote_edit_ui::kIconSide) * 2)));
    icon_->setIconSize(QSize(remote_edit_ui::kIconSide, remote_edit_ui::kIconSide));
    icon_->setFixedSize(remote_edit_ui::kIconSide + 10, remote_edit_ui::kIconSide + 10);
    icon_->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    topRow->addWidget(icon_);
    name_ = page::button(t, remote_->name, top);
    name_->setObjectName(QStringLiteral("remoteNameButton"));
    name_->setMinimumHeight(remote_edit_ui::kNameHeight);
    topRow->addWidget(name_, 1);
    col->addWidget(top);
    // The callbacks below run when another dialog has made its choice, and by then this one may be
    // gone; the guarded pointer lets them notice and do nothing.
    QPointer<URRemoteEditDialog> self(this);
    connect(icon_, &QPushButton::clicked, this, [this, self] {
        openDialog<IconSelectorDialog>(this, [self](std::int64_t n) {
            if (!self) return;
            self->remote_->viewType = n;
            self->rebuild();
        }, item_.data());
    });
    connect(name_, &QPushButton::clicked, this, [this, self] {
        openDialog<RenameDialog>(this, remote_->name, remote_edit_ui::say(texts::remoteRename), 0, [self](const QString& n) {
            if (!self) return;
            self->remote_->name = n;
            self->rebuild();
        });
    });
    // The region.
    auto* place = remote_edit_ui::card(t, body_, "remoteRegionCard");
    auto* placeRow = new QHBoxLayout(place);
    placeRow->setContentsMargins(m.gap, m.tight, m.gap, m.tight);
    placeRow->addWidget(page::plainLabel(remote_edit_ui::say(texts::remoteSelectRegion) + QStringLiteral(" : "), place,
                                         {.color = t.textColor}));
    Building* home = item_ && item_->getBuilding() ? item_->getBuilding() : building_;
    // Stays empty if the remote's region is not in the building, and the button then has no text.
    QString regionName;
    for (const auto& r : home->regions)
        if (r && r->id == remote_->regionId) regionName = r->name;
    region_ = page::button(t, regionName, place);
    region_->setObjectName(QStringLiteral("remoteRegionButton"));
    placeRow->addWidget(region_, 1);
    col->addWidget(place);
    connect(region_, &QPushButton::clicked, this, [this, self, home] {
        // Collected at the click, so the picker lists the regions as they are then. Null entries
        // are dropped because the picker's label and choice callbacks read through the pointer.
        std::vector<std::shared_ptr<Region>> regions;
        for (const auto& r : home->regions)
            if (r) regions.push_back(r);
        openDialog<PickerDialog<std::shared_ptr<Region>>>(
            this, remote_edit_ui::say(texts::remoteSelectRegion), regions, [](const std::shared_ptr<Region>& r) { return r->name; },
            [self](const std::shared_ptr<Region>& r) {
                if (!self) return;
                self->remote_->regionId = r->id;
                self->rebuild();
            });
    });
    auto* heading = page::plainLabel(remote_edit_ui::say(texts::remoteLayers), body_, {.bold = true, .color = t.textColor});
    heading->setObjectName(QStringLiteral("remoteLayersHeading"));
    col->addWidget(heading);
    // Created without a parent and filled first; scrollFor() then takes it over.
    auto* rows = new QWidget();
    rowsContent(rows);
    scroll_ = remote_edit_ui::scrollFor(rows, body_, "remoteRows");
    col->addWidget(scroll_, 1);
}

// Fills parent with a card and three control buttons for each row, then the button that adds a
// row. It also fills groups_ and rowControls_, which rebuild() has emptied beforehand. The same
// widget is returned.
QWidget* URRemoteEditDialog::rowsContent(QWidget* parent) {
    const ThemeManager& t = theme();
    auto* col = page::column(parent, m.gap, QMargins());
    QPointer<URRemoteEditDialog> self(this);
    std::shared_ptr<URRemote> remote = remote_;
    // Pressing a key opens the dialog that edits it; a long press does the same as a short one, as
    // the flag is not read. Without an item nothing happens. The handler holds a share of the
    // remote, and the key it receives is a reference into that remote.
    const KeyHandler learn = [self, remote](URKey& key, bool) {
        if (!self || !self->item_) return;
        showButtonEditDialog(self->account_.messages(), *self->item_, remote, key, [] {}, self.data());
    };
    for (std::size_t i = 0; i < remote_->rows.size(); ++i) {
        URRow& row = remote_->rows[i];
        auto* box = remote_edit_ui::card(t, parent, "remoteRowCard");
        auto* inside = page::column(box, 0, QMargins(m.tight, m.tight, m.tight, m.tight));
        inside->addLayout(rowLine(row, learn, true, box, groups_));
        // A row can lose its last group in the settings dialog. It then has no view to give it
        // height, so this space keeps its card visible.
        if (row.layouts.empty()) inside->addSpacing(remote_edit_ui::kRowSign);
        col->addWidget(box);
        auto* line = new QHBoxLayout();
        line->addStretch(1);
        RowControls c{remote_edit_ui::signButton(t, LineIcon::plus, remote_edit_ui::kRowSign, "rowAdd", parent),
                      remote_edit_ui::signButton(t, LineIcon::settings, remote_edit_ui::kRowSign, "rowSettings", parent),
                      remote_edit_ui::signButton(t, LineIcon::trash, remote_edit_ui::kRowSign, "rowDelete", parent)};
        for (QPushButton* b : {c.add, c.settings, c.remove}) line->addWidget(b);
        line->addStretch(1);
        col->addLayout(line);
        rowControls_.push_back(c);
        // The handlers keep the row's index and not a reference, because adding a row can move the
        // others in memory. The units already taken are summed at the click, and the selector
        // offers just the kinds that fit in what remains.
        connect(c.add, &QPushButton::clicked, this, [this, self, i] {
            std::int64_t used = 0;
            for (const URLayout& l : remote_->rows[i].layouts) used += l.flex;
            openDialog<RemoteLayoutSelectorDialog>(
                this,
                [self, i](URLayout group) {
                    // Checked again because the choice arrives later, when the dialog may be gone
                    // or the list of rows shorter.
                    if (!self || i >= self->remote_->rows.size()) return;
                    self->addLayout(self->remote_->rows[i], std::move(group));
                    self->rebuild();
                },
                kRowUnits - used, item_.data());
        });
        connect(c.settings, &QPushButton::clicked, this, [this, self, i] {
            // The settings dialog edits this row in place through a pointer, so no row may be
            // added or removed while it is open. It reports each change, and the editor behind it
            // is redrawn at once.
            openDialog<IRRowSettingDialog>(this, remote_->rows[i], [self] {
                if (self) self->rebuild();
            });
        });
        connect(c.remove, &QPushButton::clicked, this, [this, i] {
            // The rows after this one move up: with three rows, removing row 0 turns row 2 into
            // row 1. The indexes held by the remaining controls are then out of date, and
            // rebuild() replaces the controls with new ones.
            if (i < remote_->rows.size()) remote_->rows.erase(remote_->rows.begin() + std::ptrdiff_t(i));
            rebuild();
        });
    }
    addRow_ = new QPushButton(parent);
    addRow_->setObjectName(QStringLiteral("remoteAddRow"));
    t.applyButton(addRow_, t.simpleButtonStyle);
    addRow_->setMinimumHeight(40);
    page::iconAndText(addRow_, t, LineIcon::plus, 20, remote_edit_ui::say(texts::remoteAddRow), 5);
    col->addWidget(addRow_);
    col->addStretch(1);
    connect(addRow_, &QPushButton::clicked, this, [this, self] {
        openDialog<RemoteLayoutSelectorDialog>(
            this,
            [self](URLayout group) {
                if (!self) return;
                // The row is made only once a group has been chosen, so leaving the selector
                // without a choice adds no empty row.
                URRow row;
                row.align = RowAlign::center;
                self->addLayout(row, std::move(group));
                self->remote_->rows.push_back(std::move(row));
                self->rebuild();
            },
            kRowUnits, item_.data());
    });
    return parent;
}

// Refuses a remote without rows and stays open. If at least one key has no data it asks first, and
// stores only on a yes; any other answer leaves the editor as it was.
void URRemoteEditDialog::save() {
    if (remote_->rows.empty()) {
        openDialog<DetailsDialog>(this, remote_edit_ui::say(texts::remoteWarning), remote_edit_ui::say(texts::remoteAddOneLayer));
        return;
    }
    const auto keys = remote_->allKeys();
    const bool lacking = std::any_of(keys.begin(), keys.end(), [](const URKey* k) { return k->data.empty(); });
    if (!lacking) {
        store();
        return;
    }
    QPointer<URRemoteEditDialog> self(this);
    openDialog<ConfirmationDialog>(this, remote_edit_ui::say(texts::remoteNoCodeQuestion), [self](bool ok) {
        if (ok && self) self->store();
    });
}

void URRemoteEditDialog::store() {
    if (building_->remotes) building_->remotes->saveRemote(remote_);
    closeThen({});
}

// ---- the key-group choice ----

QSize RemoteLayoutSelectorDialog::dialogSize(QSize w) {
    return {capped(w.width(), 0.9, 400), capped(w.height(), 0.9, 900)};
}

// Lists the key groups whose flex fits into freeUnits, each as a button with a picture of the
// group. Enumeration values are made from 0 up to kLayoutKindCount - 1, so the kinds have to be
// numbered without gaps.
RemoteLayoutSelectorDialog::RemoteLayoutSelectorDialog(std::function<void(URLayout)> selection,
                                                       std::int64_t freeUnits, const UniversalRemote* item)
    : BaseDialogStructure(
          {.title = remote_edit_ui::say(texts::remoteSelectLayer), .portraitSize = dialogSize, .landscapeSize = dialogSize}) {
    setObjectName(QStringLiteral("layoutSelectorDialog"));
    const ThemeManager& t = theme();
    for (int k = 0; k < kLayoutKindCount; ++k)
        if (layoutFlex(URLayouts(k)) <= freeUnits) kinds_.push_back(URLayouts(k));
    if (!isInfrared(item)) std::reverse(kinds_.begin(), kinds_.end());
    // Each picture keeps a pointer to its element of previews_. Without the reserved room, a later
    // push_back could move the elements and leave those pointers dangling.
    previews_.reserve(kinds_.size());
    auto* outer = page::column(content(), 0, QMargins());
    auto* body = new QWidget();
    auto* col = page::column(body, m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    for (URLayouts kind : kinds_) {
        previews_.push_back(URLayout::fromType(kind));
        auto* b = new QPushButton(body);
        b->setObjectName(QStringLiteral("layoutChoice"));
        t.applyButton(b, t.simpleButtonStyle);
        auto* line = new QHBoxLayout(b);
        line->setContentsMargins(m.tight, m.tight, m.tight, m.tight);
        line->setSpacing(0);
        URLayoutView* v = getWidget(previews_.back(), nullptr, false, b);
        v->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Clicks pass through the picture to the button beneath it, which is what makes the
        // choice.
        v->setAttribute(Qt::WA_TransparentForMouseEvents);
        const int units = int(previews_.back().flex);
        // The picture and the empty rest share the line by units, so a group that needs half of a
        // row's units is shown at about half the width.
        line->addWidget(v, units);
        if (units < kRowUnits) line->addStretch(int(kRowUnits) - units);
        // Height hints are capped at 3 * 90 = 270. The tallest kind, the keypad, asks for 215, so
        // the cap does not cut it.
        b->setMinimumHeight(std::min(v->sizeHint().height(), remote_edit_ui::kPreviewHeight * 3) + 2 * m.tight);
        col->addWidget(b);
        choices_.push_back(b);
        connect(b, &QPushButton::clicked, this, [this, kind, selection] {
            // The inner callback holds copies of the kind and the selection function and nothing
            // of the dialog, which is closing. The caller gets a fresh group made from the kind,
            // not the one in the preview.
            closeThen([kind, selection] {
                if (selection) selection(URLayout::fromType(kind));
            });
        });
    }
    col->addStretch(1);
    outer->addWidget(remote_edit_ui::scrollFor(body, content(), "layoutChoices"), 1);
}

// ---- the row settings ----

QSize IRRowSettingDialog::dialogSize(QSize w) { return {std::min(w.width(), 300), std::min(w.height(), 800)}; }

// Edits the given row directly, so the row must stay at its address while the dialog lives. Each
// change is followed by a call to changed, if there is one; there is no separate step to confirm.
IRRowSettingDialog::IRRowSettingDialog(URRow& row, std::function<void()> changed)
    : BaseDialogStructure(
          {.title = remote_edit_ui::say(texts::remoteRowSettings), .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      row_(&row), changed_(std::move(changed)) {
    setObjectName(QStringLiteral("rowSettingDialog"));
    const ThemeManager& t = theme();
    auto* col = page::column(content(), m.gap, QMargins(m.gap, 0, m.gap, m.gap));
    col->addWidget(page::plainLabel(remote_edit_ui::say(texts::remoteRowArrangement) + QStringLiteral(" : "), content(),
                                    {.color = t.textColor}));
    // Right to left in every language: right, center, between, left.
    auto* toggle = new QHBoxLayout();
    toggle->setDirection(QBoxLayout::RightToLeft);
    toggle->setSpacing(0);
    int index = 0;
    for (const Tr* text : {&texts::remoteAlignRight, &texts::remoteAlignCenter, &texts::remoteAlignBetween,
                           &texts::remoteAlignLeft}) {
        auto* b = new QPushButton(remote_edit_ui::say(*text), content());
        b->setObjectName(QStringLiteral("alignOption"));
        b->setMinimumHeight(36);
        toggle->addWidget(b, 1);
        options_.push_back(b);
        // The index is captured by value for each button. It stands for the same place in
        // options_, isSelected_ and the alignments in changeAlign(): 0 is start, 1 center, 2
        // spaceBetween and 3 end. A new order has to be made in all of them.
        connect(b, &QPushButton::clicked, this, [this, index] { changeAlign(index); });
        ++index;
    }
    col->addLayout(toggle);
    col->addWidget(page::plainLabel(remote_edit_ui::say(texts::remoteLayers), content(), {.bold = true, .color = t.textColor}));
    layers_ = new QWidget();
    col->addWidget(remote_edit_ui::scrollFor(layers_, content(), "rowLayers"), 1);
    // Has to come after the options exist, since it styles them, just as layers() needs the
    // layers_ widget made above.
    fillIsSelected();
    layers();
}

// Works out the chosen option from the row itself, so the alignment must be written before this is
// called. At most one entry is true, and that option gets the highlighted colours.
void IRRowSettingDialog::fillIsSelected() {
    const RowAlign a = row_->align;
    isSelected_ = {a == RowAlign::start, a == RowAlign::center, a == RowAlign::spaceBetween, a == RowAlign::end};
    const ThemeManager& t = theme();
    for (std::size_t i = 0; i < options_.size(); ++i) {
        const bool on = isSelected_[i];
        options_[i]->setStyleSheet(
            QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %3;}")
                .arg(ThemeManager::css(on ? t.remoteAlignChosen : t.flowMenuColor),
                     ThemeManager::css(on ? t.remoteAlignChosenText : t.textColor),
                     ThemeManager::css(t.dialogBorder)));
    }
}

void IRRowSettingDialog::changeAlign(int index) {
    static constexpr RowAlign kAligns[] = {RowAlign::start, RowAlign::center, RowAlign::spaceBetween, RowAlign::end};
    // Keeps the index inside the four alignments listed above.
    if (index < 0 || index > 3) return;
    row_->align = kAligns[index];
    fillIsSelected();
    if (changed_) changed_();
}

// Builds the list of the row's groups again from scratch, at the start and after each removal. The
// old widgets are hidden now but deleted later, because the click on one of their own delete
// buttons may be what led here.
void IRRowSettingDialog::layers() {
    deletes_.clear();
    for (QObject* c : layers_->children())
        if (auto* w = qobject_cast<QWidget*>(c)) {
            w->hide();
            w->deleteLater();
        }
    // A widget can have only one layout, so the old one must go before the new column is set.
    // Deleting it leaves the widgets alone, and on the first call there is none to delete.
    delete layers_->layout();
    const ThemeManager& t = theme();
    auto* col = page::column(layers_, m.gap, QMargins());
    for (std::size_t i = 0; i < row_->layouts.size(); ++i) {
        auto* line = new QHBoxLayout();
        auto* box = remote_edit_ui::card(t, layers_, "rowLayerCard");
        auto* inside = page::column(box, 0, QMargins(m.tight, m.tight, m.tight, m.tight));
        URLayoutView* v = getWidget(row_->layouts[i], nullptr, false, box);
        v->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        v->setMinimumHeight(std::min(v->sizeHint().height(), remote_edit_ui::kPreviewHeight * 3));
        inside->addWidget(v);
        line->addWidget(box, 1);
        auto* remove = remote_edit_ui::signButton(t, LineIcon::trash, remote_edit_ui::kRowSign, "layerDelete", layers_);
        line->addWidget(remove);
        col->addLayout(line);
        deletes_.push_back(remove);
        connect(remove, &QPushButton::clicked, this, [this, i] {
            // Removing a group shifts those after it, so the indexes in the other buttons and the
            // pointers in the pictures no longer fit. The editor is told first, then layers()
            // makes both anew. The last group may be removed too, which leaves an empty row.
            if (i < row_->layouts.size()) row_->layouts.erase(row_->layouts.begin() + std::ptrdiff_t(i));
            if (changed_) changed_();
            layers();
        });
    }
    col->addStretch(1);
}

// ---- the icon choice ----

QSize IconSelectorDialog::dialogSize(QSize w) { return {capped(w.width(), 0.9, 400), capped(w.height(), 0.9, 600)}; }

// Offers the icon numbers 1 to 19 without 9, which makes 18 tiles or six rows of three. For an
// item that is not infrared the list runs from 19 down to 1. The chosen number is handed over
// through closeThen() by a callback that holds only copies.
IconSelectorDialog::IconSelectorDialog(std::function<void(std::int64_t)> selection, const UniversalRemote* item)
    : BaseDialogStructure(
          {.title = remote_edit_ui::say(texts::remoteSelectIcon), .portraitSize = dialogSize, .landscapeSize = dialogSize}) {
    setObjectName(QStringLiteral("iconSelectorDialog"));
    const ThemeManager& t = theme();
    for (std::int64_t n = 1; n <= 19; ++n)
        if (n != 9) numbers_.push_back(n);
    if (!isInfrared(item)) std::reverse(numbers_.begin(), numbers_.end());
    auto* grid = new RemoteGrid([](int) { return 3; });
    std::vector<QWidget*> tiles;
    for (std::int64_t n : numbers_) {
        auto* b = new QPushButton();
        b->setObjectName(QStringLiteral("iconChoice"));
        // Puts the icon's number on its button, since the object name is the same for all the
        // tiles.
        b->setProperty("icon", qlonglong(n));
        t.applyButton(b, t.simpleButtonStyle);
        b->setIcon(QIcon(imagePixmap(RemoteIcon(n).image(), QSize(remote_edit_ui::kIconSide, remote_edit_ui::kIconSide) * 2)));
        b->setIconSize(QSize(remote_edit_ui::kIconSide, remote_edit_ui::kIconSide));
        connect(b, &QPushButton::clicked, this, [this, n, selection] {
            closeThen([n, selection] {
                if (selection) selection(n);
            });
        });
        tiles.push_back(b);
        choices_.push_back(b);
    }
    grid->setTiles(std::move(tiles));
    auto* col = page::column(content(), 0, QMargins());
    col->addWidget(remote_edit_ui::scrollFor(grid, content(), "iconChoices"), 1);
}

// ---- the name ----

QSize RemoteNameDialog::dialogSize(QSize w) { return {capped(w.width(), 0.9, 500), 200}; }

RemoteNameDialog::RemoteNameDialog(const QString& name, const QString& title, std::function<void(const QString&)> done)
    : BaseDialogStructure({.title = title, .portraitSize = dialogSize, .landscapeSize = dialogSize}) {
    setObjectName(QStringLiteral("remoteNameDialog"));
    const ThemeManager& t = theme();
    done_ = remote_edit_ui::signButton(t, LineIcon::check, remote_edit_ui::kBarSign, "remoteNameDone", this);
    leftBar()->addWidget(done_);
    leftBar()->addSpacing(m.gap);
    auto* col = page::column(content(), m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    field_ = page::lineEdit(t, content());
    field_->setObjectName(QStringLiteral("remoteNameField"));
    // The field runs from right to left whatever the language of the program is.
    field_->setLayoutDirection(Qt::RightToLeft);
    QFont f = field_->font();
    f.setPixelSize(30);
    field_->setFont(f);
    field_->setText(name);
    col->addWidget(field_);
    col->addStretch(1);
    connect(done_, &QPushButton::clicked, this, [this, done] {
        // Read before closing, while the field still exists, and carried along as a copy. The text
        // goes out as typed: it is not trimmed and may be empty.
        const QString text = field_->text();
        closeThen([done, text] {
            if (done) done(text);
        });
    });
}

QWidget* RemoteNameDialog::initialFocus() const { return field_; }

}  // namespace mahal
