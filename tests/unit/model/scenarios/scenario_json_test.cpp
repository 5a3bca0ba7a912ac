// The scene's JSON (the board file, a board list entry, the stored record)
// and its music steps: what is written in which order, what reading takes,
// defaults and refuses, and that a file goes round unchanged.
#include "core/json.h"
#include "core/l10n/localization.h"
#include "model/items/music_player/volume.h"
#include "model/scenarios/scenario.h"
#include "model/scenarios/scenario_music.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace mahal;

namespace scene_json_test {

// A scene file as this program writes it: every key, a light, two key
// presses of one remote, a null packet and a music step on output 2.
const char* const kFile =
    R"({"id":"330605","name":"شب","title":"شب","size":0,"index":0,"hasMusic":[12],)"
    R"("packets":[{"id":502,"com":2,"st":1,"br":40},{"id":77,"com":1,"remoteId":1234567,"code":"A1"},)"
    R"({"id":77,"com":1,"remoteId":1234567,"code":"A1"},null],)"
    R"("music":[{"id":12,"scenId":"330605","playState":2,"volume":{"input":1,"master":40,"bass":7,"treble":9,)"
    R"("ch1":100,"ch2":90,"ch3":80,"ch4":70,"ch1Enabled":true,"ch2Enabled":false,"ch3Enabled":true,)"
    R"("ch4Enabled":true},"dir":"/1/jazz","playMode":0,"shuffle":1,"port":2,)"
    R"("onlineMusics":[{"listId":7,"listType":1}]}]})";

// Holds every key that a step must have, so a test can erase or spoil one of them and know the
// cause of the failure. "volume" is left out, because a step without it still reads.
Json step() {
    return Json::parse(R"({"id":12,"scenId":"x","playState":2,"dir":"/1/a","playMode":1,"shuffle":0,"port":2,)"
                       R"("onlineMusics":[]})");
}

}  // namespace scene_json_test

using namespace scene_json_test;

// The comparison is on text, so key order and spacing in kFile matter. Its name and title are
// equal because reading takes the title from the name; a file with a different title would not
// come back unchanged. The step's scenId likewise equals the scene's id, since writing puts the
// owner's id there.
TEST(SceneJson, AFileIsReadWhole_AndWrittenBackByteForByte) {
    const auto scene = Scenario::fromJson(Json::parse(kFile));
    EXPECT_EQ(scene->id, QStringLiteral("330605"));
    EXPECT_EQ(scene->packets.size(), 4u);
    EXPECT_TRUE(scene->packets.back().is_null());
    ASSERT_EQ(scene->music.size(), 1u);
    EXPECT_EQ(scene->music[0]->port, 2);
    EXPECT_EQ(scene->music[0]->volume->master, 40);
    // Reading JSON does not set this flag. The recording tests see it set once loadScenarioAsync
    // has applied a file.
    EXPECT_FALSE(scene->loaded);

    const std::string once = dumpCompact(scene->toJson());
    EXPECT_EQ(once, kFile);
    // Compared with the first output and not with kFile, so it still tells whether the output is
    // stable when the check above fails.
    EXPECT_EQ(dumpCompact(Scenario::fromJson(Json::parse(once))->toJson()), once);
    // The text written straight from the record is the same, and so is an
    // empty scene's.
    EXPECT_EQ(scene->toCompactText(), once);
    EXPECT_EQ(Scenario().toCompactText(), dumpCompact(Scenario().toJson()));
}

TEST(SceneJson, WritesEveryKeyInOrder_TheShortFormThreeAndStepsCarryTheScenesId) {
    Scenario s;
    s.id = QStringLiteral("19");
    s.name = QStringLiteral("Night");
    // Set directly, because fromJson would make the title equal to the name. Only with two
    // different values can the checks below tell that writing uses the title field itself.
    s.title = QStringLiteral("Old");
    s.size = 3;
    s.index = 4;
    auto m = std::make_shared<ScenarioMusic>(ScenarioMusic::fromJson(step()));
    // syncMusic also enters the player's id 12 in hasMusic. The null step after it is pushed
    // straight into the list, so music is written with two entries and hasMusic with one.
    s.syncMusic(m);
    s.music.push_back(nullptr);
    s.packets.push_back(Json{{"id", 1}, {"com", 2}});
    const Json j = s.toJson();
    std::vector<std::string> keys;
    // Iteration gives the keys in the order they are written, so the comparison fails when a key
    // is added, lost or moved.
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "title", "size", "index", "hasMusic", "packets", "music"}));
    EXPECT_EQ(j["title"], "Old");
    EXPECT_EQ(j["hasMusic"], Json::array({12}));
    EXPECT_EQ(j["music"][0]["scenId"], "19") << "the owner's id, not what the step was read with";
    EXPECT_TRUE(j["music"][1].is_null());
    // Size, index, packets and music are all filled in this scene, and none of them reaches the
    // short form.
    EXPECT_EQ(dumpCompact(s.toDbJson()), R"({"id":"19","name":"Night","title":"Old"})");
}

