// The fan-coil units, temperature/humidity controllers, thermostats and
// thermostat panels on a board: their telegrams (keys, values, order, one
// per bridge command), how their reports are read (rounding, defaults,
// whole numbers where reals are expected, a wrong type stopping the
// packet), the controller's status colour, the thermostat's capability
// flags and board-database options, and the thinning of chart records.
#include "core/json.h"
#include "model/building.h"
#include "model/items/climate/fan_coil_common/fan_coil_common_interface.h"
#include "model/items/climate/th_control/th_control.h"
#include "model/items/climate/thermostat/thermostat.h"
#include "model/items/climate/thermostat_panel/thermostat_panel.h"
#include "model/knx_device.h"
#include "model/knx_device_replies.h"
#include "model/user.h"
#include "protocol/command.h"
#include "support/log_capture.h"
#include "support/family_world.h"
#include "support/model_support.h"
#include "support/state_guards.h"

#include <gtest/gtest.h>

#include <QObject>

using namespace mahal;

namespace {

// Builds the account every FanCoils test logs in with: seven item types and twelve items on them.
// The options differ on purpose. 72 has a minimum speed, 80 to 82 each name another controller
// type, and 83, 90 and 96 carry none, to show the defaults. The tests find items by these ids and
// compare telegrams that contain them, so a changed id or option has to be followed through the
// cases below.
Json fanCoilUser() {
    // Thermostat 91 stores its flags in two odd forms, the real 1.0 and the text "1". The flag and
    // options tests depend on exactly these forms, so they must not be tidied into the integer 1.
    return test::familyUser(Json::parse(R"([{"id": 18, "name": "MultiSpeedFan", "persian_name": "m", "dt": 1, "ot": 18, "log": 0},
                    {"id": 28, "name": "Thermostat", "persian_name": "t", "dt": 1, "ot": 28, "log": 0},
                    {"id": 30, "name": "AirConditioner", "persian_name": "a", "dt": 1, "ot": 30, "log": 0},
                    {"id": 31, "name": "THControl", "persian_name": "h", "dt": 1, "ot": 31, "log": 0},
                    {"id": 37, "name": "FanCoil", "persian_name": "f", "dt": 1, "ot": 37, "log": 0},
                    {"id": 38, "name": "ThermostaticController", "persian_name": "c", "dt": 1, "ot": 38, "log": 0},
                    {"id": 39, "name": "ThermostatPanel", "persian_name": "p", "dt": 1, "ot": 39, "log": 0}])"),
                            Json::parse(R"([{"id": 71, "item_type_id": 37},
                  {"id": 72, "item_type_id": 30, "options": {"min_speed": 2}},
                  {"id": 73, "item_type_id": 18},
                  {"id": 74, "item_type_id": 38},
                  {"id": 80, "item_type_id": 31, "options": {"type": "both"}},
                  {"id": 81, "item_type_id": 31,
                   "options": {"type": "reducer", "is_humidity": 1}},
                  {"id": 82, "item_type_id": 31, "options": {"type": "increaser"}},
                  {"id": 83, "item_type_id": 31},
                  {"id": 90, "item_type_id": 28},
                  {"id": 91, "item_type_id": 28,
                   "options": {"type": "SHT", "has_humidity": 1.0, "has_temp": "1"}},
                  {"id": 95, "item_type_id": 39,
                   "options": {"items": [{"id": 90, "name": "Hall", "extra": 3}, {"id": 91, "name": "Bed"}]}},
                  {"id": 96, "item_type_id": 39}])"));
}

// GoogleTest makes a new fixture for each test, so reports applied in one test do not reach
// another. Within a test the items keep their state, and many of the tables below build on the
// rows before.
class FanCoils : public ::testing::Test, public test::FamilyWorld {
protected:
    void SetUp() override {
        logIn(fanCoilUser());
        ASSERT_TRUE(board);
        coil = item<FanCoil>(71);
        ac = item<AirConditioner>(72);
        multi = item<MultiSpeedFan>(73);
        both = item<THControl>(80);
        reducer = item<THControl>(81);
        increaser = item<THControl>(82);
        bare = item<THControl>(83);
        thermo = item<Thermostat>(90);
        sht = item<Thermostat>(91);
        // A failed assertion here keeps the test body from running, so the tests can dereference
        // these pointers unchecked. The ThermostaticController is only looked up to show that type
        // 38 yields that class; no test keeps it.
        ASSERT_TRUE(coil && ac && multi && item<ThermostaticController>(74) && both && reducer && increaser && bare &&
                    thermo && sht);
    }

