/*
 * Shows what is shared into and out of one building on two tabs, and passes the user's changes to
 * ItemShareController. The registered opener makes the dialog with the building's id; the
 * constructor builds the tab bar and two scroll areas once, and rebuild() fills them with new
 * widgets. The buttons never alter the lists themselves: they call the controller or open another
 * dialog, and the lists follow when a signal from the controller or Auth runs rebuild(). As rows
 * are thrown away on each rebuild, their callbacks keep ids and copied strings, not references
 * into the model.
 */
#include "ui/settings/shared_items_dialog.h"

#include "core/l10n/texts_sharing.h"
#include "model/building.h"
#include "model/item.h"
#include "model/shared_item.h"
#include "model/session.h"
#include "model/user.h"
#include "services/auth.h"
#include "services/item_share_controller.h"
#include "services/user_messages.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/context/openers.h"
#include "ui/settings/share_item_add_dialog.h"
#include "ui/settings/share_item_dialog.h"
#include "ui/items/item_view_registry.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/line_icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace mahal {

namespace {
using l10n_short::say;
using theme_metrics::m;

// The page takes the width of the viewport (setWidgetResizable), so no horizontal bar is needed.
// Both the viewport's fill and the style sheet's background are turned off, so that the dialog's
// surface shows through.
QScrollArea* shareScroll(QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    return scroll;
}

// A card that is one big button: an icon and a text side by side in the
// middle (receive, share, the offer's two actions).
QPushButton* actionCard(LineIcon icon, const Tr& text, const QString& name, QWidget* parent) {
    const ThemeManager& t = DialogOverlay::theme();
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    // The caption goes to page::iconAndText and not to the button's own text, so assistive tools
    // need the name set here.
    b->setAccessibleName(say(text));
    // The height of a tile of kTileSide with the card padding above and below it, to match the
    // item rows, which have the same margins around their tile.
    b->setMinimumHeight(SharedItemsDialog::kTileSide + 2 * m.cardPadding);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton{background:%1;border:none;border-radius:%2px;}"
                                    "QPushButton:pressed{background:%3;}")
                         .arg(ThemeManager::css(t.shareCard))
                         .arg(m.cardRadius)
                         .arg(ThemeManager::css(t.textColor36)));
    page::iconAndText(b, t, icon, m.iconButton, say(text), m.gap);
    return b;
}

// An empty subtitle still gets its label, as for an item without a region, so the box is made of
// two lines in either case.
QWidget* twoLineText(const QString& title, const QString& subtitle, QWidget* parent) {
    const ThemeManager& t = DialogOverlay::theme();
    auto* box = new QWidget(parent);
    auto* col = page::column(box, m.tight, QMargins());
    col->addWidget(page::plainLabel(title, box, {.points = m.bodyPt, .bold = true}));
    col->addWidget(page::plainLabel(subtitle, box, {.points = m.notePt, .color = t.captionColor}));
    return box;
}
}  // namespace

// ---------------------------------------------------------------- the shell's opener

namespace share_ui {

void installSharedItemsOpener(ShellContext& ctx, ItemShareController& controller) {
    // Replaces any earlier entry for this feature. ctx is captured by reference and must outlive
    // the entry; the controller is held weakly, and once it is destroyed the menu entry does
    // nothing.
    ctx.openers.features[BuildingFeature::SharedItems] = [&ctx, c = QPointer<ItemShareController>(&controller)](
                                                             Building& building, QWidget* owner) {
        // Only the id goes on to the dialog, because the Building reference is good for this call
        // alone.
        if (c) openDialog<SharedItemsDialog>(owner, ctx, *c, building.id);
    };
}

}  // namespace share_ui

// ---------------------------------------------------------------- the dialog

