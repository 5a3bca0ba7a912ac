#pragma once
// The narrower frame whose height follows its content: a given width, the
// close button always shown, corners of ThemeMetrics::compactRadius.
//
//     FooDialog::FooDialog() : AutoHeightDialog(loc.text(texts::fooTitle), 400) {
//         auto* col = page::column(content(), m.gap);
//         ...
//     }
#include "ui/dialogs/base_dialog_structure.h"

namespace mahal {

class AutoHeightDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    AutoHeightDialog(const QString& title, int width, std::function<void()> onClose = {});
};

}  // namespace mahal
