#include "ui/dialogs/language_dialog.h"

#include "core/l10n/localization.h"
#include "core/l10n/texts_dialogs.h"

namespace mahal {

LanguageDialog::LanguageDialog(std::function<void(const QString& locale)> chosen)
    : PickerDialog(
          AppLocalizations::current().text(texts::selectLanguage), supportedLocales(),
          [](const std::pair<QString, QString>& l) { return l.first; },
          [chosen = std::move(chosen)](const std::pair<QString, QString>& l) {
              if (chosen) chosen(l.second);
          }) {
    setObjectName(QStringLiteral("languageDialog"));
}

}  // namespace mahal
