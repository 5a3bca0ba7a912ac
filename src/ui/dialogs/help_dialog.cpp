/*
 * Fetches the help entries of a tag and leads the user to a page in the browser, straight away for
 * a single entry or through a list. Both ways end in openHelpEntry, which builds the page's
 * address from the entry's uuid. The reply comes later: the owner is guarded against going away
 * meanwhile, but the context is kept as a plain pointer and must outlive the request and the
 * dialog's buttons.
 */
#include "ui/dialogs/help_dialog.h"

#include "core/l10n/texts_dashboard.h"
#include "core/log/categories.h"
#include "services/account_client.h"
#include "services/help_manager.h"
#include "ui/context/external_links.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace mahal {

namespace {
using theme_metrics::m;

// The dash gives a button something to show when the title is missing or not a string; an empty
// title is returned as it is.
QString titleOf(const Json& entry) {
    if (entry.is_object()) {
        const auto it = entry.find("title");
        if (it != entry.end() && it->is_string()) return QString::fromStdString(it->get<std::string>());
    }
    return QStringLiteral("—");
}
}  // namespace

bool openHelpEntry(const ShellContext& ctx, const Json& entry, const QString& tag) {
    const QString uuid = HelpManager::uuidOf(entry);
    if (uuid.isEmpty()) {
        qCWarning(lcUiDialogs) << "help entry without a uuid";
        return false;
    }
    // The opener's own result is passed on, so false can also come from here.
    return openExternalLink(ctx, HelpManager::helpPageUrl(*ctx.engine.settings, uuid, tag));
}

void showHelp(ShellContext& ctx, QWidget* owner, const QString& tag) {
    QPointer<QWidget> guard(owner);
    ShellContext* c = &ctx;
    HelpManager::fetchEntries(AccountClient(*ctx.engine.auth, *ctx.engine.messages), tag, [guard, c, tag](std::optional<std::vector<Json>> entries) {
        if (!guard || !entries) return;
        if (entries->size() == 1) {
            openHelpEntry(*c, entries->front(), tag);
            return;
        }
        // None: the list says there is nothing to show.
        openDialog<HelpDialog>(guard.data(), *c, tag, std::move(*entries));
    });
}

// A 320 × 700 window gives 288 × 500: the width follows the window, the height meets its cap.
QSize HelpDialog::dialogSize(QSize window) {
    return {capped(window.width(), 0.9, 350), capped(window.height(), 0.9, 500)};
}

HelpDialog::HelpDialog(ShellContext& ctx, QString tag, std::vector<Json> entries)
    : BaseDialogStructure({.title = AppLocalizations::current().text(texts::chooseFromList),
                           .portraitSize = dialogSize,
                           .landscapeSize = dialogSize}) {
    setObjectName(QStringLiteral("helpDialog"));
    const ThemeManager& t = theme();
    auto* col = page::column(content(), 0, QMargins(m.gap, 0, m.gap, m.gap));
    if (entries.empty()) {
        col->addWidget(page::plainLabel(AppLocalizations::current().text(texts::nothingToShow), content(),
                                        {.align = Qt::AlignCenter, .wrap = true}),
                       1);
        // Leaves buttons_ empty, so entryButtons gives an empty list for a dialog with only the
        // notice.
        return;
    }
    QWidget* body = page::scrollBody(col, QStringLiteral("helpBody"));
    auto* list = page::column(body, m.gap, QMargins());
    ShellContext* c = &ctx;
    for (const Json& entry : entries) {
        auto* b = new QPushButton(titleOf(entry), body);
        b->setObjectName(QStringLiteral("helpEntry"));
        t.applyButton(b, t.simpleButtonStyle);
        // An entry without a uuid stays in the list but cannot be pressed, as there is no page to
        // open for it.
        b->setEnabled(!HelpManager::uuidOf(entry).isEmpty());
        list->addWidget(b);
        buttons_ << b;
        // The entry and the tag are copied into the handler, because the vector and the tag are
        // constructor parameters and are gone by the time of a press.
        connect(b, &QPushButton::clicked, this, [c, entry, tag] { openHelpEntry(*c, entry, tag); });
    }
    // Takes the spare height, so a short list stays at the top.
    list->addStretch(1);
}

}  // namespace mahal
