#pragma once
// The language choice of the application settings, in its least form: a
// picker over the offered languages in order; choosing one closes the
// dialog, then reports its locale.
#include "ui/dialogs/picker_dialog.h"

#include <utility>

namespace mahal {

struct ShellContext;

class LanguageDialog : public PickerDialog<std::pair<QString, QString>> {
    Q_OBJECT
public:
    explicit LanguageDialog(std::function<void(const QString& locale)> chosen);
};

namespace page {
// The button that opens the language choice ("languageButton"); the choice is
// applied once the dialog has closed (the page is rebuilt by it).
QPushButton* languageButton(ShellContext& ctx, QWidget* page);
}  // namespace page

}  // namespace mahal
