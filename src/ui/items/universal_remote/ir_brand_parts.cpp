/*
 * Shared steps of a dialog that shows a loaded list. irLoad keeps the progress in the caller's
 * IRLoadedList and calls back whenever it changes; the caller then asks irLoadView for a spinner
 * or failure view, builds its own content when it gets none, and puts the result in place with
 * irSwapBody. The dialog owns the state, so a reply is written only while the dialog still exists
 * and is open.
 */
#include "ui/items/universal_remote/ir_brand_parts.h"

#include "core/l10n/texts_ir_brands.h"
#include "model/session.h"
#include "model/user.h"
#include "services/ir_brand_database.h"
#include "services/user_messages.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/widgets/dialog_stack.h"

#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>

namespace mahal {
namespace {

using theme_metrics::m;
using l10n_short::say;

}  // namespace

QWidget* irSpinnerView(QWidget* parent) {
    const ThemeManager& t = DialogOverlay::theme();
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("irLoading"));
    auto* col = page::column(w, 0, QMargins());
    col->addWidget(new BusyIndicator(m.busyPage, t.busyColor, w), 1, Qt::AlignCenter);
    return w;
}

QWidget* irFailureView(QWidget* parent, std::function<void()> retry) {
    const ThemeManager& t = DialogOverlay::theme();
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("irFailed"));
    auto* col = page::column(w, m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    col->addStretch(1);
    auto* line = page::plainLabel(say(texts::irLoadFailed), w,
                                  {.color = t.errorColor, .align = Qt::AlignCenter, .wrap = true});
    line->setObjectName(QStringLiteral("irFailedText"));
    col->addWidget(line);
    auto* again = page::button(t, say(texts::irRetry), w);
    // irLoadView finds the button by this name, so the two must change together.
    again->setObjectName(QStringLiteral("irRetry"));
    QObject::connect(again, &QPushButton::clicked, w, [retry = std::move(retry)] {
        if (retry) retry();
    });
    col->addWidget(again, 0, Qt::AlignCenter);
    col->addStretch(1);
    return w;
}

int irTileColumns(const QWidget* within) {
    // The width is that of the whole window, not of the widget passed in: 499 gives 2 columns, 500
    // gives 3, and no widget gives 2.
    const QWidget* w = within ? within->window() : nullptr;
    return w && w->width() >= 500 ? 3 : 2;
}

void irChangeNotTaken(UserMessages& messages, bool taken) {
    if (!taken) messages.display(QString(), say(texts::irChangeRefused));
}

void irLoad(DialogOverlay* dialog, IRLoadedList& state, const char* key, const Settings& settings,
            const std::function<void(std::function<void(std::optional<Json>)>)>& request, std::function<void()> shown) {
    state.loading = true;
    state.failed = false;
    // Runs before the request goes out, so a reply that comes at once still finds the spinner in
    // place to be replaced.
    if (shown) shown();
    QPointer<DialogOverlay> self(dialog);
    IRLoadedList* into = &state;
    // The list and the settings are held by address: the first is touched only after the check on
    // the dialog, the second must outlive the request.
    request([self, into, key, shown, settings = &settings](std::optional<Json> reply) {
        if (!self || !self->isOpen()) return;
        into->loading = false;
        into->failed = !reply;
        // A failed reload leaves the earlier list as it was; failed alone tells the caller not to
        // show it.
        if (reply) into->list = irRecordList(*reply, key, *settings);
        if (shown) shown();
    });
}

QWidget* irLoadView(QWidget* parent, const IRLoadedList& state, std::function<void()> retry, QPushButton** retryButton) {
    if (retryButton) *retryButton = nullptr;
    if (state.loading) return irSpinnerView(parent);
    if (!state.failed) return nullptr;
    QWidget* view = irFailureView(parent, std::move(retry));
    if (retryButton) *retryButton = view->findChild<QPushButton*>(QStringLiteral("irRetry"));
    return view;
}

void irSwapBody(QWidget* content, QWidget*& body, QWidget* next) {
    if (body) {
        content->layout()->removeWidget(body);
        body->hide();
        // A retry click comes from a button inside the body being replaced, so deleting it here
        // would destroy the sender in the middle of its signal. It is hidden at once because the
        // deletion waits for the event loop.
        body->deleteLater();
    }
    body = next;
    if (body) content->layout()->addWidget(body);
}

bool irUserIsAdmin(const Session& session) {
    // With nobody signed in there is no user, which counts as not an administrator.
    const User* u = session.user();
    return u && u->isAdminRole();
}

}  // namespace mahal
