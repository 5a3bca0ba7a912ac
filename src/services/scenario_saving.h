#pragma once
// Saving a recorded scene on its building's main board: the scene's JSON is
// written to the board as "/0:/Scenes/<id>", then the board is asked for its
// scenes again. The file transfer is installed by the program's wiring; a
// scene saved without one fails (and says so). The engine makes the
// ScenarioSaving that does it.
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace mahal {

class Auth;
class KnxDevice;
class Scenario;
class UserMessages;

// Writes bytes to path on board; done gets 0 when the board has the file.
using BoardFileWriter =
    std::function<void(KnxDevice& board, const QByteArray& bytes, const QString& path, std::function<void(int)> done)>;

// The scene file: the scene's JSON in compact UTF-8.
QByteArray scenarioFileBytes(const Scenario& scenario);

class ScenarioSaving {
public:
    // The board is looked up again among auth's user's boards once it has
    // the file; what the user is told goes to messages.
    ScenarioSaving(Auth& auth, UserMessages& messages);
    ~ScenarioSaving();
    ScenarioSaving(const ScenarioSaving&) = delete;
    ScenarioSaving& operator=(const ScenarioSaving&) = delete;

    // What writes the scene files (the wiring installs the file transfer).
    void setFileWriter(BoardFileWriter writer) { writer_ = std::move(writer); }

    // Gives the scene a new id when it has none (Scenario::createNewUniqueID),
    // names it and writes it to board; once the board has it, asks for the
    // scenes, shows the saved message and runs onDone. Nothing changes and
    // the user is told when the id is no scene id, the same file's upload is
    // still running, or nothing can write; a failed write says so and does
    // not run onDone (the building stays as it is). False when nothing was
    // sent.
    bool save(const std::shared_ptr<Scenario>& scenario, KnxDevice& board, const QString& name,
              std::function<void()> onDone);

private:
    void notSaved(const QString& name);

    Auth& auth_;
    UserMessages& messages_;
    BoardFileWriter writer_;
};

}  // namespace mahal
