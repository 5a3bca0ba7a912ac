// The air-conditioner remotes' shared rules: the modes and fan speeds with
// their names and codes, the button-name grammar both ways for every
// combination and the names that do not decode, the strict reading of a
// brand button's code, what a capture writes into a remote's code format,
// and the demo's two air conditioners.
#include "core/json.h"
#include "model/items/universal_remote/ac_remote.h"
#include "model/items/universal_remote/ur_remote.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace mahal;

namespace {

// Holds the air-conditioner helpers to fixed tables and to one another. Button names are built
// from a state and decoded back, and codes are found by name in a JSON list of buttons. Captures
// are fed one after another into the same remote, so each check there depends on what the earlier
// captures left behind. The last test reads the demo's stored remotes from disk and puts them
// through the same helpers.
TEST(ACModes, NamesCodesAndTemperatureFlags) {
    struct Row {
        ACMode mode;
        const char* name;
        const char* code;
        bool temperature;
    };
    // The rows must stand in the order of acModeAt, since one index serves both. Unknown counts as
    // having a temperature, while auto and fan do not.
    const Row rows[] = {{ACMode::auto_, "Auto", "a", false}, {ACMode::cool, "Cool", "c", true},
                        {ACMode::dry, "Dry", "d", true},     {ACMode::fan, "Fan", "f", false},
                        {ACMode::heat, "Heat", "h", true},   {ACMode::unknown, "unknown", "u", true}};
    for (int i = 0; i < kACModeCount; ++i) {
        EXPECT_EQ(rows[i].mode, acModeAt(i));
        EXPECT_EQ(acModeName(rows[i].mode), rows[i].name);
        EXPECT_EQ(acModeCode(rows[i].mode), rows[i].code);
        EXPECT_EQ(acModeHasTemperature(rows[i].mode), rows[i].temperature) << rows[i].name;
    }
    const char* fans[][2] = {{"Auto", "a"}, {"1", "1"}, {"2", "2"}, {"3", "3"}};
    for (int i = 0; i < kACFanCount; ++i) {
        EXPECT_EQ(acFanName(*acFanAt(i)), fans[i][0]);
        EXPECT_EQ(acFanCode(*acFanAt(i)), fans[i][1]);
    }
    // -1 and 6 lie just outside the six modes and 4 just past the four fan speeds; such an index
    // gives an empty result.
    EXPECT_FALSE(acModeAt(-1));
    EXPECT_FALSE(acModeAt(6));
    EXPECT_FALSE(acFanAt(4));
}

TEST(ACButtonNames, EveryCombinationEncodesAndDecodes) {
    // The parts are swing, mode, fan and temperature: swing off, cool, auto fan and 16 degrees
    // give f_c_a_16.
    EXPECT_EQ(acButtonName({false, ACMode::cool, ACFan::auto_, 16}), "f_c_a_16");
    EXPECT_EQ(acButtonName({true, ACMode::heat, ACFan::three, 32}), "t_h_3_32");
    int count = 0;
    for (bool swing : {false, true})
        for (int m = 0; m < kACModeCount; ++m)
            for (int f = 0; f < kACFanCount; ++f)
                for (std::int64_t t = kACMinTemp; t <= kACMaxTemp; ++t) {
                    const ACButtonState s{swing, *acModeAt(m), *acFanAt(f), t};
                    const QString name = acButtonName(s);
                    EXPECT_EQ(decodeACButtonName(name), s) << name.toStdString();
                    ++count;
                }
    // 16 to 32 degrees are 17 steps, so 816 states in all. The count would show a loop that ran
    // short, which the checks inside it cannot.
    EXPECT_EQ(count, 2 * 6 * 4 * 17);
    // Anything but "t" is swing off; parts past the fourth are not read.
    EXPECT_EQ(decodeACButtonName("x_c_1_20"), (ACButtonState{false, ACMode::cool, ACFan::one, 20}));
    EXPECT_EQ(decodeACButtonName("t_d_2_25_old"), (ACButtonState{true, ACMode::dry, ACFan::two, 25}));
}

TEST(ACButtonNames, NamesThatDoNotDecode) {
    // The names fail at different parts: too few parts, an unknown mode or fan letter, or a
    // temperature that is not plain decimal digits. Letter case counts, so C is not c, and the
    // long run of nines does not fit into 64 bits.
    for (const char* name : {"Power", "", "f_c_a", "f_x_a_16", "f_c_z_16", "f_c_a_", "f_c_a_1a", "f_c_a_0x10",
                             "f_c_a_ 16", "f_C_a_16", "Cool_22_Fan_1", "f_c_a_-", "f_c_a_99999999999999999999"})
        EXPECT_FALSE(decodeACButtonName(QString::fromUtf8(name))) << name;
}

TEST(ACButtonCodes, ReadStrictlyAsCommaSeparatedIntegers) {
    // The first two entries, a bare text and a button with a number for a name, must be passed
    // over quietly for the lookup to reach Power.
    const Json buttons = Json::parse(R"([
        "not a button", {"name": 7, "data": "1"},
        {"name": "Power", "data": "9000, 4500,560"},
        {"name": "f_c_a_16", "data": "[1,2,3]"},
        {"name": "f_c_a_17", "data": "1,2]"},
        {"name": "f_c_a_18", "data": [1, 2]},
        {"name": "f_c_a_19"},
        {"name": "f_c_a_20", "data": "5,6", "frequency": 38000},
        {"name": "f_c_a_20", "data": "7"},
        {"name": "f_c_a_21", "data": "1,,2"}])");
    // A space after a comma is accepted, as before 4500.
    EXPECT_EQ(acButtonCode(buttons, "Power"), (std::vector<std::int64_t>{9000, 4500, 560}));
    EXPECT_EQ(acButtonCode(buttons, "f_c_a_20"), (std::vector<std::int64_t>{5, 6})) << "the first of that name";
    // Brackets, a JSON list in place of a text, missing data and an empty place between commas
    // each give no code, and so does f_c_a_22, which is not in the list.
    for (const char* unreadable : {"f_c_a_16", "f_c_a_17", "f_c_a_18", "f_c_a_19", "f_c_a_21", "f_c_a_22"})
        EXPECT_FALSE(acButtonCode(buttons, unreadable)) << unreadable;
    EXPECT_FALSE(acButtonCode(Json::object(), "Power"));
    // The reference is chosen by its name alone: f_c_a_16 is returned although its code could not
    // be read above. Finding a reference therefore does not promise a usable code.
    EXPECT_EQ(acReferenceButton(buttons), "f_c_a_16");
    EXPECT_FALSE(acReferenceButton(Json::parse(R"([{"name": "Power", "data": "1"}])")));
}

