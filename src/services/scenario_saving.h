#pragma once
// Saving a recorded scene on its building's main board: the scene's JSON is
// written to the board as "/0:/Scenes/<id>", then the board is asked for its
// scenes again. The file transfer is installed by the program's wiring; a
// scene saved without one fails (and says so).
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace mahal {

class KnxDevice;
class Scenario;

// Writes bytes to path on board; done gets 0 when the board has the file.
using BoardFileWriter =
    std::function<void(KnxDevice& board, const QByteArray& bytes, const QString& path, std::function<void(int)> done)>;
void setScenarioFileWriter(BoardFileWriter writer);

// The scene file: the scene's JSON in compact UTF-8.
QByteArray scenarioFileBytes(const Scenario& scenario);

// Names the scene, gives it a new id when it has none (one above the
// building's highest scene id; an id that is no scene id is refused),
// writes it to board and, once the
// board has it, asks for the scenes, shows the saved message and runs
// onDone. A failed write shows what failed and does not run onDone.
void saveScenario(const std::shared_ptr<Scenario>& scenario, KnxDevice& board, const QString& name,
                  std::function<void()> onDone);

}  // namespace mahal