    std::shared_ptr<FanCoil> coil;
    std::shared_ptr<AirConditioner> ac;
    std::shared_ptr<MultiSpeedFan> multi;
    // Both, reducer and increaser are named after the "type" option of items 80, 81 and 82. Bare
    // is item 83, which has no options and so no type.
    std::shared_ptr<THControl> both, reducer, increaser, bare;
    std::shared_ptr<Thermostat> thermo, sht;
};

TEST_F(FanCoils, EveryActionSendsTheWholeSettingAndChangesNothing) {
    // The rows share the items but do not build on each other, because sending leaves the state
    // alone: "cooling" sends mode 1, and the "band" row after it still expects mode 0. For the fan
    // coils, "com" is 2 when the state is given and 1 otherwise, while a controller sends 1 even
    // with a state. A calibration sends 1 for temperature and 3 for humidity, with the other value
    // null.
    struct {
        const char* what;
        std::function<void()> action;
        // Compared as text, so key order and number form count: a fan coil's limits are written
        // 23, a controller's 23.0.
        const char* packet;
    } cases[] = {
        {"tap while off", [&] { coil->onClick(nullptr); },
         R"({"id":71,"com":2,"st":1,"mode":0,"speed":0,"minTemp":23,"maxTemp":27,"auto":0,"valveMode":0})"},
        {"cooling", [&] { coil->sendUpdateCommand({.mode = FanCoilCommonInterface::kCooling}); },
         R"({"id":71,"com":1,"st":0,"mode":1,"speed":0,"minTemp":23,"maxTemp":27,"auto":0,"valveMode":0})"},
        {"band", [&] { coil->sendUpdateCommand({.minTemp = 20, .maxTemp = 29}); },
         R"({"id":71,"com":1,"st":0,"mode":0,"speed":0,"minTemp":20,"maxTemp":29,"auto":0,"valveMode":0})"},
        {"speed and auto", [&] { ac->sendUpdateCommand({.speed = 4, .autoMode = 1}); },
         R"({"id":72,"com":1,"st":0,"mode":0,"speed":4,"minTemp":23,"maxTemp":27,"auto":1,"valveMode":0})"},
        {"valve", [&] { multi->sendUpdateCommand({.valveMode = FanCoilCommonInterface::kValveBoth}); },
         R"({"id":73,"com":1,"st":0,"mode":0,"speed":0,"minTemp":23,"maxTemp":27,"auto":0,"valveMode":2})"},
        {"switch off explicitly", [&] { coil->sendUpdateCommand({.st = 0}); },
         R"({"id":71,"com":2,"st":0,"mode":0,"speed":0,"minTemp":23,"maxTemp":27,"auto":0,"valveMode":0})"},
        {"controller limits", [&] { both->sendUpdateCommand({.isEnable = 1, .minValue = 21.5}); },
         R"({"id":80,"com":1,"st":0,"isEnable":1,"minValue":21.5,"maxValue":27.0,"tolerance":0.5})"},
        {"controller by hand", [&] { reducer->sendUpdateCommand({.st = 1}); },
         R"({"id":81,"com":1,"st":1,"isEnable":0,"minValue":23.0,"maxValue":27.0,"tolerance":0.5})"},
        {"controller tolerance", [&] { increaser->sendUpdateCommand({.maxValue = 22, .tolerance = 1}); },
         R"({"id":82,"com":1,"st":0,"isEnable":0,"minValue":23.0,"maxValue":22.0,"tolerance":1.0})"},
        {"temperature calibration", [&] { thermo->sendCalibration(3, std::nullopt); },
         R"({"id":90,"com":1,"tempCal":3.0,"humCal":null})"},
        {"humidity calibration", [&] { thermo->sendCalibration(std::nullopt, -4); },
         R"({"id":90,"com":3,"tempCal":null,"humCal":-4.0})"},
    };
    for (const auto& c : cases) {
        c.action();
        EXPECT_EQ(lastSent(), c.packet) << c.what;
    }
    // The loop looks only at the latest telegram; this total shows that no action sent a second
    // one.
    EXPECT_EQ(packets().size(), std::size(cases));
    EXPECT_EQ(coil->st, 0);
    EXPECT_EQ(coil->minTemp, 23);
    EXPECT_EQ(ac->speed, 0);
    EXPECT_EQ(both->isEnable, 0);
    EXPECT_EQ(both->minValue, 23.0);
    EXPECT_EQ(thermo->tempCal, 0.0);
    EXPECT_EQ(thermo->humCal, 0.0);

    // The tap follows the reported state: any state but 0 switches off,
    // and the rest of the setting comes from the report.
    report(R"([{"id":71,"st":2,"mode":1,"speed":3,"auto":1,"valveMode":1,"minTemp":21,"maxTemp":26}])");
    // The reported state is 2, so the tap sends 0. Mode, speed, band, auto and valve in the
    // telegram are those of the report just applied, no longer the defaults.
    coil->onClick(nullptr);
    EXPECT_EQ(lastSent(),
              R"({"id":71,"com":2,"st":0,"mode":1,"speed":3,"minTemp":21,"maxTemp":26,"auto":1,"valveMode":1})");
    coil->onLongClick(nullptr);
    EXPECT_EQ(lastSent().find("valveMode"), std::string::npos) << "a long press only asks for the state: " << lastSent();
}

