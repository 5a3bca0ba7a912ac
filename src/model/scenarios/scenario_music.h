#pragma once
// A music step: what one output of a music player does when its scene runs
// (or a program's music or volume action fires): play a folder of the
// player's storage or an online playlist in a play mode, stop, or only set
// its input and volumes. The board plays the step; this side builds, stores
// and reads it. A step belongs to one owner (a scene or an action), whose id
// it carries as "scenId" when written.

#include "core/json.h"
#include "model/items/music_player/volume.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace mahal {

// An online playlist of the account server to play.
struct ScenarioOnlineMusic {
    std::int64_t listId = 0;
    std::int64_t listType = 0;  // 1 a playlist, the only kind set here

    // "listId" and "listType"; each missing or null reads as 0, another
    // type throws JsonTypeError.
    static ScenarioOnlineMusic fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const ScenarioOnlineMusic&) const = default;
};

class ScenarioMusic {
public:
    // What the step asks of the player.
    static constexpr std::int64_t kPlay = 2;
    static constexpr std::int64_t kStop = 0;
    static constexpr std::int64_t kVolumeOnly = 10;
    // The play-mode numbers; shuffle is carried apart (shuffle 1, mode 0).
    static constexpr std::int64_t kRepeatAll = 0;
    static constexpr std::int64_t kRepeatOne = 1;
    static constexpr std::int64_t kList = 2;

    // A step made without a player: no volume yet (one must be set before
    // the step is written).
    ScenarioMusic() = default;
    // A step made from a player's present state: its item id and output, a
    // copy of its volume record (later changes of the player do not reach
    // the step), its current folder and its play mode (modeNumber one of
    // the numbers above, ignored when shuffle is on). Plays.
    ScenarioMusic(std::int64_t playerId, std::int64_t port, const Volume& volume, QString dir,
                  std::int64_t modeNumber, bool shuffle);

    // "playState", "dir", "playMode", "shuffle", "port" and "onlineMusics"
    // are required with their types; "id" missing gives 0; "scenId" is
    // dropped; "volume" missing or null gives a default
    // volume, one that fails fails the step. Throws JsonTypeError.
    static ScenarioMusic fromJson(const Json& j);
    // "id", "scenId" (ownerId), "playState", "volume", "dir", "playMode",
    // "shuffle", "port", "onlineMusics". Throws std::logic_error for a step
    // without a volume.
    Json toJson(const QString& ownerId) const;

    std::int64_t id = 0;  // the player's item id
    std::int64_t playState = kPlay;
    std::optional<Volume> volume;
    QString dir;  // a path beginning "/1" lies on the memory card
    std::int64_t playMode = kRepeatAll;
    std::int64_t shuffle = 0;
    std::int64_t port = 1;  // the player's output
    std::vector<ScenarioOnlineMusic> onlineMusics;

    bool operator==(const ScenarioMusic&) const = default;
};

}  // namespace mahal