TEST(ACCaptures, WhatACaptureWritesIntoTheCodeFormat) {
    URRemote r(nullptr);
    // The first capture that names a format fixes it; the decoded fields
    // are taken while empty, hasFooter on every capture.
    EXPECT_TRUE(takeCaptureFormat(r, Json{{"freq", 36000}, {"isRaw", false}, {"bits", 32}, {"header", {9000, 4500}},
                                          {"footer", {560}}, {"hasFooter", true}}));
    EXPECT_EQ(r.freq, 36000);
    EXPECT_TRUE(r.formatFixed);
    EXPECT_FALSE(r.isRaw);
    EXPECT_EQ(r.bits, 32);
    EXPECT_EQ(r.header, (std::vector<std::int64_t>{9000, 4500}));
    EXPECT_TRUE(r.hasFooter);
    // This capture agrees on isRaw and is accepted. The bits and the header were already filled
    // and keep 32 and {9000, 4500}; zero was still empty and is taken.
    EXPECT_TRUE(takeCaptureFormat(r, Json{{"isRaw", false}, {"bits", 16}, {"header", {1}}, {"zero", {3, 4}},
                                          {"hasFooter", true}},
                                  38000));
    EXPECT_EQ(r.freq, 38000) << "the wizard's fixed frequency";
    EXPECT_EQ(r.bits, 32);
    EXPECT_EQ(r.header, (std::vector<std::int64_t>{9000, 4500}));
    EXPECT_EQ(r.zero, (std::vector<std::int64_t>{3, 4}));
    EXPECT_FALSE(r.hasFooter) << "no footer in this capture";
    // Even an empty capture sets the frequency: with none in the capture and none passed in, the
    // 38000 from before gives way to the plain value.
    EXPECT_TRUE(takeCaptureFormat(r, Json::object()));
    EXPECT_EQ(r.freq, kPlainIrFrequency);

    // Another format is refused and changes nothing of the format.
    EXPECT_FALSE(takeCaptureFormat(r, Json{{"isRaw", true}, {"bits", 8}}));
    // The format was fixed as not raw, so the raw capture returned false and its 8 bits were not
    // taken.
    EXPECT_FALSE(r.isRaw);
    EXPECT_EQ(r.bits, 32);

    // A raw remote takes no timing fields; a wrong shape writes nothing.
    URRemote raw(nullptr);
    EXPECT_TRUE(takeCaptureFormat(raw, Json{{"isRaw", true}, {"bits", 8}, {"header", {1}}}));
    EXPECT_TRUE(raw.isRaw);
    EXPECT_EQ(raw.bits, 0);
    EXPECT_TRUE(raw.header.empty());
    URRemote wrong(nullptr);
    // The frequency is valid here and only the header is wrong. That it is still 0 afterwards
    // shows the shapes are checked before the first field is written, even for a header that a raw
    // remote would not store.
    EXPECT_THROW(takeCaptureFormat(wrong, Json{{"freq", 36000}, {"isRaw", true}, {"header", {"x"}}}), JsonTypeError);
    EXPECT_THROW(takeCaptureFormat(wrong, Json{{"isRaw", "yes"}}), JsonTypeError);
    EXPECT_EQ(wrong.freq, 0);
    EXPECT_FALSE(wrong.formatFixed);
}

