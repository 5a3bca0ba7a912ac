/*
 * Builds the cards, rows and buttons of the panel's pages and runs the request cycle of those that
 * change things on the account server. A derived page fills the header and list and passes its
 * changes to send(), which shows the indicator, checks the reply, reports the change and starts a
 * synchronisation. Leaving the busy state calls refresh(), where the derived page draws itself
 * from the panel looked up anew. Replies can outlive the page, so they reach it through a guarded
 * pointer.
 */
#include "ui/items/security/security_pages.h"

#include "core/l10n/texts_security.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/items/security/security.h"
#include "model/session.h"
#include "model/user.h"
#include "services/account_client.h"
#include "services/auth.h"
#include "services/navigator.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/context/router.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/widgets/fit_text.h"
#include "ui/images/line_icons.h"
#include "ui/widgets/toggle_switch.h"

#include <QHBoxLayout>
#include <QLabel>

#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace mahal {

using l10n_short::say;
using theme_metrics::m;

SecurityCard::SecurityCard(const QString& name, QWidget* parent) : QWidget(parent) { setObjectName(name); }

void SecurityCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The colour is read at each paint, so a changed theme shows at the next repaint.
    p.setBrush(DialogOverlay::theme().flowMenuColor);
    p.drawRoundedRect(rect(), m.gap, m.gap);
}

