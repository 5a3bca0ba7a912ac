#pragma once
// The editor of one pixel program: opened from the strip's dialog on a new
// program, on a program read from the board, or on a copy of one; onSaved
// runs once the board has taken the saved file.
#include "model/items/pixel/pixel.h"
#include "model/items/pixel/pixel_program.h"

#include <functional>

class QWidget;

namespace mahal {

void openPixelProgramEditor(QWidget* owner, Pixel& pixel, PixelProgram program, std::function<void()> onSaved);

}  // namespace mahal