TEST_F(FanCoils, FanCoilReportsApplyInOrderAndAWrongTypeStopsThePacket) {
    report(R"([{"id":71,"st":1,"mode":1,"speed":3,"maxSpeed":5,"auto":1,"isValid":true,"valveMode":2,
                "env":24.5,"temp":22,"minTemp":0,"maxTemp":0}])");
    EXPECT_EQ(coil->st, 1);
    EXPECT_TRUE(coil->cooling());
    EXPECT_EQ(coil->speed, 3);
    EXPECT_EQ(coil->maxSpeed, 5);
    EXPECT_EQ(coil->autoMode, 1);
    EXPECT_EQ(coil->valveMode, 2);
    EXPECT_EQ(coil->env, 24.5);
    // A reported limit of 0 is not stored as 0: the lower one becomes 16 and the upper one 32, not
    // the 23 and 27 held before any report.
    EXPECT_EQ(coil->minTemp, 16);
    EXPECT_EQ(coil->maxTemp, 32);
    EXPECT_EQ(redraws[71], 1);

    // A whole temperature is a temperature.
    report(R"([{"id":71,"speed":2,"env":24}])");
    EXPECT_EQ(coil->speed, 2);
    EXPECT_EQ(coil->env, 24.0);
    EXPECT_EQ(redraws[71], 2);

    // A valve operation of the wrong kind is skipped; the rest applies.
    report(R"([{"id":71,"valveMode":"x","env":21.5,"minTemp":20,"maxTemp":25}])");
    EXPECT_EQ(coil->valveMode, 2);
    EXPECT_EQ(coil->env, 21.5);
    EXPECT_EQ(coil->minTemp, 20);
    EXPECT_EQ(coil->maxTemp, 25);
    EXPECT_EQ(redraws[71], 3);

    // Any other wrong type stops the packet there, without a redraw; the
    // next packet of the same report still applies.
    struct {
        // Each row has a speed of its own, 4 to 7, so a match proves that this very packet was
        // applied up to its wrong value. The last row stops only at "maxTemp", where 26.5 is not a
        // whole number, so its env of 19.5 is already stored. It has to stay last, since the rows
        // above expect the earlier 21.5.
        const char* packet;
        std::int64_t speed;
        double env;
    } stops[] = {
        {R"({"id":71,"speed":4,"auto":"on","env":19.5})", 4, 21.5},
        {R"({"id":71,"speed":5,"isValid":1,"env":19.5})", 5, 21.5},
        {R"({"id":71,"speed":6,"env":"warm","minTemp":18})", 6, 21.5},
        {R"({"id":71,"speed":7,"env":19.5,"maxTemp":26.5})", 7, 19.5},
    };
    for (const auto& s : stops) {
        test::LogCapture log;
        // The second packet goes to another unit in the same report. Its redraw count, checked
        // after the loop, rises by one per row only if the stopped packet did not end the report.
        report(std::string("[") + s.packet + R"(,{"id":73,"speed":1}])");
        EXPECT_EQ(coil->speed, s.speed) << s.packet;
        EXPECT_EQ(coil->env, s.env) << s.packet;
        EXPECT_EQ(redraws[71], 3) << s.packet;
    }
    // Still the band of the valve report above: the 18 in the third row comes after the bad "env"
    // and is not reached, and 26.5 is refused rather than rounded.
    EXPECT_EQ(coil->minTemp, 20);
    EXPECT_EQ(coil->maxTemp, 25);
    EXPECT_EQ(multi->speed, 1);
    EXPECT_EQ(redraws[73], static_cast<int>(std::size(stops)));
}

