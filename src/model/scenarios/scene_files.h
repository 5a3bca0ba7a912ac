#pragma once
// The scene files on the main board, "/0:/Scenes/<id>": the transfer the
// scenes use, the cleaning of a file's text and the reads that wait for it.

#include "model/board_files.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace mahal {

// Installed by the application's wiring; empty: no scene file is read.
BoardFileTransfer& sceneFileTransfer();

// A scene file's text as the board keeps it: the bytes up to and including
// the last "}" (none: the empty text), as UTF-8, with every NUL and
// backspace character removed, cut after its last "}" again and trimmed.
QString cleanSceneFileText(const QByteArray& bytes);

// Reads of board files (scenes, programs) that wait for their file until
// their time is up on the program's clock.
class FileWait;
namespace file_loads {
using Waiting = std::weak_ptr<FileWait>;
// A wait that ends with done(the empty text) timeoutMs from now, unless
// finish ends it first. done runs once.
Waiting start(qint64 timeoutMs, std::function<void(const QString&)> done);
// Whether the wait still runs.
bool waiting(const Waiting& wait);
// Ends the wait with text (nothing when it has ended).
void finish(const Waiting& wait, const QString& text);
// Ends every wait whose time is up (their timers do this by themselves;
// tests that move the clock call it).
void tick();
// Waits still running.
int running();
// Drops every wait without completing it (tests, logout).
void clear();
}  // namespace file_loads
namespace scene_loads = file_loads;

}  // namespace mahal