// One row: the JSON text, then what the record must hold after reading it. The last three fields
// are numbers of entries, not contents. The title has no field because it is compared with the
// name.
struct ReadCase {
    const char* name;
    const char* json;
    const char* id;
    const char* nameText;
    std::int64_t size, index;
    std::size_t packets, music, hasMusic;
};

class SceneRead : public ::testing::TestWithParam<ReadCase> {};

// A missing name reads as empty text, unlike the localized name that a newly constructed Scenario
// has, so the reader must overwrite that name even when the key is absent.
TEST_P(SceneRead, MissingOrNullGivesTheDefault_AndTheTitleIsAlwaysTheName) {
    const ReadCase& c = GetParam();
    const auto s = Scenario::fromJson(Json::parse(c.json));
    EXPECT_EQ(s->id, QString::fromUtf8(c.id));
    EXPECT_EQ(s->name, QString::fromUtf8(c.nameText));
    EXPECT_EQ(s->title, s->name);
    EXPECT_EQ(s->size, c.size);
    EXPECT_EQ(s->index, c.index);
    EXPECT_EQ(s->packets.size(), c.packets);
    EXPECT_EQ(s->music.size(), c.music);
    // The list is taken as the file gives it, not rebuilt from the steps: in NullEntriesStay the
    // only step is null, yet hasMusic [3] still counts 1.
    EXPECT_EQ(s->hasMusic.size(), c.hasMusic);
    EXPECT_FALSE(s->loaded);
}

// The lambda names each test after its row. GoogleTest needs these names to be unique, not empty,
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneRead,
    ::testing::Values(
        ReadCase{"IdAndNameOnly", R"({"id":"330605","name":"Night"})", "330605", "Night", 0, 0, 0, 0, 0},
        ReadCase{"TitleIsNotRead", R"({"id":"1","name":"Y","title":"X"})", "1", "Y", 0, 0, 0, 0, 0},
        ReadCase{"Empty", R"({})", "", "", 0, 0, 0, 0, 0},
        ReadCase{"AllNull",
                 R"({"id":null,"name":null,"size":null,"index":null,"hasMusic":null,"packets":null,"music":null})",
                 "", "", 0, 0, 0, 0, 0},
        ReadCase{"ANumericIdIsItsDecimalText", R"({"id":786399,"name":"a","size":5,"index":2})", "786399", "a", 5,
                 2, 0, 0, 0},
        ReadCase{"NullEntriesStay", R"({"packets":[null,{"id":1,"com":1}],"music":[null],"hasMusic":[3]})", "", "",
                 0, 0, 2, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Null is accepted for a whole key but not inside hasMusic, although packets and music keep null
// entries. A numeric id is turned into text, while a boolean id or a numeric name is refused.
TEST(SceneJson, AValueOfAnotherTypeFailsTheWholeRead) {
    for (const char* bad : {R"({"size":"3"})", R"({"index":1.5})", R"({"hasMusic":[1,"a"]})", R"({"hasMusic":[null]})",
                            R"({"hasMusic":5})", R"({"packets":{"id":1}})", R"({"packets":[3]})",
                            R"({"music":[{"id":12}]})", R"({"music":"x"})", R"({"id":true})", R"({"name":5})",
                            R"([1])"}) {
        // Every text in the list is valid JSON, so the parse succeeds and the exception comes from
        // fromJson.
        EXPECT_THROW(Scenario::fromJson(Json::parse(bad)), JsonTypeError) << bad;
    }
}

// The language is shared by the whole program, so it is put back before the test ends. The checks
// before that are EXPECT, which go on after a failure, so the restoring line is still reached.
TEST(SceneJson, ANewSceneIsNamedInTheCurrentLanguage) {
    const Language before = AppLocalizations::current().language();
    AppLocalizations::setCurrent(Language::Fa);
    EXPECT_EQ(Scenario().name, QStringLiteral("سناریو جدید"));
    AppLocalizations::setCurrent(Language::En);
    EXPECT_EQ(Scenario().name, QStringLiteral("New Scenario"));
    // Arabic gets the English name.
    AppLocalizations::setCurrent(Language::Ar);
    EXPECT_EQ(Scenario().name, QStringLiteral("New Scenario"));
    AppLocalizations::setCurrent(before);
    const Scenario s;
    EXPECT_TRUE(s.id.isEmpty());
    EXPECT_TRUE(s.title.isEmpty());
    EXPECT_FALSE(s.loaded);
}

// ---- music steps ------------------------------------------------------------

TEST(MusicStepJson, WritesItsKeysInOrderWithTheOwnersId) {
    Volume v;
    // Differs from the default master of 31, so writing a default volume in place of the step's
    // own would be noticed.
    v.master = 20;
    const ScenarioMusic m(12, 2, v, QStringLiteral("/1/jazz"), ScenarioMusic::kList, false);
    const Json j = m.toJson(QStringLiteral("330605"));
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "scenId", "playState", "volume", "dir", "playMode", "shuffle",
                                              "port", "onlineMusics"}));
    EXPECT_EQ(j["scenId"], "330605");
    EXPECT_EQ(j["volume"], v.toJson());
    // The owner's id is an argument of each write, so one step can be written for different
    // scenes.
    EXPECT_EQ(m.toJson(QStringLiteral("1700000000"))["scenId"], "1700000000");
    // Read back, the owner's id leaves no trace.
    EXPECT_EQ(ScenarioMusic::fromJson(j), m);
    // A step made without a player has no volume and cannot be written.
    EXPECT_THROW(ScenarioMusic().toJson(QStringLiteral("1")), std::logic_error);
}

