/*
 * Offers the supported languages in a picker and passes the chosen locale to a callback, which for
 * the button built here is the context's setLanguage.
 */
#include "ui/dialogs/language_dialog.h"

#include "core/l10n/localization.h"
#include "core/l10n/texts_dialogs.h"
#include "core/l10n/texts_shell.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"

#include <QIcon>
#include <QPushButton>

namespace mahal {

// In each pair the first part is the text shown and the second the locale handed to the callback,
// if there is one.
LanguageDialog::LanguageDialog(std::function<void(const QString& locale)> chosen)
    : PickerDialog(
          AppLocalizations::current().text(texts::selectLanguage), supportedLocales(),
          [](const std::pair<QString, QString>& l) { return l.first; },
          [chosen = std::move(chosen)](const std::pair<QString, QString>& l) {
              if (chosen) chosen(l.second);
          }) {
    setObjectName(QStringLiteral("languageDialog"));
}

namespace page {

QPushButton* languageButton(ShellContext& ctx, QWidget* page) {
    auto* b = new QPushButton(QIcon(QStringLiteral(":/ui/images/icon-translate.svg")),
                              QStringLiteral("  ") + AppLocalizations::current().text(texts::languageName), page);
    b->setObjectName(QStringLiteral("languageButton"));
    theme(ctx).applyButton(b, theme(ctx).simpleButtonStyle);
    // The click handler keeps this address, so the context must outlive the page.
    ShellContext* c = &ctx;
    QObject::connect(b, &QPushButton::clicked, page, [c, page] {
        openDialog<LanguageDialog>(page, [c](const QString& code) {
            // Tested when a language is chosen, so setLanguage may be set after the button is
            // built.
            if (c->setLanguage) c->setLanguage(code);
        });
    });
    return b;
}

}  // namespace page

}  // namespace mahal
