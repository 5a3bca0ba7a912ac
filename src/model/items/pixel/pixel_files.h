#pragma once
// The file transfer as the pixel strips use it for their program files.
// The application installs the real transfer at start; until then (and in
// tests that install nothing) a program cannot be saved or opened.

#include "model/board_files.h"

#include <QString>

#include <functional>

namespace mahal {

struct PixelFileTransfer : BoardFileTransfer {
    // A short message to the user (title, text).
    std::function<void(const QString& title, const QString& text)> message;
};

PixelFileTransfer& pixelFileTransfer();

}  // namespace mahal
