/*
 * Builds a music step from a player's present state or from JSON, and writes it back under its
 * owner's id. Reading fills a local step field by field, so a type error part-way hands the caller
 * no half-read step.
 */
#include "model/scenarios/scenario_music.h"

#include <stdexcept>

namespace mahal {

namespace {
std::int64_t zeroWhenMissing(const Json& j, const char* key) { return json_read::integer(j, key, 0); }
}  // namespace

ScenarioOnlineMusic ScenarioOnlineMusic::fromJson(const Json& j) {
    json_read::requireObject(j, "online list");
    return {zeroWhenMissing(j, "listId"), zeroWhenMissing(j, "listType")};
}

Json ScenarioOnlineMusic::toJson() const { return Json{{"listId", listId}, {"listType", listType}}; }

// With shuffle on, the given mode is dropped: modeNumber 2 with shuffle true gives playMode 0 and
// shuffle 1. Inside the initializers, names such as shuffle and volume mean the parameters, not
// the fields.
ScenarioMusic::ScenarioMusic(std::int64_t playerId, std::int64_t port, const Volume& volume, QString dir,
                             std::int64_t modeNumber, bool shuffle)
    : id(playerId), volume(volume), dir(std::move(dir)), playMode(shuffle ? kRepeatAll : modeNumber),
      shuffle(shuffle ? 1 : 0), port(port) {}

ScenarioMusic ScenarioMusic::fromJson(const Json& j) {
    using namespace json_read;
    requireObject(j, "music step");
    ScenarioMusic m;
    m.id = integer(j, "id", 0);
    // "scenId" names the owner the step was written in; the owner says.
    m.playState = requiredInteger(j, "playState");
    if (presence(j, "volume") == Presence::Present) {
        requireObject(j.at("volume"), "volume");
        m.volume = Volume::fromJson(j.at("volume"));
    } else {
        // The field is set even without a "volume" key, because toJson refuses a step whose volume
        // is empty.
        m.volume = Volume();
    }
    m.dir = requiredText(j, "dir");
    m.playMode = requiredInteger(j, "playMode");
    m.shuffle = requiredInteger(j, "shuffle");
    m.port = requiredInteger(j, "port");
    const auto online = j.find("onlineMusics");
    // A missing key is reported as null, since the end iterator must not be dereferenced.
    if (online == j.end() || !online->is_array()) typeError("onlineMusics", "a list", online == j.end() ? Json() : *online);
    for (const Json& e : *online) m.onlineMusics.push_back(ScenarioOnlineMusic::fromJson(e));
    return m;
}

Json ScenarioMusic::toJson(const QString& ownerId) const {
    if (!volume) throw std::logic_error("a music step is written without a volume");
    Json online = Json::array();
    for (const auto& o : onlineMusics) online.push_back(o.toJson());
    Json j = Json::object();
    j["id"] = id;
    j["scenId"] = toStd(ownerId);
    j["playState"] = playState;
    j["volume"] = volume->toJson();
    j["dir"] = toStd(dir);
    j["playMode"] = playMode;
    j["shuffle"] = shuffle;
    j["port"] = port;
    j["onlineMusics"] = std::move(online);
    return j;
}

}  // namespace mahal
