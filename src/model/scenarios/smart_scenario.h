#pragma once
// A program (a smart scenario): a rule the main board evaluates by itself.
// Its triggers ("If") start it, its conditions must hold, its actions
// ("Then") run in order, as often as its repeat rule allows. The board keeps
// each program as the JSON file "/0:/SmartScenes/<id>" and reports each
// one's run state ("active") in its list; this side reads the list, reads
// and writes the files, deletes them and asks the board to switch a program
// on or off. "active" changes only when the board reports it (the list and
// the state replies, through the scenario reply manager).

#include "core/json.h"
#include "core/settings.h"
#include "model/board_files.h"
#include "model/scenarios/actions/then.h"
#include "model/scenarios/conditions/condition.h"
#include "model/scenarios/repeat.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace mahal {

class Session;

class Building;
class KnxDevice;

// The most triggers, conditions or actions of a program that are read, each
// list on its own (a real program holds a few dozen); a file or list entry
// with more is read up to the limit, the rest dropped with a log line.
inline const Setting<int> kProgramListLimit{"programs.maxListEntries", 100, 1, 1000000};

// The file transfer the programs use: a table of the boards' session
// (ModelRoads::table) the program's wiring fills.
struct ProgramFileTransfer : BoardFileTransfer {
    // A short message to the user (title, text).
    std::function<void(const QString& title, const QString& text)> message;
    // The logged-in user's board with that uid, looked up again when a
    // transfer ends (it may have gone with a synchronisation).
    std::function<KnxDevice*(const QString& uid)> boardOf;
};
// The session's (ModelRoads::table).
ProgramFileTransfer& programFileTransfer(Session& session);

class SmartScenario : public std::enable_shared_from_this<SmartScenario> {
public:
    // Run states the board reports; any value but kOff counts as on.
    static constexpr std::int64_t kOff = 0;
    static constexpr std::int64_t kReady = 1;
    static constexpr std::int64_t kRanWaiting = 2;
    static constexpr std::int64_t kNotToday = 3;

    SmartScenario() = default;

    // A list entry of the board's: a new program filled from it, "active"
    // taken when present (null giving 0). Throws JsonTypeError.
    // settings: as fillFromJson's.
    static std::shared_ptr<SmartScenario> fromJson(const Json& entry, const Settings* settings = nullptr);
    // Fills this record from j, all or nothing: "id", "name" missing or
    // null give empty texts ("id" may also be an integer, taken as its
    // decimal text); "index", "delay" missing or null give 0; "triggers",
    // "conditions", "thenList" present (not null) replace that list, null
    // entries staying, each up to kProgramListLimit entries (of settings;
    // none: its compiled-in default; the rest dropped, logged), and mark the
    // record loaded; absent they leave it; "repeat" present and not null
    // replaces the rule; "active" is taken only with takeActive. A failure
    // anywhere throws JsonTypeError and leaves the record as it was.
    SmartScenario& fillFromJson(const Json& j, bool takeActive, const Settings* settings = nullptr);
    // The file: "id", "name", "index", "delay", "triggers", "conditions",
    // "thenList", "repeat"; never "active".
    Json toJson() const;

    // True when a trigger or condition is a time range.
    bool hasRangeTimeCondition() const;

    // The id of a program first saved now: the epoch second on the
    // program's clock, stepped on while a program of building holds it.
    static QString createNewUniqueID(const Building* building);

    // The board files (smart_scenario_files.cpp). Ids that are not 1 to 12
    // decimal digits are never read, written, switched or deleted: each of
    // these then logs and returns false.
    //
    // Reads the file and fills this record (not taking "active"), then
    // calls loaded. Nothing is called when the transfer fails or the file
    // does not read; false when nothing was started (also when a read of
    // the file from that board is running). Needs the record held by a
    // shared_ptr.
    bool load(KnxDevice& board, std::function<void()> loaded);
    // load, waiting: done gets "Ok" once the record is filled, or the empty
    // text kLoadTimeoutMs after the start on the program's clock. done runs
    // once, always later.
    void loadAsync(KnxDevice& board, std::function<void(const QString& result)> done);
    static constexpr qint64 kLoadTimeoutMs = 10000;
    // Gives a new program its id, sets active to 1 and writes the file to
    // the main board (replace and CRC on). When the transfer ends the board
    // is asked for its list; the saved message shows only when the board
    // reports the file written; done runs either way. False when nothing
    // was started (a write of the same file still running, no transfer).
    bool save(KnxDevice& board, std::function<void()> done);
    // save, telling done whether the board took the file (the transfer
    // ended without an error).
    bool saveReporting(KnxDevice& board, std::function<void(bool written)> done);
    // Asks the board to delete the file; the record stays listed until the
    // board's next list leaves it out.
    bool remove(KnxDevice& board);
    // Asks the board to switch the program off (active not 0) or on.
    bool changeState(KnxDevice& board);

    // "/0:/SmartScenes/<id>"; empty when id is no program id.
    QString filePath() const;

    QString id;
    QString name;
    std::int64_t index = 0;        // as the board reports it
    std::int64_t active = kReady;  // the board's run state; not in the file
    std::int64_t delay = 0;        // carried through the file
    std::vector<std::shared_ptr<SmartScenarioCondition>> triggers;    // entries may be null
    std::vector<std::shared_ptr<SmartScenarioCondition>> conditions;  // entries may be null
    std::vector<std::shared_ptr<Then>> thenList;                      // entries may be null
    Repeat repeat;
    bool loaded = false;  // the file's lists have been read
    // A list was read only up to kProgramListLimit: the record is never
    // written back, so the board keeps the whole file.
    bool cut = false;
};

// A program id that may name a board file: 1 to 12 decimal digits.
bool isProgramId(const QString& id);

}  // namespace mahal