TEST_F(FanCoils, UnitOptionsAndTheValveControl) {
    EXPECT_EQ(ac->minSpeed, 2);
    EXPECT_EQ(dumpCompact(*ac->generateOptions()), R"({"min_speed":2})");
    // A unit without options still yields an empty object, so dereferencing the result is fine
    // here.
    EXPECT_EQ(dumpCompact(*coil->generateOptions()), "{}");
    // Having no valve control does not shorten the telegram: the "valve" row of the sending test
    // has this same unit send "valveMode" 2.
    EXPECT_FALSE(multi->hasValve());
    EXPECT_TRUE(coil->hasValve());
    EXPECT_TRUE(ac->hasValve());
}

TEST_F(FanCoils, ControllerColourFollowsItsKindLimitsAndOutput) {
    EXPECT_FALSE(both->isHumidity);
    EXPECT_TRUE(both->isBoth);
    EXPECT_TRUE(reducer->isHumidity);
    EXPECT_FALSE(reducer->isBoth);
    using S = THControl::Status;
    // Rows for one id build on each other, so their order matters. With automatic control on,
    // "both" is green from minValue to maxValue inclusive, here 23 to 27. The reducer is green up
    // to maxValue, and the increaser from maxValue upwards: 22 is green although its minValue is
    // 23. Outside that, output on gives yellow and output off red. Without a type, even 24 is not
    // green. With automatic control off the colour is grey, whatever env and st are.
    struct {
        std::int64_t id;
        const char* packet;
        S colour;
    } cases[] = {
        {80, R"({"isEnable":1,"env":24})", S::Green},
        {80, R"({"env":23})", S::Green},
        {80, R"({"env":27})", S::Green},
        {80, R"({"env":27.1,"st":1})", S::Yellow},
        {80, R"({"env":27.1,"st":0})", S::Red},
        {80, R"({"env":22.9})", S::Red},
        {80, R"({"isEnable":0})", S::Grey},
        {80, R"({"env":25,"st":1})", S::Grey},
        {81, R"({"isEnable":1,"maxValue":60,"env":60})", S::Green},
        {81, R"({"env":55.5})", S::Green},
        {81, R"({"env":60.5,"st":1})", S::Yellow},
        {82, R"({"isEnable":1,"maxValue":22,"env":22})", S::Green},
        {82, R"({"env":25})", S::Green},
        {82, R"({"env":21.9})", S::Red},
        {83, R"({"isEnable":1,"env":24,"st":1})", S::Yellow},
        {83, R"({"st":0})", S::Red},
    };
    for (const auto& c : cases) {
        // Counted per row because rows share ids. One redraw is expected even when the colour
        // stays the same, as in the three green rows for 80.
        const int before = redraws[c.id];
        // Skipping the first character drops the row's opening brace, so the id can be put in
        // front: {"env":23} becomes {"id":80,"env":23}.
        report(R"([{"id":)" + std::to_string(c.id) + "," + std::string(c.packet + 1) + "]");
        const auto unit = item<THControl>(c.id);
        EXPECT_EQ(unit->statusColor, c.colour) << c.id << " " << c.packet;
        EXPECT_EQ(redraws[c.id], before + 1) << "redrawn: " << c.id << " " << c.packet;
    }
    EXPECT_EQ(reducer->maxValue, 60.0);
    EXPECT_EQ(bare->env, 24.0);
}

