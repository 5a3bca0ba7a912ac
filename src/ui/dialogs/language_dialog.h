#pragma once
// The language choice of the application settings, in its least form: a
// picker over the offered languages in order; choosing one closes the
// dialog, then reports its locale.
#include "ui/dialogs/picker_dialog.h"

#include <utility>

namespace mahal {

class LanguageDialog : public PickerDialog<std::pair<QString, QString>> {
    Q_OBJECT
public:
    explicit LanguageDialog(std::function<void(const QString& locale)> chosen);
};

}  // namespace mahal
