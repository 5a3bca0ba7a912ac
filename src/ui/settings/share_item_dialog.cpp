/*
 * Creates a building's share offer and displays its code. The selector keeps the ticked items in
 * selection_, which the check boxes edit directly, and on Confirm hands code, building id and
 * items to the controller as one ShareOffer. Until then the controller is only read, so closing by
 * Cancel leaves the offer as it was. ShareItemDialog keeps no copy of the offer: on each changed
 * signal it asks the controller again, then updates the QR code and button or closes itself.
 */
#include "ui/settings/share_item_dialog.h"

#include "core/clock.h"
#include "core/l10n/texts_sharing.h"
#include "model/building.h"
#include "model/item.h"
#include "services/item_share_controller.h"
#include "ui/settings/share_parts.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/expandable_section.h"
#include "ui/widgets/fit_text.h"
#include "ui/images/line_icons.h"
#include "ui/widgets/qr_code_view.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace mahal {

namespace {
using l10n_short::say;
using theme_metrics::m;
constexpr int kSelectorWidth = 400;
constexpr int kSelectorHeight = 800;
}  // namespace

// ---------------------------------------------------------------- the selector

QSize ShareItemItemSelectorDialog::dialogSize(QSize) { return {kSelectorWidth, kSelectorHeight}; }

// Everything is laid out once, here, from the building as it is now; later changes to its regions
// or items do not alter the boxes. selection_ has to be filled before the boxes are made, because
// their initial ticks are read from it.
ShareItemItemSelectorDialog::ShareItemItemSelectorDialog(const Session& session, ItemShareController& controller,
                                                         std::int64_t buildingId)
    : BaseDialogStructure({.title = say(texts::shareSelectItemsTitle), .portraitSize = dialogSize,
                           .landscapeSize = dialogSize}),
      controller_(&controller), buildingId_(buildingId), code_(ItemShareController::newShareCode()) {
    setObjectName(QStringLiteral("shareItemSelectorDialog"));
    const ThemeManager& t = theme();
    // The offer's items as the building holds them now (a synchronisation
    // since the offer was made has replaced the records), in the offer's order.
    if (const ShareOffer* offer = controller.offerOf(buildingId))
        if (Building* b = share_ui::buildingOf(session, buildingId))
            for (const auto& offered : offer->items)
                for (const auto& item : b->items)
                    if (offered && item && item->id == offered->id) selection_.push_back(item);

    auto* col = page::column(content(), m.gap, QMargins(m.gap, 0, m.gap, m.gap));
    auto* scroll = new QScrollArea(content());
    scroll->setFrameShape(QFrame::NoFrame);
    // The body follows the viewport's width, so the cards fill it and only vertical scrolling is
    // needed.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("selectorItems"));
    auto* list = page::column(body, m.rowGap, QMargins());
    if (Building* b = share_ui::buildingOf(session, buildingId)) {
        for (const auto& region : b->regions) {
            if (!region) continue;
            // Items are grouped by comparing region_id with each region in turn, so the cards keep
            // the building's order of regions and the boxes its order of items. An item whose
            // region_id fits none of the regions gets no box.
            std::vector<std::shared_ptr<Item>> items;
            for (const auto& item : b->items)
                if (item && item->region_id == region->id) items.push_back(item);
            if (items.empty()) continue;
            QFrame* card = share_ui::card(t.shareCard, QStringLiteral("regionCard"), body);
            auto* ccol = page::column(card, 0, QMargins(m.cardPadding, m.tight, m.cardPadding, m.tight));
            auto* header = new QPushButton(lineIcon(LineIcon::chevronDown, t.textColor, m.smallIcon), region->name, card);
            header->setObjectName(QStringLiteral("regionHeader"));
            header->setFlat(true);
            header->setMinimumHeight(m.fieldHeight);
            header->setCursor(Qt::PointingHandCursor);
            header->setStyleSheet(QStringLiteral("QPushButton{border:none;text-align:left;color:%1;}")
                                      .arg(ThemeManager::css(t.textColor)));
            ccol->addWidget(header);
            // The boxes sit in a widget of their own because the section below the header folds
            // that widget as a whole.
            auto* box = new QWidget(card);
            auto* bcol = page::column(box, 0, QMargins(m.gap, 0, m.gap, m.tight));
            for (const auto& item : items) {
                auto* check = new QCheckBox(item->name(), box);
                check->setObjectName(QStringLiteral("itemCheck"));
                check->setMinimumHeight(m.fieldHeight - m.gap);
                // Comparing pointers is enough, since selection_ was filled from the same
                // b->items. The tick is set before toggled is connected, so the initial state does
                // not run the handler and reorder the selection.
                check->setChecked(std::find(selection_.begin(), selection_.end(), item) != selection_.end());
                // A weak pointer keeps the box from holding on to an item that nobody else owns
                // any more; toggling such a box does nothing. A ticked item is kept alive by
                // selection_ itself.
                connect(check, &QCheckBox::toggled, this, [this, weak = std::weak_ptr<Item>(item)](bool on) {
                    const auto it = weak.lock();
                    if (!it) return;
                    // Removing before adding rules out duplicates and makes the order that of
                    // ticking. From A, B, unticking A leaves B, and ticking it again gives B, A;
                    // the offer carries the items in that order.
                    selection_.erase(std::remove(selection_.begin(), selection_.end(), it), selection_.end());
                    if (on) selection_.push_back(it);
                });
                bcol->addWidget(check, 0, Qt::AlignLeft);
                checks_ << check;
            }
            // Each section starts folded, even when it contains ticked items, and its header flips
            // it.
            auto* section = new ExpandableSection(box, false, card);
            ccol->addWidget(section);
            // The section is the context object, so the connection ends with it and the captured
            // pointer is not used after its deletion.
            connect(header, &QPushButton::clicked, section, [section] { section->setExpanded(!section->isExpanded()); });
            headers_ << header;
            list->addWidget(card);
        }
    }
    // Takes up the spare height, so a few folded cards stay together at the top instead of
    // spreading over the dialog.
    list->addStretch(1);
    scroll->setWidget(body);
    // Must follow setWidget, which switches automatic background filling on for the widget it
    // receives; done earlier, the setting would be lost and the body would cover the dialog's
    // background.
    body->setAutoFillBackground(false);
    col->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(m.gap);
    confirm_ = new QPushButton(say(texts::shareConfirm), content());
    confirm_->setObjectName(QStringLiteral("confirmButton"));
    cancel_ = new QPushButton(say(texts::shareCancel), content());
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    // The order in this list is the order in the row, and the equal stretch gives both buttons the
    // same share of its width.
    for (QPushButton* b : {confirm_, cancel_}) {
        b->setMinimumHeight(m.fieldHeight);
        t.applyButton(b, t.simpleButtonStyle);
        buttons->addWidget(b, 1);
    }
    col->addLayout(buttons);
    connect(confirm_, &QPushButton::clicked, this, [this] {
        // The offer is copied here and travels inside the callback, so insertItems does not depend
        // on the dialog still existing. The guarded pointer covers a controller destroyed while
        // the dialog closes.
        ShareOffer offer{code_, buildingId_, selection_};
        QPointer<ItemShareController> c = controller_;
        closeThen([c, offer] {
            if (c) c->insertItems(offer);
        });
    });
    // An empty callback just closes; the new code and the changed ticks are dropped along with the
    // dialog.
    connect(cancel_, &QPushButton::clicked, this, [this] { closeThen({}); });
}