// The demo's air conditioners: a brand one whose reference button decodes
// and whose codes read, and a taught one with its codes for 16 to 32.
TEST(ACDemo, TheDemosAirConditionersOpen) {
    QFile f(test::testDataPath(QStringLiteral("demo/families/universal_remote.json")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const Json demo = Json::parse(f.readAll().toStdString());
    int multi = 0, single = 0;
    for (const auto& [building, list] : demo["remotes"].items())
        for (const Json& stored : list) {
            const auto r = URRemote::fromJson(stored);
            if (!r->isAc()) continue;
            // A filled button list marks the brand kind; a remote without one must hold its codes
            // in r->code.
            if (!r->acButtons.empty()) {
                ++multi;
                const auto reference = acReferenceButton(r->acButtons);
                ASSERT_TRUE(reference);
                EXPECT_TRUE(decodeACButtonName(*reference));
                EXPECT_TRUE(acButtonCode(r->acButtons, kACPowerButton));
                for (const Json& b : r->acButtons) {
                    const QString name = toQString(b["name"].get<std::string>());
                    // Power is the one name allowed that does not decode into a state.
                    EXPECT_TRUE(name == kACPowerButton || decodeACButtonName(name)) << name.toStdString();
                    EXPECT_TRUE(acButtonCode(r->acButtons, name)) << name.toStdString();
                }
            } else {
                ++single;
                // Asserted because the next lines dereference the code.
                ASSERT_TRUE(r->code);
                EXPECT_EQ(r->code->power.size(), 2u);
                // One entry for each degree: 32 - 16 + 1 = 17.
                EXPECT_EQ(r->code->temp.size(), 17u);
            }
        }
    // Checked after the loops, because a file without air conditioners would pass through them
    // with no check made.
    EXPECT_EQ(multi, 1);
    EXPECT_EQ(single, 1);
}

}  // namespace
