#pragma once
// A scene of a building: the device telegrams and music-player steps its
// main board plays when the scene is run. The scene is made by recording:
// while the building records, every telegram its items would send is taken
// into the building's recording scene instead of going to a board, and the
// item shows it as a preview. The finished scene is a JSON file on the main
// board, "/0:/Scenes/<id>"; the board's scene list, the building's stored
// record and the file all use the one JSON form below.

#include "core/json.h"
#include "model/scenarios/scene_packets.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace mahal {

class Building;
class Item;
class KnxDevice;
class ScenarioMusic;
class URRemote;

class Scenario : public std::enable_shared_from_this<Scenario> {
public:
    // An empty scene named "سناریو جدید" when the current language is
    // Persian, otherwise "New Scenario".
    Scenario();

    // Reads the file, a board list entry or a stored record. "id" and "name"
    // missing or null give empty texts ("id" may also be an integer, taken
    // as its decimal text); "title" is never read: it is the name as read.
    // "size" and "index" missing or null give 0, "hasMusic", "packets" and
    // "music" missing or null give empty lists; null entries of "packets"
    // and "music" stay. A value of another type, or a music step that
    // fails, throws JsonTypeError. The record read has loaded false.
    static std::shared_ptr<Scenario> fromJson(const Json& j);
    // "id", "name", "title", "size", "index", "hasMusic", "packets", "music"
    // (each step with "scenId" this scene's id).
    Json toJson() const;
    // dumpCompact(toJson()), written straight from the record (a scene of
    // thousands of packets is not copied into a tree first); the append
    // form adds it to out.
    std::string toCompactText() const;
    void appendCompactText(std::string& out) const;
    // The short form the building stores: "id", "name", "title".
    Json toDbJson() const;

    // Takes id, name, title, size, index, hasMusic, packets and music from
    // other (its music steps are shared, not copied) and marks the record
    // loaded.
    void fillFromScenario(const Scenario& other);

    // Records the packets of one telegram command addressed to board, in
    // order: a packet without "remoteId" replaces every held packet with the
    // same "id" and "com"; a copy of the packet is appended and previewed on
    // the board's building's item with its "id". Entries that are not
    // objects are dropped with a log line.
    void handlePackets(const Json& packets, KnxDevice& board);
    // Shows packet on the building's first item with id, as if the board had
    // reported it; an item that cannot take it is logged ("unable load to
    // item") and left as it was.
    static void updateItem(std::int64_t itemId, const Json& packet, Building& building);

    // Puts step in, in place of every step of the same player and port, and
    // rebuilds hasMusic from the steps.
    void syncMusic(std::shared_ptr<ScenarioMusic> step);
    // Drops the key presses of remote and clears the preview of its item.
    void removeRemotePackets(const URRemote& remote, Item& universalRemote);

    // Whether the scene holds a command of item: for a music player a step
    // with its id and output, for any other item a packet with its id.
    bool holds(const Item& item) const;
    // Takes every packet with the item's id out and clears the item's
    // preview (an empty report).
    void removePackets(Item& item);
    // Takes the steps of the player's id and output out, rebuilds hasMusic
    // from the others and clears the player's preview.
    void removeMusic(Item& player);
    // removeMusic for a music player, removePackets for any other item.
    void removeItem(Item& item);
    // Shows every recorded packet with an integer "id" on its item, in
    // order (updateItem); others are skipped. Music steps are not shown.
    void loadPacketsToItems(Building& building);

    // Asks board to run the scene. False (nothing sent) when the id is no
    // scene id.
    bool run(KnxDevice& board) const;
    // Asks board to delete the scene's file. False (nothing sent) when the
    // id is no scene id.
    bool remove(KnxDevice& board) const;

    // A new scene id: the weekday of the program's local clock (1 Monday to
    // 7 Sunday) followed by the seconds since midnight, in decimal ("15" is
    // Monday 00:00:05). The same second a week later gives the same id, so
    // an id the building's list holds is stepped past (one up, until free):
    // a new scene never takes an older one's file.
    static QString createNewUniqueID(const Building* building);

    // Reading the file back from the board (scene_files.cpp). Both need the
    // record held by a shared_ptr.
    //
    // Reads "/0:/Scenes/<id>" from board and calls callback with the file's
    // text, cleaned: cut after its last "}", NUL and backspace characters
    // removed, trimmed. Nothing is called when the transfer fails. False
    // when nothing was started: an id that is no scene id, no file transfer,
    // or a read of the same file from that board already running.
    bool loadScenario(KnxDevice& board, std::function<void(const QString& text)> callback);
    // Reads the file and applies it to this record (loaded then true).
    // done gets the file's text once it is applied, or the empty text when
    // nothing usable arrived within kLoadTimeoutMs on the program's clock
    // (the record then unchanged). done runs once, always later.
    void loadScenarioAsync(KnxDevice& board, std::function<void(const QString& text)> done);
    static constexpr qint64 kLoadTimeoutMs = 10000;

    // The file's path on the board; empty when id is no scene id.
    QString filePath() const;

    QString id;
    QString name;
    std::int64_t size = 0;   // as the board's list says
    std::int64_t index = 0;  // as the board's list says
    std::vector<std::int64_t> hasMusic;  // each step's player id, in step order
    std::vector<std::shared_ptr<ScenarioMusic>> music;  // entries may be null
    ScenePackets packets;    // in capture order; entries may be null
    bool loaded = false;     // the whole record was read from its file
    QString title;           // the name as read

private:
    void rebuildHasMusic();
};

// A scene id that may name a board file: 1 to 12 decimal digits.
bool isSceneId(const QString& id);

}  // namespace mahal
