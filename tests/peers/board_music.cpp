/*
 * Plays the part of a board's music players without any sound: commands change the stored state of
 * an output, and replies are built from that state. answer() turns a command into the frames to
 * send back, while tick() stands for passing time and yields frames nobody asked for. Both work on
 * the same map of outputs by port, so a play, pause or seek decides what the next tick reports.
 * Neither sends anything; the caller gets the frames in sending order.
 */
#include "peers/board_music.h"

#include "core/json.h"
#include "protocol/command_types.h"

namespace mahal::test {

namespace {

// Splits the type into its group and command bytes, the reverse of what answer() does with
// commandTypeFromPair.
BoardReply frame(CommandTypes type, BoardMusic::Json body) {
    const auto pair = groupIDcommandID(type);
    return {static_cast<std::uint8_t>(pair[0]), static_cast<std::uint8_t>(pair[1]), std::move(body)};
}

std::int64_t integerOr(const BoardMusic::Json& j, const char* key, std::int64_t fallback) {
    const auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<std::int64_t>() : fallback;
}

std::string textOr(const BoardMusic::Json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

BoardMusic::Json BoardMusic::fullReport(std::int64_t port) const {
    // at() throws for an unknown port, so the output must have been created first; answer() calls
    // output(port) for that reason. Json is ordered, so the fields are sent in the order they are
    // set here.
    const Output& o = outputs_.at(port);
    Json r = Json::object();
    r["source"] = o.source;
    r["position"] = o.position;
    r["path"] = o.path;
    r["name"] = o.name;
    r["cover"] = o.cover;
    r["id"] = o.playingId;
    r["onlineSongId"] = o.onlineSongId;
    r["playState"] = o.playState;
    r["playMode"] = o.playMode;
    r["shuffle"] = o.shuffle;
    r["port"] = port;
    r["volume"] = o.volume;
    r["hasBT"] = true;
    r["sync"] = !o.syncedPlayers.empty();
    r["syncedPlayers"] = o.syncedPlayers;
    r["syncSupportItems"] = o.syncSupportItems;
    r["syncedItem"] = o.syncedItem;
    r["r"] = 0;
    return r;
}

std::vector<BoardReply> BoardMusic::answer(std::uint8_t group, std::uint8_t command, const Json& body) {
    using T = CommandTypes;
    const T type = commandTypeFromPair(group, command);
    std::vector<BoardReply> out;
    if (!body.is_object()) return out;
    // A missing port means 1, and 0 or a negative one is raised to 1, so no output is created
    // under such a number.
    const std::int64_t port = std::max<std::int64_t>(1, integerOr(body, "port", 1));
    switch (type) {
    case T::COMM_AUDIO_GET_INFO:
        output(port);
        out.push_back(frame(type, fullReport(port)));
        break;
    case T::COMM_AUDIO_PLAY: {
        // Most fields missing from the request fall back to a fixed default, so nothing of the
        // last song lingers. playMode and shuffle are the exception: they keep the output's
        // present setting.
        Output& o = output(port);
        o.source = integerOr(body, "source", 1);
        o.name = textOr(body, "name");
        o.path = textOr(body, "path");
        o.cover = textOr(body, "cover");
        o.onlineSongId = integerOr(body, "onlineSongId", 0);
        o.playMode = integerOr(body, "playMode", o.playMode);
        o.shuffle = integerOr(body, "shuffle", o.shuffle);
        o.key = integerOr(body, "key", 0);
        o.length = integerOr(body, "length", 0);
        o.listArray.clear();
        if (const auto l = body.find("listArray"); l != body.end() && l->is_array())
            for (const Json& id : *l)
                if (id.is_number_integer()) o.listArray.push_back(id.get<std::int64_t>());
        o.playState = 2;
        o.position = 0;
        // Counts up on every play, even of the same song, so later reports can be told apart by
        // play: the first one on a new output has id 1. The answer below does not carry it.
        ++o.playingId;
        Json r = Json::object();
        r["source"] = o.source;
        r["name"] = o.name;
        r["path"] = o.path;
        r["cover"] = o.cover;
        r["onlineSongId"] = o.onlineSongId;
        r["playMode"] = o.playMode;
        r["shuffle"] = o.shuffle;
        r["key"] = o.key;
        // Only source 2 is pulled in chunks: it gets a window of 8 and tag 1, other sources 0 and
        // 0.
        r["buff"] = o.source == 2 ? kSongWindow : 0;  // the window the board pulls a local song by
        r["tag"] = o.source == 2 ? 1 : 0;
        r["port"] = port;
        r["r"] = 0;
        out.push_back(frame(type, r));
        break;
    }
    case T::COMM_AUDIO_PAUSE:
        output(port).playState = 1;
        out.push_back(frame(type, Json{{"port", port}, {"r", 0}}));
        break;
    case T::COMM_AUDIO_RESUME:
        output(port).playState = 2;
        out.push_back(frame(type, Json{{"port", port}, {"r", 0}}));
        break;
    case T::COMM_AUDIO_SEEK:
        // A position of 1500 becomes 1000. The play state is left alone, so if the song is
        // playing, the next tick finds it at its end and asks NEXT. The answer is a PROGRESS
        // frame, not an echo of the seek.
        output(port).position = std::clamp<std::int64_t>(integerOr(body, "position", 0), 0, 1000);
        out.push_back(frame(T::COMM_AUDIO_PROGRESS, Json{{"source", output(port).source},
                                                          {"position", output(port).position},
                                                          {"path", output(port).path},
                                                          {"id", output(port).playingId},
                                                          {"port", port}}));
        break;
    case T::COMM_AUDIO_NEXT:
        // A card song moves on by itself; a local one is the application's
        // to choose, so the board only asks.
        out.push_back(frame(type, Json{{"next", integerOr(body, "next", 1)}, {"port", port}, {"r", 0}}));
        break;
    case T::COMM_AUDIO_PLAY_MODE:
        // Unlike in a play, a missing field here sets 0 and does not keep the present mode.
        output(port).playMode = integerOr(body, "playMode", 0);
        output(port).shuffle = integerOr(body, "shuffle", 0);
        out.push_back(frame(type, Json{{"playMode", output(port).playMode},
                                        {"shuffle", output(port).shuffle},
                                        {"port", port},
                                        {"r", 0}}));
        break;
    case T::COMM_AUDIO_SET_OPTIONS: {
        Json& v = output(port).volume;
        // Levels not named in the request, or not whole numbers, stay as they are; keys outside
        // this list are ignored.
        for (const char* k : {"input", "master", "bass", "treble", "ch1", "ch2", "ch3", "ch4"})
            if (body.contains(k) && body[k].is_number_integer()) v[k] = body[k];
        out.push_back(frame(type, Json{{"port", port}, {"r", 0}}));
        break;
    }
    case T::COMM_AUDIO_SYNC:
        // The new list replaces the old one. A request without the array therefore ends the
        // synchronisation, and the full report then has "sync" false.
        output(port).syncedPlayers.clear();
        if (body.contains("syncedPlayers") && body["syncedPlayers"].is_array())
            for (const Json& id : body["syncedPlayers"])
                if (id.is_number_integer()) output(port).syncedPlayers.push_back(id.get<std::int64_t>());
        out.push_back(frame(type, Json{{"port", port}, {"r", 0}}));
        break;
    case T::COMM_AUDIO_PROGRESS: {
        // The program asks where the song is; the board says.
        const Output& o = output(port);
        out.push_back(frame(type, Json{{"source", o.source}, {"position", o.position}, {"path", o.path},
                                       {"id", o.playingId}, {"port", port}}));
        break;
    }
    case T::COMM_AUDIO_DOWNLOAD: {
        // The board fetches the song itself and reports as it goes.
        const std::int64_t id = integerOr(body, "id", 0);
        output(port).downloads.push_back(textOr(body, "name"));
        // All three reports are returned at once in the one answer; no tick is needed between
        // them.
        for (std::int64_t progress : {0, 50, 100})
            out.push_back(frame(T::COMM_AUDIO_DOWNLOAD_PROGRESS, Json{{"id", id}, {"progress", progress}, {"port", port}}));
        break;
    }
    default:
        break;
    }
    return out;
}

// With the default step of 100 a song started at 0 ends on the tenth tick. That tick yields
// PROGRESS at 1000 and then NEXT, and sets playState to 0 so that NEXT is asked once and not on
// every later tick. The sum is capped: 950 plus 100 gives 1000.
std::vector<BoardReply> BoardMusic::tick(std::int64_t step) {
    std::vector<BoardReply> out;
    for (auto& [port, o] : outputs_) {
        if (o.playState != 2) continue;
        o.position = std::min<std::int64_t>(1000, o.position + step);
        out.push_back(frame(CommandTypes::COMM_AUDIO_PROGRESS,
                            Json{{"source", o.source}, {"position", o.position}, {"path", o.path},
                                 {"id", o.playingId}, {"port", port}}));
        if (o.position >= 1000) {
            o.playState = 0;
            out.push_back(frame(CommandTypes::COMM_AUDIO_NEXT, Json{{"next", 1}, {"port", port}, {"r", 0}}));
        }
    }
    return out;
}

}  // namespace mahal::test
