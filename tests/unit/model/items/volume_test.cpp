// A music player's volume record: its JSON both ways, the records it
// refuses, the logarithmic master scale and the input titles.
#include "core/json.h"
#include "model/items/music_player/volume.h"

#include <gtest/gtest.h>

using namespace mahal;

namespace {

Json levels() {
    return Json::parse(R"({"input": 2, "master": 40, "bass": 3, "treble": 12,
                           "ch1": 10, "ch2": 20, "ch3": 30, "ch4": 40})");
}

TEST(VolumeRecord, NewRecordWritesAllKeysInOrderWithDefaults) {
    const Json j = Volume{}.toJson();
    EXPECT_EQ(dumpCompact(j),
              R"({"input":0,"master":31,"bass":8,"treble":8,"ch1":100,"ch2":100,"ch3":100,"ch4":100,)"
              R"("ch1Enabled":true,"ch2Enabled":true,"ch3Enabled":true,"ch4Enabled":true})");
}

TEST(VolumeRecord, ReadsLevelsAndFlagsAndWritesThemBack) {
    Json in = levels();
    in["ch2Enabled"] = false;
    in["ch4Enabled"] = nullptr;  // null is as good as absent
    const Volume v = Volume::fromJson(in);
    EXPECT_EQ(v.input, 2);
    EXPECT_EQ(v.master, 40);
    EXPECT_EQ(v.bass, 3);
    EXPECT_EQ(v.treble, 12);
    EXPECT_EQ((std::vector<std::int64_t>{v.ch1, v.ch2, v.ch3, v.ch4}), (std::vector<std::int64_t>{10, 20, 30, 40}));
    EXPECT_TRUE(v.ch1Enabled);
    EXPECT_FALSE(v.ch2Enabled);
    EXPECT_TRUE(v.ch3Enabled);
    EXPECT_TRUE(v.ch4Enabled);
    // The record has no key for the input titles, so parsing leaves the default ones in place.
    EXPECT_EQ(v.inputs, Volume::defaultInputs());

    const Json out = v.toJson();
    EXPECT_EQ(Volume::fromJson(out), v);
    // The null given for ch4Enabled comes back as true: the default is written out, not the null.
    EXPECT_EQ(dumpCompact(out),
              R"({"input":2,"master":40,"bass":3,"treble":12,"ch1":10,"ch2":20,"ch3":30,"ch4":40,)"
              R"("ch1Enabled":true,"ch2Enabled":false,"ch3Enabled":true,"ch4Enabled":true})");
}

TEST(VolumeRecord, RefusesARecordMissingOrMistypingALevel) {
    for (const char* key : {"input", "master", "bass", "treble", "ch1", "ch2", "ch3", "ch4"}) {
        SCOPED_TRACE(key);
        Json missing = levels();
        missing.erase(key);
        EXPECT_THROW(Volume::fromJson(missing), JsonTypeError);
        // None of these is converted to a level. "5", 5.5 and true are refused, and so is null,
        // although a flag accepts null.
        for (const Json& bad : {Json(nullptr), Json("5"), Json(5.5), Json(true), Json::array()}) {
            Json wrong = levels();
            wrong[key] = bad;
            EXPECT_THROW(Volume::fromJson(wrong), JsonTypeError) << dumpCompact(bad);
        }
    }
    Json flag = levels();
    flag["ch3Enabled"] = "yes";
    EXPECT_THROW(Volume::fromJson(flag), JsonTypeError);
    EXPECT_THROW(Volume::fromJson(Json::array()), JsonTypeError);
    EXPECT_THROW(Volume::fromJson(Json(7)), JsonTypeError);
}

TEST(VolumeRecord, MasterLevelFromSliderPosition) {
    // The curve is logarithmic: position 1 gives 0, 10 gives 35 and 100 gives 71, so each tenfold
    // step adds about the same. Below 1, where a logarithm would turn negative, and for NaN the
    // level is 0.
    const std::pair<double, std::int64_t> cases[] = {
        {0, 0}, {0.5, 0}, {-3, 0}, {1, 0}, {2, 10}, {7, 30}, {10, 35}, {60, 63}, {100, 71},
        {std::nan(""), 0},
    };
    for (const auto& [x, master] : cases) {
        Volume v;
        // 50 is none of the expected levels, so a call that left the old level standing on odd
        // input would show up.
        v.master = 50;
        v.setMasterLog(x);
        EXPECT_EQ(v.master, master) << x;
    }
}

TEST(VolumeRecord, SliderPositionOfMasterLevel) {
    // This is not an exact inverse of setMasterLog. Position 60 gives level 63, which reads back
    // as 59, and 10 gives 35, which reads back as 9. Level 0 maps to position 1, and only the
    // negative level here gives 0.
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {0, 1}, {31, 7}, {35, 9}, {63, 59}, {71, 100}, {-40, 0},
    };
    for (const auto& [master, position] : cases) EXPECT_EQ(Volume::sliderPosition(master), position) << master;
    // A report's absurd level never overflows the position.
    EXPECT_GT(Volume::sliderPosition(std::numeric_limits<std::int64_t>::max()), 0);
    Volume v;
    // The form without an argument uses the record's own master, here the default 31, which the
    // table above maps to 7.
    EXPECT_EQ(v.sliderPosition(), 7);
}

TEST(VolumeRecord, InputTitlesByNumber) {
    Volume v;
    EXPECT_EQ(v.getInputName(0), QStringLiteral("سیستم"));
    EXPECT_EQ(v.getInputName(1), QStringLiteral("ورودی 1"));
    EXPECT_EQ(v.getInputName(2), QStringLiteral("ورودی 2"));
    // A number without a title is shown as the number itself.
    EXPECT_EQ(v.getInputName(7), QStringLiteral("7"));
    v.setInputTitle(2, QStringLiteral("TV"));
    // Input 9 does not exist, so the title is dropped and the list keeps its three entries.
    v.setInputTitle(9, QStringLiteral("none"));
    EXPECT_EQ(v.getInputName(2), QStringLiteral("TV"));
    EXPECT_EQ(v.inputs.size(), 3U);
}

TEST(VolumeRecord, LevelsForTheSetOptionsCommand) {
    const Volume v = Volume::fromJson(levels());
    const COMM_AUDIO_SET_OPTIONS c(2, v.levels());
    Json j = c.toJson();
    // These three keys belong to the command and not to the levels, so they are taken out before
    // the comparison.
    j.erase("r");
    j.erase("tick");
    j.erase("user");
    EXPECT_EQ(dumpCompact(j),
              R"({"treble":12,"bass":3,"input":2,"master":40,"ch1":10,"ch2":20,"ch3":30,"ch4":40,"port":2})");
}

}  // namespace