// Shuffle wins over the mode: kRepeatOne with shuffle on becomes playMode 0 and shuffle 1, and the
// repeat mode is not kept. With shuffle off the mode itself is stored, so kList gives 2 and 0.
TEST(MusicStepJson, APlayersModeIsSplitOverTheTwoFields) {
    const Volume v;
    const ScenarioMusic shuffled(12, 1, v, QString(), ScenarioMusic::kRepeatOne, true);
    EXPECT_EQ(shuffled.playMode, 0);
    EXPECT_EQ(shuffled.shuffle, 1);
    const ScenarioMusic list(12, 1, v, QString(), ScenarioMusic::kList, false);
    EXPECT_EQ(list.playMode, 2);
    EXPECT_EQ(list.shuffle, 0);
    EXPECT_EQ(list.playState, ScenarioMusic::kPlay);
    EXPECT_TRUE(list.onlineMusics.empty());
}

// Turning the player's volume later must not alter a recorded scene. A number and a switch are
// both changed after the step is made, and the step keeps 30 and true.
TEST(MusicStepJson, AStepKeepsACopyOfThePlayersVolume) {
    Volume players;
    players.master = 30;
    Scenario scene;
    scene.syncMusic(std::make_shared<ScenarioMusic>(12, 1, players, QString(), ScenarioMusic::kRepeatAll, false));
    players.master = 55;
    players.ch2Enabled = false;
    EXPECT_EQ(scene.music[0]->volume->master, 30);
    EXPECT_TRUE(scene.music[0]->volume->ch2Enabled);
}

TEST(MusicStepJson, RequiredKeysFail_IdAndVolumeDefault) {
    for (const char* key : {"playState", "dir", "playMode", "shuffle", "port", "onlineMusics"}) {
        Json missing = step();
        missing.erase(key);
        EXPECT_THROW(ScenarioMusic::fromJson(missing), JsonTypeError) << key << " missing";
        Json wrong = step();
        // "dir" is the only text among these keys, so a number is its wrong type. For the others
        // the text "5" is wrong, and its digits are not converted. std::string makes this a
        // comparison of contents, not of pointers.
        wrong[key] = key == std::string("dir") ? Json(5) : Json("5");
        EXPECT_THROW(ScenarioMusic::fromJson(wrong), JsonTypeError) << key << " of another type";
    }
    Json noId = step();
    noId.erase("id");
    // The read succeeds without it, since the owner's id is given at writing.
    noId.erase("scenId");
    const ScenarioMusic m = ScenarioMusic::fromJson(noId);
    EXPECT_EQ(m.id, 0);
    ASSERT_TRUE(m.volume.has_value());
    EXPECT_EQ(*m.volume, Volume()) << "input 0, master 31, bass and treble 8, channels 100, all enabled";
    EXPECT_EQ(m.volume->master, 31);

    Json halfVolume = step();
    // The default volume stands in for an absent key only. A volume that is there but lacks its
    // master is refused, not filled up with 31.
    halfVolume["volume"] = Json{{"input", 0}, {"bass", 8}, {"treble", 8}, {"ch1", 1}, {"ch2", 1}, {"ch3", 1}, {"ch4", 1}};
    EXPECT_THROW(ScenarioMusic::fromJson(halfVolume), JsonTypeError) << "no master";
    Json badOnline = step();
    // A bad entry deep in the list fails the whole step.
    badOnline["onlineMusics"] = Json::array({Json{{"listId", "7"}}});
    EXPECT_THROW(ScenarioMusic::fromJson(badOnline), JsonTypeError);
}

// Both keys may be absent here, unlike the required keys of a step, but a value of another type is
// still refused.
TEST(MusicStepJson, AnOnlineListReadsMissingAndNullAsZero) {
    struct Case {
        const char* json;
        std::int64_t listId, listType;
    };
    for (const Case& c : {Case{R"({"listId":7})", 7, 0}, Case{R"({"listId":null,"listType":1})", 0, 1},
                          Case{R"({})", 0, 0}}) {
        const auto o = ScenarioOnlineMusic::fromJson(Json::parse(c.json));
        EXPECT_EQ(o.listId, c.listId) << c.json;
        EXPECT_EQ(o.listType, c.listType) << c.json;
    }
    EXPECT_EQ(dumpCompact(ScenarioOnlineMusic{7, 1}.toJson()), R"({"listId":7,"listType":1})");
    EXPECT_THROW(ScenarioOnlineMusic::fromJson(Json::parse(R"({"listType":"1"})")), JsonTypeError);
}
