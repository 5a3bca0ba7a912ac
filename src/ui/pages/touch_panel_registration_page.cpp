/*
 * Draws the panel's registration identity, which the auth service holds, as a QR code next to a
 * column of cards, or a waiting label with a busy mark. The constructor ties the registrar to the
 * touch panel manager: datagrams arrive through the registration handler and go to processCommand,
 * and what the registrar sends leaves through its send hook. Its changed hook calls rebuild, which
 * discards the body and reads the identity afresh, while the app bar is made once and stays. The
 * destructor takes the handler back, because the handler captures the page.
 */
#include "ui/pages/touch_panel_registration_page.h"

#include "core/l10n/texts_touchpanel.h"
#include "services/auth.h"
#include "services/touch_panel_manager.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/widgets/qr_code_view.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QResizeEvent>

namespace mahal {

namespace {
using theme_metrics::m;
constexpr int kQrMax = 200;
constexpr int kInfoWidth = 400;
constexpr int kInfoHeight = 200;

using l10n_short::say;

// One card: the label at the start edge, the value at the end; a long
// value (the uid) goes on a line of its own under the label.
QWidget* infoCard(const ThemeManager& t, const QString& name, const QString& label, const QString& value,
                  QWidget* parent) {
    auto* card = new QWidget(parent);
    // The name doubles as the style sheet's id selector, so the background and the round corners
    // apply to the card and not to the labels inside it.
    card->setObjectName(name);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#%1{background:%2;border-radius:%3px;}")
                            .arg(name, ThemeManager::css(t.fieldBackground))
                            .arg(m.cardRadius));
    // A value of 17 characters goes under its label; one of 16 stays in the row, where the stretch
    // pushes it to the end edge.
    const bool ownLine = value.size() > 16;
    // The two layout classes have no common pointer type for the conditional, so one side is cast
    // to their base.
    QBoxLayout* row = ownLine ? static_cast<QBoxLayout*>(new QVBoxLayout(card)) : new QHBoxLayout(card);
    row->setContentsMargins(m.gap, m.cardPadding, m.gap, m.cardPadding);
    row->setSpacing(m.tight);
    row->addWidget(page::plainLabel(label, card, {.color = t.captionColor}));
    if (!ownLine) row->addStretch(1);
    auto* v = page::plainLabel(value, card, {.bold = !ownLine, .color = t.fieldText});
    v->setObjectName(name + QStringLiteral("Value"));
    v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // An identifier reads left to right in every language.
    if (ownLine) v->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Set on the label itself because Qt mirrors AlignLeft in a right-to-left widget: without it
    // the identifier would move to the right edge there.
    v->setLayoutDirection(Qt::LeftToRight);
    row->addWidget(v);
    return card;
}
}  // namespace

TouchPanelRegistrationPage::TouchPanelRegistrationPage(ShellContext& ctx, QWidget* parent)
    : QWidget(parent), ctx_(ctx), registrar_(ctx.engine.auth->tpRegistration(), *ctx.engine.store) {
    const ThemeManager& t = page::theme(ctx_);
    page::setUp(this, QStringLiteral("tpRegistrationPage"), t);
    auto* root = page::column(this, 0, QMargins());
    const auto [bar, row] = page::appBar(this, t, *ctx_.engine.auth);
    auto* title = page::plainLabel(say(texts::tpTitle), bar, {.points = m.subtitlePt, .color = t.textColor});
    title->setObjectName(QStringLiteral("tpRegistrationTitle"));
    // At the start edge even where the text itself is English.
    title->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute |
                        (QGuiApplication::isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft));
    row->addSpacing(m.gap);
    row->addWidget(title, 1);
    bar->setMinimumHeight(m.dialogCloseBox + 2 * m.tight);
    root->addWidget(bar);
    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("tpRegistrationBody"));
    root->addWidget(body_, 1);

    // The hooks are set before the handler is registered below, so the first datagram already
    // finds them in place.
    registrar_.changed = [this] { rebuild(); };
    // Without a manager the page still shows the identity, but takes no datagrams.
    if (TouchPanelManager* manager = ctx_.engine.touchPanel) {
        registrar_.send = [manager](const QByteArray& bytes, const QHostAddress& to) {
            if (!manager->sendToIp) throw std::runtime_error("no local road");
            manager->sendToIp(bytes, to);
        };
        // While the manager has no address check, no address counts as the panel's own.
        registrar_.isOwnAddress = [manager](const QHostAddress& a) { return manager->isOwnAddress && manager->isOwnAddress(a); };
        manager->setRegistrationHandler(this, [this](const Json& message, const QHostAddress& sender) {
            registrar_.processCommand(message, sender);
        });
    }
    rebuild();
}