SecurityRow::SecurityRow(const QString& name, ImagesList picture, const QString& text, QWidget* parent, int side)
    : QPushButton(parent) {
    setObjectName(name);
    const ThemeManager& t = DialogOverlay::theme();
    t.applyButton(this, t.simpleButtonStyle);
    line_ = new QHBoxLayout(this);
    line_->setContentsMargins(m.gap, m.gap / 2, m.gap, m.gap / 2);
    line_->setSpacing(m.gap);
    auto* icon = new QLabel(this);
    icon->setFixedSize(side, side);
    icon->setPixmap(imagePixmap(picture, QSize(side, side)));
    // The icon and the text cover most of the button; letting the mouse through them makes clicks
    // there reach the button itself.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    line_->addWidget(icon);
    label_ = new FitLabel(text, 20, this);
    label_->setObjectName(name + QStringLiteral("Text"));
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The stretch gives the text the spare width, so a widget added through line() later sits at
    // the far end.
    line_->addWidget(label_, 1);
    // A push button takes its size hint from its own text and icon, which are unset here, and not
    // from the layout inside it. The height is therefore set by hand: the picture plus half a gap
    // above and below.
    setMinimumHeight(side + m.gap);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SecurityRow::setCaption(const QString& text) { label_->setText(text); }
QString SecurityRow::caption() const { return label_->text(); }

// All the widgets are children of the card and go with it; the returned struct only points at
// them, so the caller must drop it once the card is deleted.
SecurityEntryCard securityEntryCard(QWidget* parent, const QString& name, bool callOn, const QString& title,
                                    int titlePx, const QString& subtitle, bool deletable) {
    const ThemeManager& t = DialogOverlay::theme();
    SecurityEntryCard out;
    out.card = new SecurityCard(name, parent);
    auto* line = new QHBoxLayout(out.card);
    line->setContentsMargins(m.gap, m.gap / 2, m.gap, m.gap / 2);
    line->setSpacing(m.gap);
    auto* callCol = new QVBoxLayout;
    callCol->setSpacing(0);
    out.call = new ToggleSwitch(name + QStringLiteral("Call"), out.card);
    // Set before the caller can connect to the switch, so the initial state does not reach the
    // caller's handler as a change.
    out.call->setChecked(callOn);
    callCol->addWidget(out.call, 0, Qt::AlignHCenter);
    callCol->addWidget(page::plainLabel(say(texts::securityCall), out.card,
                                        {.points = m.captionPt, .color = t.textColor, .align = Qt::AlignCenter}));
    line->addLayout(callCol);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(0);
    out.title = new FitLabel(title, titlePx, out.card);
    out.title->setObjectName(name + QStringLiteral("Title"));
    lines->addWidget(out.title);
    out.subtitle = new FitLabel(subtitle, 16, out.card);
    out.subtitle->setObjectName(name + QStringLiteral("Subtitle"));
    lines->addWidget(out.subtitle);
    line->addLayout(lines, 1);
    if (deletable) {
        out.remove = page::barButton(lineIcon(LineIcon::trash, t.errorColor, m.iconButton), QString(),
                                     name + QStringLiteral("Delete"), out.card);
        line->addWidget(out.remove);
    }
    return out;
}

// The row becomes the card's own layout, so call this once for a card that has none yet.
QHBoxLayout* securityHeaderRow(QWidget* card) {
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(m.gap, m.gap / 2, m.gap, m.gap / 2);
    row->setSpacing(m.gap);
    return row;
}

QPushButton* securityAddButton(const QString& name, QWidget* parent) {
    const ThemeManager& t = DialogOverlay::theme();
    auto* b = page::button(t, say(texts::securityAdd), parent);
    b->setObjectName(name);
    b->setIcon(lineIcon(LineIcon::plus, t.textColor, m.iconButton));
    return b;
}

void reopenBuildingPage(ShellContext& ctx, QWidget* from, std::int64_t buildingId) {
    // The selection comes first because the building page opened below is to show this building.
    ctx.engine.auth->selectedBuildingId = buildingId;
    // The widget it was asked from may have gone with its page.
    if (DialogStack* stack = from ? DialogStack::of(from) : DialogStack::application()) stack->closeAll();
    // A bare window has no router; there the dialogs close and nothing is opened.
    if (ctx.router) ctx.router->offAllNamed(routes::building);
}

SecurityServerPage::SecurityServerPage(ShellContext& ctx, const SecurityPageArgs& args, const QString& name,
                                       QWidget* parent)
    : SecurityPage(parent), ctx_(ctx), args_(args) {
    setObjectName(name);
    auto* col = page::column(this, 0, QMargins());
    stack_ = new QStackedWidget(this);
    col->addWidget(stack_);
    body_ = new QWidget(stack_);
    // The order in the stack matters: the controls are index 0 and the waiting page index 1, as
    // setBusy() expects.
    stack_->addWidget(body_);
    auto* bodyCol = page::column(body_, m.gap, QMargins());
    header_ = new SecurityCard(name + QStringLiteral("Card"), body_);
    bodyCol->addWidget(header_);
    listBody_ = page::scrollBody(bodyCol, name + QStringLiteral("List"));
    list_ = page::column(listBody_, m.gap / 2, QMargins());
    // This stretch stays the last item and keeps the cards at the top. New cards must be inserted
    // before it, since clearList() spares whatever comes last.
    list_->addStretch(1);
    auto* waiting = new QWidget(stack_);
    auto* waitCol = page::column(waiting, 0, QMargins());
    auto* indicator = new BusyIndicator(ThemeManager::metrics.busyBlock, DialogOverlay::theme().accent, waiting);
    indicator->setObjectName(QStringLiteral("securityBusy"));
    waitCol->addStretch(1);
    waitCol->addWidget(indicator, 0, Qt::AlignCenter);
    waitCol->addStretch(1);
    stack_->addWidget(waiting);
}

void SecurityServerPage::clearList() {
    // Three cards and the stretch count 4, so three rounds run and the stretch remains.
    while (list_->count() > 1) {
        QLayoutItem* item = list_->takeAt(0);
        if (QWidget* w = item->widget()) {
            // Deletion waits for the event loop, because the list may be cleared from a signal of
            // one of its own widgets. Hiding at once keeps the old cards from showing beside the
            // new ones until then.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

std::shared_ptr<Security> SecurityServerPage::panel() const {
    return findSecurityPanel(*ctx_.engine.session, args_.buildingId, args_.panelId);
}

Building* SecurityServerPage::building() const {
    const User* me = ctx_.engine.session->user();
    return me ? me->findBuilding(args_.buildingId) : nullptr;
}

// The pointer belongs to the building's user list, so look it up again after a synchronisation
// instead of keeping it.
const User* SecurityServerPage::buildingUser(std::int64_t id) const {
    const Building* b = building();
    if (!b) return nullptr;
    for (const auto& u : b->users)
        if (u && u->id == id) return u.get();
    return nullptr;
}

void SecurityServerPage::setBusy(bool busy) {
    // The flag is set before refresh() runs, so the page being drawn already sees itself as idle.
    // Failed requests come through here too, which lets the page return a flipped switch to the
    // panel's stored state.
    busy_ = busy;
    stack_->setCurrentIndex(busy ? 1 : 0);
    if (!busy) refresh();
}

void SecurityServerPage::send(const Request& r) {
    // One request at a time: a second one sent meanwhile is dropped, not queued.
    if (busy_) return;
    setBusy(true);
    ApiManager api = ctx_.account().request(r.url);
    api.parameters = r.parameters;
    // The page may be closed before the reply. What must still happen then, the change report and
    // the synchronisation, uses copies taken here and not members.
    QPointer<SecurityServerPage> self(this);
    const auto onChanged = args_.onChanged;
    Auth* auth = ctx_.engine.auth;
    api.connect({.urlParam = r.suffix}, [self, r, onChanged, auth](const QString& reply) {
        const std::optional<Json> j = parseJson(reply);
        // With needsOk, {"msg": "ok"} passes and {"msg": "no"} fails; without it both pass, and so
        // does {}. An array or unparsable text fails either way.
        const bool passed = j && j->is_object() && (!r.needsOk || j->value("msg", Json()) == "ok");
        if (!passed) {
            if (self) self->setBusy(false);
            return;
        }
        // Without busyUntilSynced the controls return now, drawn from the options at hand; with it
        // the indicator stays until the synchronisation reports back.
        if (!r.busyUntilSynced && self) self->setBusy(false);
        if (onChanged) onChanged(true);
        // The outcome is ignored on purpose of the busy state: it ends after a failed
        // synchronisation too, or the page would stay on its indicator.
        auth->synchronize({}, [self, r](bool) {
            if (self && r.busyUntilSynced) self->setBusy(false);
        });
    });
}

}  // namespace mahal
