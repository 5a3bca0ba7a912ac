/*
 * Gives the base a fixed width and a height of 0, and passes true as heightFromContent, so that
 * place() takes the height from the content's layout instead.
 */
#include "ui/dialogs/auto_height_dialog.h"

#include "ui/theme/theme_manager.h"

namespace mahal {

AutoHeightDialog::AutoHeightDialog(const QString& title, int width, std::function<void()> onClose)
    : BaseDialogStructure({.title = title,
                           .portraitSize = [width](QSize) { return QSize(width, 0); },
                           .landscapeSize = [width](QSize) { return QSize(width, 0); },
                           .onClose = std::move(onClose)},
                          ThemeManager::metrics.compactRadius, true) {}

}  // namespace mahal