SharedItemsDialog::SharedItemsDialog(ShellContext& ctx, ItemShareController& controller, std::int64_t buildingId)
    : BaseDialogStructure({.title = say(texts::sharedItemsTitle)}), session_(*ctx.engine.session),
      messages_(*ctx.engine.messages), views_(*ctx.itemViews), controller_(&controller), buildingId_(buildingId) {
    setObjectName(QStringLiteral("sharedItemsDialog"));
    const ThemeManager& t = theme();
    auto* col = page::column(content(), m.gap, QMargins(m.gap, 0, m.gap, m.gap));
    tabs_ = new QTabBar(content());
    tabs_->setObjectName(QStringLiteral("sharedTabs"));
    tabs_->setExpanding(true);
    tabs_->setDrawBase(false);
    // The order of the tabs must stay that of the pages added below: the bar's index is used
    // directly as the stack's index, 0 for received and 1 for shared.
    tabs_->addTab(say(texts::sharedTabReceived));
    tabs_->addTab(say(texts::sharedTabShared));
    // The arguments fill the markers in order: caption colour, padding, then the accent, which
    // replaces both places of %3. The transparent border on unselected tabs keeps the text from
    // moving when a tab is selected.
    tabs_->setStyleSheet(QStringLiteral("QTabBar::tab{color:%1;padding:%2px;border:none;border-bottom:2px solid transparent;}"
                                        "QTabBar::tab:selected{color:%3;border-bottom:2px solid %3;}")
                             .arg(ThemeManager::css(t.captionColor))
                             .arg(m.gap)
                             .arg(ThemeManager::css(t.accent)));
    col->addWidget(tabs_);
    pages_ = new QStackedWidget(content());
    receivedScroll_ = shareScroll(pages_);
    receivedScroll_->setObjectName(QStringLiteral("receivedTab"));
    sharedScroll_ = shareScroll(pages_);
    sharedScroll_->setObjectName(QStringLiteral("sharedTab"));
    pages_->addWidget(receivedScroll_);
    pages_->addWidget(sharedScroll_);
    col->addWidget(pages_, 1);
    connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
    // Any of these signals can make the shown rows stale, so each one rebuilds both tabs. With the
    // dialog as receiver, Qt drops the connections when it is destroyed.
    connect(&controller, &ItemShareController::changed, this, &SharedItemsDialog::rebuild);
    connect(ctx.engine.auth, &Auth::buildingsChanged, this, &SharedItemsDialog::rebuild);
    connect(ctx.engine.auth, &Auth::userChanged, this, &SharedItemsDialog::rebuild);
    // The first fill, which needs both scroll areas to exist. If the building is already gone
    // here, the tabs stay empty.
    rebuild();
}

// Looks the building up anew each time, since an earlier pointer may be dead after a
// synchronisation. The check of controller_ here also covers sharedWidget(), which uses it without
// a check of its own.
void SharedItemsDialog::rebuild() {
    Building* b = share_ui::buildingOf(session_, buildingId_);
    if (!b || !controller_) {
        // The building went with a synchronisation or a logout.
        if (isOpen()) dismiss();
        return;
    }
    // QScrollArea::setWidget() deletes the page it held before, so nothing may keep a pointer to a
    // row across a rebuild.
    receivedScroll_->setWidget(receivedWidget(*b, receivedScroll_));
    sharedScroll_->setWidget(sharedWidget(*b, sharedScroll_));
    // On the dialog's surface, as the rest of it.
    receivedScroll_->widget()->setAutoFillBackground(false);
    // This has to come after setWidget(), which turns the widget's background fill on.
    sharedScroll_->widget()->setAutoFillBackground(false);
}

// Lists the received items in the building's order, skipping empty pointers, and ends with the
// receive card, which is there even when the list is empty.
QWidget* SharedItemsDialog::receivedWidget(Building& building, QWidget* parent) {
    auto* body = new QWidget(parent);
    body->setObjectName(QStringLiteral("receivedList"));
    auto* col = page::column(body, m.rowGap, QMargins());
    for (const auto& s : building.sharedItems)
        if (s) col->addWidget(sharedItemView(building, *s, body));
    auto* receive = actionCard(LineIcon::plus, texts::sharedReceive, QStringLiteral("receiveCard"), body);
    connect(receive, &QPushButton::clicked, this, [this] {
        // The controller is checked at the click, as it may have been destroyed since the card was
        // built.
        if (controller_) openDialog<ShareItemAddDialog>(this, session_, *controller_, buildingId_);
    });
    col->addWidget(receive);
    // The scroll area stretches the body to the viewport, and this takes up the spare height, so a
    // short list stays at the top.
    col->addStretch(1);
    return body;
}

