#pragma once
// A music step applied to a music player: a music action (type 6) or a
// volume-only one (type 8, whose step has playState 10 and an empty dir).
// A step made without a player has no volume yet and is written as null,
// which reads back the same.
#include "model/scenarios/actions/then.h"
#include "model/scenarios/scenario_music.h"

namespace mahal {

class MusicStepThen : public Then {
public:
    // "music" (the step with "scenId" programId, or null), "type", "delay".
    Json toJson(const QString& programId) const override;

    ScenarioMusic music;

protected:
    // "music" missing or null gives a step without a player.
    void read(const Json& j) override;
};

class ThenMusic : public MusicStepThen {
public:
    ThenMusic() { type = 6; }
    const char* getIcon() const override { return "Music"; }
    QString generateString(const Building& building) const override;
};

class ThenVolume : public MusicStepThen {
public:
    ThenVolume() {
        type = 8;
        music.playState = ScenarioMusic::kVolumeOnly;
    }
    const char* getIcon() const override { return "AmplifierOn"; }
    QString generateString(const Building& building) const override;
};

}  // namespace mahal
