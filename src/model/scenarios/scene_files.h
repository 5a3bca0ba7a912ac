#pragma once
// The scene files on the main board, "/0:/Scenes/<id>": the transfer the
// scenes use, the cleaning of a file's text and the reads that wait for it.

#include "model/board_files.h"

#include <QByteArray>
#include <QString>

namespace mahal {

// Installed by the application's wiring; empty: no scene file is read.
BoardFileTransfer& sceneFileTransfer();

// A scene file's text as the board keeps it: the bytes up to and including
// the last "}" (none: the empty text), as UTF-8, with every NUL and
// backspace character removed, cut after its last "}" again and trimmed.
QString cleanSceneFileText(const QByteArray& bytes);

namespace scene_loads {
// Ends every read whose time is up on the program's clock (its timer does
// this by itself; tests that move the clock call it).
void tick();
// Reads still waiting.
int running();
// Drops every waiting read without completing it (tests, logout).
void clear();
}  // namespace scene_loads

}  // namespace mahal