TEST_F(FanCoils, ControllerReportsResetThenStateAndStopAtAWrongType) {
    // A "reset" of 0 leaves the state to "st"; the next report shows that a "reset" of 1 alone
    // puts it back to 0.
    report(R"([{"id":80,"reset":0,"st":1}])");
    EXPECT_EQ(both->st, 1);
    report(R"([{"id":80,"reset":1}])");
    EXPECT_EQ(both->st, 0);
    report(R"([{"id":80,"minValue":20,"tolerance":1,"maxValue":28.5,"env":21}])");
    EXPECT_EQ(both->minValue, 20.0);
    EXPECT_EQ(both->tolerance, 1.0);
    EXPECT_EQ(both->maxValue, 28.5);
    EXPECT_EQ(both->env, 21.0);
    EXPECT_EQ(redraws[80], 3);

    test::LogCapture log;
    // The real 1.0 is not accepted as a state and stops the packet. "isEnable" is written before
    // "st" here yet stays 0, so the reading order is the controller's own, not the packet's.
    report(R"([{"id":80,"isEnable":1,"st":1.0,"env":30},{"id":81,"env":40}])");
    EXPECT_EQ(both->isEnable, 0) << "the state comes before the automatic control";
    report(R"([{"id":80,"isEnable":1,"minValue":"low","env":30}])");
    EXPECT_EQ(both->isEnable, 1);
    EXPECT_EQ(both->minValue, 20.0);
    EXPECT_EQ(both->env, 21.0);
    // "isEnable" is already 1 but the packet stopped before its end, so the colour is still that
    // of the last complete report, made while automatic control was off.
    EXPECT_EQ(both->statusColor, THControl::Status::Grey) << "the colour is not recomputed";
    EXPECT_EQ(redraws[80], 3);
    EXPECT_EQ(reducer->env, 40.0);
    report(R"([{"id":80,"env":"hot"}])");
    EXPECT_EQ(both->env, 21.0);
    EXPECT_EQ(redraws[80], 3);
}

TEST_F(FanCoils, ThermostatReadingsRoundAndGrowTheCapabilityFlags) {
    // Item 90 was given no options, so these are the defaults a thermostat fills in: a type and
    // the temperature flag, but no humidity flag.
    EXPECT_EQ(dumpCompact(*thermo->options), R"({"type":"AM2301","has_temp":1})");
    EXPECT_TRUE(thermo->hasTemp());
    EXPECT_FALSE(thermo->hasHumidity());
    EXPECT_FALSE(thermo->valid);

    // Humidity is rounded to a tenth first and then has to lie between 0 and 100, both excluded,
    // or it is stored as 0. So 99.96 becomes 100.0 and then 0, while 45.25 becomes 45.3. The first
    // usable reading sets the flag and later bad ones do not clear it, so 120 gives 0 with the
    // flag still true; the rows must keep this order.
    struct {
        const char* packet;
        double hum;
        bool flag;
    } humidities[] = {
        {R"({"id":90,"hum":100})", 0.0, false},   {R"({"id":90,"hum":99.96})", 0.0, false},
        {R"({"id":90,"hum":0.04})", 0.0, false},  {R"({"id":90,"hum":-3})", 0.0, false},
        {R"({"id":90,"hum":45.25})", 45.3, true}, {R"({"id":90,"hum":50})", 50.0, true},
        {R"({"id":90,"hum":120})", 0.0, true},
    };
    for (const auto& h : humidities) {
        report(std::string("[") + h.packet + "]");
        EXPECT_DOUBLE_EQ(thermo->hum, h.hum) << h.packet;
        EXPECT_EQ(thermo->hasHumidity(), h.flag) << h.packet;
    }

    // Halves round away from zero: 23.25 gives 23.3 and -0.05 gives -0.1. Unlike humidity, a
    // temperature of 0 is a real reading, and this first row already turns the flag on.
    struct {
        double in, out;
    } temps[] = {{0, 0.0}, {23.25, 23.3}, {-0.05, -0.1}, {21.04, 21.0}, {24, 24.0}};
    for (const auto& t : temps) {
        report(R"([{"id":91,"temp":)" + dumpCompact(Json(t.in)) + "}]");
        EXPECT_DOUBLE_EQ(sht->temp, t.out) << t.in;
        EXPECT_TRUE(sht->hasTemp()) << "the text \"1\" became the number 1";
    }

    report(R"([{"id":90,"valid":true,"tempCal":2,"humCal":-4}])");
    EXPECT_TRUE(thermo->valid);
    EXPECT_EQ(thermo->tempCal, 2.0);
    EXPECT_EQ(thermo->humCal, -4.0);
    report(R"([{"id":90,"tempCal":3.0}])");
    EXPECT_EQ(thermo->tempCal, 3.0);
    const int before = redraws[90];
    // "temp" is read before "valid" and is kept; the text in "valid" then stops the packet, so
    // "tempCal" stays 3 and nothing is redrawn.
    report(R"([{"id":90,"temp":19,"valid":"yes","tempCal":1}])");
    EXPECT_EQ(thermo->temp, 19.0);
    EXPECT_TRUE(thermo->valid);
    EXPECT_EQ(thermo->tempCal, 3.0);
    EXPECT_EQ(redraws[90], before);
}

