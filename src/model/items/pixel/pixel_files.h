#pragma once
// The file transfer as the pixel strips use it for their program files: a
// table of the session (ModelRoads::table). The application fills it at
// start; until then (and in tests that fill nothing) a program cannot be
// saved or opened.

#include "model/board_files.h"

#include <QString>

#include <functional>

namespace mahal {

class Session;

struct PixelFileTransfer : BoardFileTransfer {
    // A short message to the user (title, text).
    std::function<void(const QString& title, const QString& text)> message;
};

// The session's (ModelRoads::table).
PixelFileTransfer& pixelFileTransfer(Session& session);

}  // namespace mahal
