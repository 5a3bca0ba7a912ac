#include "core/log/categories.h"
#include "ui/items/pixel/pixel_program_editor.h"

namespace mahal {

// Until the editor itself is in the build: the request is logged.
void openPixelProgramEditor(QWidget*, Pixel& pixel, PixelProgram program, std::function<void()>) {
    qCInfo(lcUiItemsPixel) << "strip" << pixel.id << ": the program editor is not available for"
                           << program.id.value_or(QString());
}

}  // namespace mahal