TEST_F(FanCoils, ThermostatAndPanelBoardDatabaseOptions) {
    // The flags are written under shorter keys, "has_temp" as "temp" and "has_humidity" as "hum".
    // One that is not stored is written as null.
    EXPECT_EQ(dumpCompact(*thermo->generateOptions()), R"({"temp":1,"hum":null,"type":"AM2301"})");
    EXPECT_TRUE(sht->hasHumidity()) << "1.0 counts";
    EXPECT_FALSE(sht->hasTemp()) << "the text \"1\" does not";
    EXPECT_TRUE(sht->hasAtLeastOne());
    // Flag values are copied as stored, so "1" remains text although hasTemp() does not count it.
    // No temperature has been reported in this test, which would have turned it into a number.
    EXPECT_EQ(dumpCompact(*sht->generateOptions()), R"({"temp":"1","hum":1.0,"type":"SHT"})");
    // Without an options object the two flag keys are left out altogether, not written as null,
    // and the type falls back to the default.
    thermo->options.reset();
    EXPECT_FALSE(thermo->hasAtLeastOne());
    EXPECT_EQ(dumpCompact(*thermo->generateOptions()), R"({"type":"AM2301"})");
    thermo->options = std::make_shared<Json>(Json{{"type", "x"}, {"has_temp", 0}});
    EXPECT_FALSE(thermo->hasAtLeastOne());

    // Only the id and name of each entry are written; "extra" is dropped.
    EXPECT_EQ(dumpCompact(*item<ThermostatPanel>(95)->generateOptions()),
              R"({"items":[{"id":90,"name":"Hall"},{"id":91,"name":"Bed"}]})");
    EXPECT_EQ(dumpCompact(*item<ThermostatPanel>(96)->generateOptions()), "{}");
}

TEST(ThermostatChart, KeepsRecordsThatMoveFarEnoughFromTheLastKeptOne) {
    // Humidity is passed as Json so that a record can hold text, as the seventh does. The time is
    // stored both in the record's data and in its own field, which the check below reads.
    auto record = [](double temp, const Json& hum, std::int64_t t) {
        return ItemLogRecord{Json{{"t", t}, {"temp", temp}, {"hum", hum}}, t, {}};
    };
    // Record 2 is only 0.5 and 2 away from record 1 and is dropped. Record 3 is 1.2 degrees from
    // record 1, the last kept, though just 0.7 from record 2. Record 4 is kept for its humidity,
    // 48 against 43, and record 6 for its temperature. Record 7 has unreadable humidity and an
    // unchanged temperature, so it is dropped without an error, and record 8 is kept for the fall
    // from 48 to 43.
    const std::vector<ItemLogRecord> logs = {record(20.0, 40, 1), record(20.5, 42, 2), record(21.2, 43, 3),
                                             record(21.3, 48, 4), record(21.3, 48, 5), record(22.5, 48, 6),
                                             record(22.5, "x", 7), record(22.5, 43.0, 8)};
    std::vector<std::int64_t> kept;
    for (const auto& r : thermostatChartRecords(logs)) kept.push_back(r.t);
    EXPECT_EQ(kept, (std::vector<std::int64_t>{1, 3, 4, 6, 8}));
    // Both references start at 0: a first reading near zero is skipped.
    EXPECT_TRUE(thermostatChartRecords({record(0.5, 2, 1)}).empty());
    EXPECT_TRUE(thermostatChartRecords({}).empty());
}

}  // namespace