// Called from rebuild() once controller_ is known to be set. The items already shared out come
// first; below them stands either the open offer with its two actions or the card that starts a
// new one.
QWidget* SharedItemsDialog::sharedWidget(Building& building, QWidget* parent) {
    const ThemeManager& t = theme();
    auto* body = new QWidget(parent);
    body->setObjectName(QStringLiteral("sharedList"));
    auto* col = page::column(body, m.rowGap, QMargins());
    for (const auto& s : building.sharedOutItems)
        if (s) col->addWidget(sharedItemView(building, *s, body));
    // The pointer is used only while the page is built. No callback below keeps it, because the
    // offer can be withdrawn while its buttons are still shown.
    const ShareOffer* offer = controller_->offerOf(building.id);
    if (offer) {
        QFrame* pending = share_ui::card(t.sharePending, QStringLiteral("pendingCard"), body);
        auto* pcol = page::column(pending, m.rowGap, QMargins(m.cardPadding, m.cardPadding, m.cardPadding, m.cardPadding));
        pcol->addWidget(page::plainLabel(say(texts::sharedAwaiting), pending, {.bold = true}));
        QFrame* codeCard = share_ui::card(t.sharePendingInner, QStringLiteral("codeCard"), pending);
        auto* row = new QHBoxLayout(codeCard);
        row->setContentsMargins(m.cardPadding, m.tight, m.cardPadding, m.tight);
        auto* code = page::plainLabel(say(texts::sharedCodeLabel) + offer->shareCode, codeCard);
        code->setObjectName(QStringLiteral("shareCodeText"));
        row->addWidget(code, 1);
        auto* copy = share_ui::iconButton(int(LineIcon::copy), QStringLiteral("copyButton"), codeCard);
        // The code is copied into the callback, so the click doesn't depend on the offer still
        // being there.
        connect(copy, &QPushButton::clicked, this,
                [this, c = offer->shareCode] { share_ui::copyShareCode(messages_, c); });
        row->addWidget(copy);
        auto* qr = share_ui::iconButton(int(LineIcon::qrCode), QStringLiteral("qrButton"), codeCard);
        connect(qr, &QPushButton::clicked, this, [this] {
            if (controller_) openDialog<ShareItemDialog>(this, messages_, *controller_, buildingId_);
        });
        row->addWidget(qr);
        pcol->addWidget(codeCard);
        for (const auto& item : offer->items)
            if (item) pcol->addWidget(pendingShareItemView(item, pending));
        col->addWidget(pending);

        auto* buttons = new QHBoxLayout();
        buttons->setSpacing(m.gap);
        auto* remove = actionCard(LineIcon::trash, texts::sharedRemoveSharing, QStringLiteral("removeSharingButton"), body);
        connect(remove, &QPushButton::clicked, this, [this] {
            if (controller_) controller_->removeItems(buildingId_);
        });
        auto* edit = actionCard(LineIcon::pencil, texts::sharedEditItems, QStringLiteral("editItemsButton"), body);
        // The same selector with the same arguments as the share card below: nothing passed from
        // here tells it whether an offer exists.
        connect(edit, &QPushButton::clicked, this, [this] {
            if (controller_) openDialog<ShareItemItemSelectorDialog>(this, session_, *controller_, buildingId_);
        });
        buttons->addWidget(remove, 1);
        buttons->addWidget(edit, 1);
        col->addLayout(buttons);
    } else {
        auto* share = actionCard(LineIcon::plus, texts::sharedShare, QStringLiteral("shareCard"), body);
        connect(share, &QPushButton::clicked, this, [this] {
            if (controller_) openDialog<ShareItemItemSelectorDialog>(this, session_, *controller_, buildingId_);
        });
        col->addWidget(share);
    }
    col->addStretch(1);
    return body;
}

// One row for either direction of sharing: tile, the share's name over its source building's name,
// and the delete button.
QWidget* SharedItemsDialog::sharedItemView(Building& building, const SharedItem& shared, QWidget* parent) {
    QFrame* row = share_ui::card(theme().shareCard, QStringLiteral("sharedItemRow"), parent);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(m.cardPadding, m.cardPadding, m.cardPadding, m.cardPadding);
    l->setSpacing(m.gap);
    // Stays empty when the building has no item with the shared id, and itemTile() is then given
    // the empty pointer. If several matched, the last one would be taken.
    std::shared_ptr<Item> tileItem;
    for (const auto& it : building.items)
        if (it && it->id == shared.item_id) tileItem = it;
    l->addWidget(share_ui::itemTile(views_, tileItem, row));
    l->addWidget(twoLineText(shared.name, shared.src_building_name, row), 1);
    auto* del = share_ui::iconButton(int(LineIcon::trash), QStringLiteral("deleteShare"), row);
    // The share's id is copied because a rebuild can replace the record while the question is
    // open. The controller is checked again only after the answer, for it may go in the meantime.
    connect(del, &QPushButton::clicked, this, [this, id = shared.id] {
        openDialog<ConfirmationDialog>(this, say(texts::sharedDeleteQuestion), [this, id](bool ok) {
            if (ok && controller_) controller_->sendRemoveRequest(id);
        });
    });
    l->addWidget(del);
    return row;
}

// The item must not be null; the loop over the offer's items filters empty pointers out before
// calling this.
QWidget* SharedItemsDialog::pendingShareItemView(const std::shared_ptr<Item>& item, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("pendingItemRow"));
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, m.tight, 0, m.tight);
    l->setSpacing(m.gap);
    l->addWidget(share_ui::itemTile(views_, item, row));
    QString regionName;
    // getRegion() reports a missing region by throwing. Without the catch, one such item would
    // stop the whole page from being built.
    try {
        regionName = item->getRegion().name;
    } catch (const std::exception&) {
        // An item whose region is gone shows no region.
    }
    l->addWidget(twoLineText(item->name(), regionName, row), 1);
    return row;
}

}  // namespace mahal
