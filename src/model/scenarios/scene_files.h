#pragma once
// The scene files on the main board, "/0:/Scenes/<id>": the transfer the
// scenes use, the cleaning of a file's text and the reads that wait for it.

#include "model/board_files.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mahal {

class KnxDevice;
class Session;

// The transfer the scenes use: a table of the boards' session
// (ModelRoads::table) the application's wiring fills; empty: no scene file
// is read.
struct SceneFileTransfer : BoardFileTransfer {};
// The session's (ModelRoads::table).
BoardFileTransfer& sceneFileTransfer(Session& session);

// A scene file's text as the board keeps it: the bytes up to and including
// the last "}" (none: the empty text), as UTF-8, with every NUL and
// backspace character removed, cut after its last "}" again and trimmed.
QString cleanSceneFileText(const QByteArray& bytes);

// Reads of board files (scenes, programs) that wait for their file until
// their time is up on the program's clock.
class FileWait;
namespace file_loads {
using Waiting = std::weak_ptr<FileWait>;
// The waits of one session: a table of it (ModelRoads::table), which holds
// them while they run.
struct Waits {
    std::vector<std::shared_ptr<FileWait>> list;
};
// A wait in waits that ends with done(the empty text) timeoutMs from now,
// unless finish ends it first. done runs once.
Waiting start(Waits& waits, qint64 timeoutMs, std::function<void(const QString&)> done);
// Whether the wait still runs.
bool waiting(const Waiting& wait);
// Ends the wait with text (nothing when it has ended).
void finish(const Waiting& wait, const QString& text);
// Ends every wait of waits whose time is up (their timers do this by
// themselves; tests that move the clock call it).
void tick(Waits& waits);
// Waits still running.
int running(const Waits& waits);
// Drops every wait without completing it (tests, logout).
void clear(Waits& waits);
// The same with the session's waits (ModelRoads::table).
Waiting start(Session& session, qint64 timeoutMs, std::function<void(const QString&)> done);
void tick(Session& session);
int running(Session& session);
void clear(Session& session);
// A wait in the waits of board's session; a board of no session reads
// nothing: what ("scene 4") is logged as not read, done gets the empty text
// on the next turn of the event loop, and there is no wait.
std::optional<Waiting> startFor(KnxDevice& board, const QString& what, qint64 timeoutMs,
                                std::function<void(const QString&)> done);
}  // namespace file_loads
namespace scene_loads = file_loads;

}  // namespace mahal