// ---------------------------------------------------------------- the code

ShareItemDialog::ShareItemDialog(UserMessages& messages, ItemShareController& controller, std::int64_t buildingId)
    : AutoHeightDialog(say(texts::shareStateTitle), kWidth), messages_(messages), controller_(&controller),
      buildingId_(buildingId) {
    setObjectName(QStringLiteral("shareItemDialog"));
    const ThemeManager& t = theme();
    auto* col = page::column(content(), m.gap, QMargins(m.blockGap, 0, m.blockGap, m.blockGap));
    qr_ = new QrCodeView(t, content());
    qr_->setObjectName(QStringLiteral("shareQr"));
    // A square as wide as the dialog's inside: with a blockGap of 16 and a border of 1, for
    // instance, 300 - 32 - 2 gives 266 each way.
    qr_->setFixedSize(kWidth - 2 * m.blockGap - 2 * m.dialogBorder, kWidth - 2 * m.blockGap - 2 * m.dialogBorder);
    col->addWidget(qr_, 0, Qt::AlignHCenter);
    // Made without a caption, because refresh at the end of the constructor writes the share code
    // on it.
    copy_ = new QPushButton(lineIcon(LineIcon::copy, t.textColor, m.smallIcon), QString(), content());
    copy_->setObjectName(QStringLiteral("copyButton"));
    copy_->setMinimumHeight(m.fieldHeight);
    t.applyButton(copy_, t.simpleButtonStyle);
    col->addWidget(copy_);
    connect(copy_, &QPushButton::clicked, this, [this] {
        if (!controller_) return;
        // The offer is looked up at the click instead of being captured, so the code copied is the
        // one the controller holds at that moment, and nothing is copied once the offer is gone.
        if (const ShareOffer* offer = controller_->offerOf(buildingId_))
            share_ui::copyShareCode(messages_, offer->shareCode);
    });
    col->addWidget(page::plainLabel(say(texts::shareQrHelp), content(), {.align = Qt::AlignCenter, .wrap = true}));
    connect(&controller, &ItemShareController::changed, this, &ShareItemDialog::refresh);
    refresh();
}

// Runs from the constructor and on each changed signal. The pointer to the offer is used only
// within this call, since the controller may replace the offer before the next one.
void ShareItemDialog::refresh() {
    const ShareOffer* offer = controller_ ? controller_->offerOf(buildingId_) : nullptr;
    if (!offer) {
        // The check for being open matters because the constructor calls this too, before the
        // dialog is shown. The return applies either way, as the lines below dereference the
        // offer.
        if (isOpen()) dismiss();
        return;
    }
    qr_->setText(offer->shareCode);
    copy_->setText(offer->shareCode);
}

}  // namespace mahal