TouchPanelRegistrationPage::~TouchPanelRegistrationPage() {
    if (TouchPanelManager* manager = ctx_.engine.touchPanel) manager->clearRegistrationHandler(this);
}

void TouchPanelRegistrationPage::rebuild() {
    const ThemeManager& t = page::theme(ctx_);
    const TouchPanelRegistration& id = ctx_.engine.auth->tpRegistration();
    // Qt does not install a second layout on a widget that still has one. Deleting it also deletes
    // the previous blocks_ nested in it, so blocks_ must not be used until it is set again below.
    delete body_->layout();
    // Deleting a layout leaves its widgets alive, so they are removed separately, once control is
    // back in the event loop.
    for (QWidget* w : body_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->deleteLater();

    auto* outer = new QVBoxLayout(body_);
    outer->setContentsMargins(m.gap, m.gap, m.gap, m.gap);
    outer->addStretch(1);
    blocks_ = new QBoxLayout(QBoxLayout::LeftToRight);
    blocks_->setSpacing(m.sectionGap);
    blocks_->addStretch(1);
    // The QR code and the cards depend on different fields (qrCode here, uid below), so either can
    // show without the other.
    if (!id.qrCode.isEmpty()) {
        auto* qr = new QrCodeView(t, body_);
        qr->setObjectName(QStringLiteral("tpRegistrationQr"));
        qr->setText(id.generateQr(*ctx_.engine.settings));
        qr->setFixedSize(kQrMax, kQrMax);
        blocks_->addWidget(qr, 0, Qt::AlignCenter);
    }
    auto* info = new QWidget(body_);
    info->setObjectName(QStringLiteral("tpRegistrationInfo"));
    info->setMaximumSize(kInfoWidth, kInfoHeight);
    // With the maximum above, the column is between 300 and 400 pixels wide.
    info->setMinimumWidth(qMin(kInfoWidth, 300));
    auto* col = new QVBoxLayout(info);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(m.tight);
    if (!id.uid.isEmpty()) {
        col->addWidget(infoCard(t, QStringLiteral("tpDeviceId"), say(texts::tpDeviceId), id.uid, info));
        col->addWidget(infoCard(t, QStringLiteral("tpDeviceType"), say(texts::tpDeviceType),
                                QString::fromLatin1(TouchPanelRegistration::kType), info));
        col->addWidget(infoCard(t, QStringLiteral("tpVersion"), say(texts::tpVersion), QStringLiteral("1"), info));
    } else {
        col->addStretch(1);
        auto* waiting = page::plainLabel(say(texts::tpWaiting), info, {.align = Qt::AlignCenter});
        waiting->setObjectName(QStringLiteral("tpWaiting"));
        col->addWidget(waiting);
        col->addSpacing(20);
        auto* busy = new BusyIndicator(m.busyBlock, t.busyColor, info);
        busy->setObjectName(QStringLiteral("tpWaitingBusy"));
        col->addWidget(busy, 0, Qt::AlignHCenter);
        col->addStretch(1);
    }
    blocks_->addWidget(info, 0, Qt::AlignCenter);
    blocks_->addStretch(1);
    outer->addLayout(blocks_);
    outer->addStretch(1);
    // The new blocks_ starts left to right and a rebuild need not bring a resize, so the direction
    // is set here too.
    placeBlocks();
}

// A page of 800 by 600 puts the blocks side by side, one of 600 by 800 stacks them, and a square
// one counts as landscape. Before the first rebuild there is nothing to place.
void TouchPanelRegistrationPage::placeBlocks() {
    if (!blocks_) return;
    // Side by side in landscape, one above the other in portrait.
    blocks_->setDirection(width() >= height() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void TouchPanelRegistrationPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placeBlocks();
}

}  // namespace mahal
