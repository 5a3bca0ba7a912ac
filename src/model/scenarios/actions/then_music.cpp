/*
 * Carries a music step to and from JSON, using the presence of its volume to choose between an
 * object and null.
 */
#include "model/scenarios/actions/then_music.h"

namespace mahal {

void MusicStepThen::read(const Json& j) {
    readDelay(j);
    if (json_read::presence(j, "music") == json_read::Presence::Present) {
        music = ScenarioMusic::fromJson(j.at("music"));
    } else {
        // The reset would drop the value ThenVolume's constructor sets, so playState is carried
        // across it.
        const std::int64_t state = music.playState;
        music = ScenarioMusic();
        music.playState = state;
    }
}

Json MusicStepThen::toJson(const QString& programId) const {
    Json j = Json::object();
    j["music"] = music.volume ? music.toJson(programId) : Json(nullptr);
    j["type"] = type;
    j["delay"] = delay;
    return j;
}

}  // namespace mahal
