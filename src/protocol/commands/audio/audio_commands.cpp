/*
 * Turns the audio player commands into JSON bodies and builds some of them from received bodies.
 * Each toJson sets the command's own keys and then, with one exception, leaves the shared ones to
 * appendCommon. Each fromJson first insists on an object, then builds the command and fills in its
 * fields. The user id in a received body is ignored: the result carries the id its constructor
 * obtained.
 */
#include "protocol/commands/audio/audio_commands.h"

#include "core/json.h"
#include "protocol/commands/audio/audio_play.h"
#include "protocol/commands/list_readers.h"

namespace mahal {

using namespace json_read;

Json COMM_AUDIO_PAUSE::toJson() const {
    Json j = Json::object();
    j["port"] = port;
    appendCommon(j);
    return j;
}

Json COMM_AUDIO_RESUME::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["port"] = port;
    appendCommon(j);
    return j;
}

Json COMM_AUDIO_SEEK::toJson() const {
    Json j = Json::object();
    j["position"] = position;
    j["port"] = port;
    appendCommon(j);
    return j;
}

// Reads "r" and "tick" itself because readCommon would turn a missing tick into 0, where this
// command uses -1.
COMM_AUDIO_PROGRESS COMM_AUDIO_PROGRESS::fromJson(const Json& j) {
    requireObject(j, "COMM_AUDIO_PROGRESS");
    COMM_AUDIO_PROGRESS c(integer(j, "id", 0), integer(j, "port", 0), integer(j, "source", 0),
                          integer(j, "position", 0), text(j, "path"));
    c.r = integer(j, "r", -1);
    c.tick = integer(j, "tick", -1);
    return c;
}

Json COMM_AUDIO_PROGRESS::toJson() const {
    Json j = Json::object();
    j["source"] = source;
    j["position"] = position;
    j["path"] = toStd(path);
    j["id"] = id;
    j["port"] = port;
    appendCommon(j);
    return j;
}

// The levels go out as separate top-level keys, not grouped under "volume" as COMM_AUDIO_GET_INFO
// receives them.
Json COMM_AUDIO_SET_OPTIONS::toJson() const {
    Json j = Json::object();
    j["treble"] = volume.treble;
    j["bass"] = volume.bass;
    j["input"] = volume.input;
    j["master"] = volume.master;
    j["ch1"] = volume.ch1;
    j["ch2"] = volume.ch2;
    j["ch3"] = volume.ch3;
    j["ch4"] = volume.ch4;
    j["port"] = port;
    appendCommon(j);
    return j;
}

// The defaults are repeated here and in the class's member initialisers, so a change to one needs
// the same change in the other.
COMM_AUDIO_GET_INFO COMM_AUDIO_GET_INFO::fromJson(const Json& j) {
    requireObject(j, "COMM_AUDIO_GET_INFO");
    COMM_AUDIO_GET_INFO c(integer(j, "port", 1));
    c.source = integer(j, "source", 1);
    c.position = integer(j, "position", 1);
    c.path = text(j, "path");
    c.name = audioNameFromWire(text(j, "name"));
    c.cover = text(j, "cover");
    c.id = integer(j, "id", 0);
    c.onlineSongId = integer(j, "onlineSongId", 0);
    c.playState = integer(j, "playState", 0);
    c.playMode = integer(j, "playMode", 1);
    c.shuffle = integer(j, "shuffle", 0);
    // A missing or null "volume" leaves the optional empty, so callers can tell it from an object
    // without keys.
    if (presence(j, "volume") == Presence::Present) {
        const Json& v = j.at("volume");
        if (!v.is_object()) typeError("volume", "an object", v);
        c.volume = v;
    }
    c.readCommon(j);
    c.hasBT = boolean(j, "hasBT", true);
    c.ssp = integer(j, "ssp", 0);
    c.syncedPlayers = list_read::integers(j, "syncedPlayers");
    c.syncSupportItems = list_read::integers(j, "syncSupportItems");
    c.syncedItem = integer(j, "syncedItem", -1);
    c.sync = boolean(j, "sync", false);
    return c;
}

// A request carries only the port and the shared keys; the state fields that fromJson fills are
// not written back.
Json COMM_AUDIO_GET_INFO::toJson() const {
    Json j = Json::object();
    j["port"] = port;
    appendCommon(j);
    return j;
}

// There is no sensible default for a skip, so a body without "next" or "port" is refused.
COMM_AUDIO_NEXT COMM_AUDIO_NEXT::fromJson(const Json& j) {
    requireObject(j, "COMM_AUDIO_NEXT");
    COMM_AUDIO_NEXT c(requiredInteger(j, "next"), requiredInteger(j, "port"));
    c.readCommon(j);
    return c;
}

Json COMM_AUDIO_NEXT::toJson() const {
    Json j = Json::object();
    j["next"] = next;
    j["port"] = port;
    appendCommon(j);
    return j;
}

COMM_AUDIO_PLAY_MODE COMM_AUDIO_PLAY_MODE::fromJson(const Json& j) {
    requireObject(j, "COMM_AUDIO_PLAY_MODE");
    // Read into named locals because the constructor takes port before shuffle; all three are the
    // same integer type, so a swap would compile unnoticed. It also fixes the order in which the
    // keys are checked.
    const std::int64_t playMode = requiredInteger(j, "playMode");
    const std::int64_t shuffle = requiredInteger(j, "shuffle");
    const std::int64_t port = requiredInteger(j, "port");
    COMM_AUDIO_PLAY_MODE c(playMode, port, shuffle);
    c.readCommon(j);
    return c;
}

Json COMM_AUDIO_PLAY_MODE::toJson() const {
    Json j = Json::object();
    j["playMode"] = playMode;
    j["shuffle"] = shuffle;
    j["port"] = port;
    appendCommon(j);
    return j;
}

// Writes the shared keys by hand because "syncedPlayers" goes between "r" and "tick", which
// appendCommon cannot do. A new shared key has to be added here too.
Json COMM_AUDIO_SYNC::toJson() const {
    Json j = Json::object();
    j["port"] = port;
    j["sync"] = sync;
    j["r"] = r;
    j["syncedPlayers"] = syncedPlayers;
    j["tick"] = tick;
    j["user"] = user;
    return j;
}

Json COMM_AUDIO_DOWNLOAD::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["url"] = toStd(url);
    j["name"] = toStd(name);
    j["port"] = port;
    appendCommon(j);
    return j;
}

Json COMM_AUDIO_STOP_STREAM::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["port"] = port;
    appendCommon(j);
    return j;
}

}  // namespace mahal
