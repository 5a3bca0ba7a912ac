// The device-family pattern on its first families: the dimmer's reports
// (unguarded), the key and sensor links, the one-telegram-per-bridge-command
// send path, the report router handling each packet on its own, the key
// input's and the hub switch's board-database options, and the motion mark.
#include "core/log/categories.h"
#include "model/building.h"
#include "model/items/climate/simple_sensors/simple_sensors.h"
#include "model/items/item_sensor.h"
#include "model/items/lighting/dimmer/dimmer.h"
#include "model/items/lighting/key/qz_key.h"
#include "model/items/lighting/swl/swl.h"
#include "model/knx_device.h"
#include "model/knx_device_replies.h"
#include "model/user.h"
#include "protocol/command.h"
#include "support/family_world.h"

#include <gtest/gtest.h>

#include <QObject>

using namespace mahal;

namespace {

// A building with one board, two dimmers, an on/off light, keys, sensors,
// a water air cooler and a hub switch.
Json pattern() {
    return Json::parse(R"({"id": 12, "mobile": "09123456789",
      "versions": [{"id": 1, "persian_name": "a", "type_name": "Gateway", "communication_mode": "ip"}],
      "itemTypes": [{"id": 1, "name": "Swl", "persian_name": "s", "dt": 1, "ot": 1, "log": 0},
                    {"id": 3, "name": "Dimmer", "persian_name": "d", "dt": 1, "ot": 2, "log": 0},
                    {"id": 4, "name": "Wac", "persian_name": "w", "dt": 1, "ot": 4, "log": 0},
                    {"id": 7, "name": "Key", "persian_name": "k", "dt": 1, "ot": 7, "log": 0},
                    {"id": 8, "name": "Pir", "persian_name": "p", "dt": 1, "ot": 8, "log": 0},
                    {"id": 26, "name": "Hub", "persian_name": "h", "dt": 1, "ot": 26, "log": 0}],
      "buildings": [{"id": 5, "user_id": 12, "version": 4, "device_id": 7,
        "regions": [{"id": 9, "name": "Hall", "floor_id": 1, "x": 0, "y": 0}],
        "devices": [{"id": 7, "uid": "M7", "address": 4353, "version_id": 1},
                    {"id": 8, "uid": "M8", "address": 4354, "version_id": 1}],
        "items": [{"id": 40, "name": "Hall", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 3},
                  {"id": 41, "name": "Desk", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 3},
                  {"id": 42, "name": "Lamp", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 1},
                  {"id": 30, "name": "Cooler", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 4},
                  {"id": 50, "name": "Key", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 7, "on": 4},
                  {"id": 60, "name": "Motion", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 8},
                  {"id": 61, "name": "Lost", "building_id": 5, "region_id": 77, "device_id": 7, "item_type_id": 8},
                  {"id": 70, "name": "Hub", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 26}]}]})");
}

class FamilyPattern : public ::testing::Test, public test::FamilyWorld {
protected:
    void SetUp() override {
        logIn(pattern());
        ASSERT_NE(board, nullptr);
        hall = item<Dimmer>(40);
        desk = item<Dimmer>(41);
        ASSERT_TRUE(hall && desk);
    }

    std::shared_ptr<Dimmer> hall, desk;
};

TEST_F(FamilyPattern, ADimmerAppliesTheReportedKeysAndRedrawsOncePerPacket) {
    EXPECT_EQ(hall->st(), 0);
    EXPECT_EQ(hall->br, 50);  // before any report
    struct {
        const char* packet;
        std::int64_t st, br;
    } cases[] = {
        {R"({"id":40,"st":1,"br":30})", 1, 30},
        {R"({"id":40,"br":150})", 1, 100},  // capped above, st unchanged
        {R"({"id":40,"br":-5})", 1, -5},    // no lower bound
        {R"({"id":40,"st":2})", 2, -5},
    };
    int expected = 0;
    for (const auto& c : cases) {
        report((std::string("[") + c.packet + "]").c_str());
        EXPECT_EQ(hall->st(), c.st) << c.packet;
        EXPECT_EQ(hall->br, c.br) << c.packet;
        EXPECT_EQ(redraws[40], ++expected) << c.packet;
    }
    // A packet for an id no item has is ignored.
    report(R"([{"id":999,"st":1}])");
    EXPECT_EQ(redraws[40], expected);
    EXPECT_EQ(redraws[41], 0);
}

TEST_F(FamilyPattern, AWrongTypedValueEndsOnlyItsOwnPacket) {
    // The dimmer does not guard its update: "br" as text stops the packet
    // after "st", without a redraw; the next packets of the report still
    // apply.
    report(R"([{"id":40,"st":1,"br":"80"},{"id":41,"st":1,"br":70},{"id":42,"st":1}])");
    EXPECT_EQ(hall->st(), 1);
    EXPECT_EQ(hall->br, 50);
    EXPECT_EQ(redraws[40], 0);
    EXPECT_EQ(desk->st(), 1);
    EXPECT_EQ(desk->br, 70);
    EXPECT_EQ(redraws[41], 1);
    EXPECT_EQ(item<Swl>(42)->st(), 1);
    // A "sen" lacking a key fails the same way, with the keys before it kept.
    report(R"([{"id":40,"keyId":50,"sen":{"id":60,"st":1,"timeout":5000,"on_br":80}},{"id":41,"br":20}])");
    EXPECT_EQ(hall->keyId, 50);
    EXPECT_EQ(redraws[40], 0);
    EXPECT_EQ(desk->br, 20);
    // "keySt" must be an integer and changes nothing.
    report(R"([{"id":40,"keySt":3,"byKey":true}])");
    EXPECT_TRUE(hall->byKey);
    EXPECT_EQ(redraws[40], 1);
    report(R"([{"id":40,"keySt":"3","keyId":0}])");
    EXPECT_EQ(hall->keyId, 50);
    EXPECT_EQ(redraws[40], 1);
}

TEST_F(FamilyPattern, WholeFramesOfferedToTheBoardsItemsRedrawNothing) {
    // The router offers every item of the board each frame with its
    // command; the device classes take their state from the packets only,
    // so a report redraws a dimmer once, not twice.
    const ReceivedCommand frame{QByteArray()};
    hall->onUpdateItem(Json::parse(R"({"packets":[{"id":40,"st":1}],"st":1})"), &frame);
    EXPECT_EQ(hall->st(), 0);
    EXPECT_EQ(redraws[40], 0);
}

TEST_F(FamilyPattern, ASensorReportFollowsEachFamilysRules) {
    report(R"([{"id":40,"sen":{"id":0,"st":1,"timeout":5000,"on_br":80,"off_br":10}}])");
    EXPECT_EQ(hall->sensor.toJson(), Json::parse(R"({"id":0,"st":0,"timeout":5000,"on_br":80,"off_br":10})"));
    struct {
        const char* family;
        const char* sen;
        const char* stored;
    } cases[] = {
        {"fan", R"({"id":0,"st":1,"timeout":7000})", R"({"id":0,"st":1,"timeout":7000})"},
        {"swl", R"({"id":0,"st":1,"timeout":7000})", R"({"id":0,"st":0,"timeout":7000})"},
        {"swl", R"({"id":60,"st":1,"timeout":7000})", R"({"id":60,"st":1,"timeout":7000})"},
        {"swl", R"({"id":0,"timeout":7000})", R"({"id":0,"st":0,"timeout":7000})"},  // "st" not read without a sensor
        {"rgb", R"({"id":0,"st":1,"timeout":7000,"onColor":{"r":1,"g":2,"b":3},"offColor":{"r":4,"g":5,"b":6}})",
         R"({"id":0,"st":0,"timeout":7000,"onColor":{"r":1,"g":2,"b":3},"offColor":{"r":4,"g":5,"b":6}})"},
        {"newlight", R"({"id":60,"st":1,"timeout":7000,"on_br":9,"off_br":8,"on_temp":7,"off_temp":6})",
         R"({"id":60,"st":1,"timeout":7000,"on_br":9,"off_br":8,"on_temp":7,"off_temp":6})"},
    };
    for (const auto& c : cases) {
        const Json sen = Json::parse(c.sen);
        const std::string family = c.family;
        Json stored;
        if (family == "fan") {
            FanSensor s;
            s.applyReport(sen);
            stored = s.toJson();
        } else if (family == "swl") {
            SwlSensor s;
            s.applyReport(sen);
            stored = s.toJson();
        } else if (family == "rgb") {
            RgbSensor s;
            s.applyReport(sen);
            stored = s.toJson();
        } else {
            NewLightSensor s;
            s.applyReport(sen);
            stored = s.toJson();
        }
        EXPECT_EQ(stored, Json::parse(c.stored)) << c.family << " " << c.sen;
    }
    // An RGB record is read whole or not at all.
    RgbSensor rgb;
    EXPECT_THROW(rgb.applyReport(Json::parse(R"({"id":5,"st":1,"timeout":1,"onColor":{"r":1,"g":2}})")), JsonTypeError);
    EXPECT_EQ(rgb.toJson(), RgbSensor().toJson());
}

TEST_F(FamilyPattern, EveryActionIsOneTelegramInItsOwnBridgeCommand) {
    report(R"([{"id":40,"br":0,"sen":{"id":60,"st":1,"timeout":60000,"on_br":90,"off_br":5}}])");
    hall->onClick(nullptr);                         // a toggle keeps the brightness, 0 included
    hall->sendOnOff(true);                          // the group's or the region's switch lights it at 50
    hall->sendOnOffCommand(70);                     // a chosen brightness
    hall->sendSetSensorCommand({.sensorId = 61});   // a sensor chosen: active, timeout back to 10000
    hall->sendSetSensorCommand({.sensorId = 0});    // removed
    hall->sendSetSensorCommand({.status = false});  // switched off, the rest as it is
    hall->sendSetSensorCommand({.offBrightness = 20});
    hall->sendSetKey(50);
    hall->onLongClick(nullptr);
    const std::vector<Json> want = {
        Json::parse(R"({"id":40,"com":2,"st":1,"br":0})"),
        Json::parse(R"({"id":40,"com":2,"st":1,"br":50})"),
        Json::parse(R"({"id":40,"com":2,"st":1,"br":70})"),
        Json::parse(R"({"id":40,"com":13,"sen":{"id":61,"st":1,"timeout":10000,"on_br":90,"off_br":5}})"),
        Json::parse(R"({"id":40,"com":13,"sen":{"id":0,"st":1,"timeout":10000,"on_br":90,"off_br":5}})"),
        Json::parse(R"({"id":40,"com":13,"sen":{"id":60,"st":0,"timeout":60000,"on_br":90,"off_br":5}})"),
        Json::parse(R"({"id":40,"com":13,"sen":{"id":60,"st":1,"timeout":60000,"on_br":90,"off_br":20}})"),
        Json::parse(R"({"id":40,"com":5,"keyId":50})"),
        Json::parse(R"({"id":40,"com":7})"),
    };
    const auto telegrams = sent();
    ASSERT_EQ(telegrams.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(telegrams[i].packet, want[i]) << i;
    for (const auto& s : sender.sent) EXPECT_EQ(s.board, board);
    // Nothing changed before the board reports.
    EXPECT_EQ(hall->st(), 0);
    EXPECT_EQ(hall->br, 0);
    EXPECT_EQ(hall->keyId, 0);
    EXPECT_EQ(hall->sensor.id, 60);
    // The on/off light keeps the timeout when a sensor is chosen.
    SwlSensor swl;
    swl.timeout = 60000;
    EXPECT_EQ(changedSensor(swl, {.sensorId = 60}, false).toJson(), Json::parse(R"({"id":60,"st":1,"timeout":60000})"));
}

TEST_F(FamilyPattern, WhileRecordingALongPressAsksNothing) {
    building->scenarioMode = true;
    hall->onLongClick(nullptr);
    EXPECT_TRUE(sender.sent.empty());
}

TEST_F(FamilyPattern, AKeyWritesWhatItDrivesIntoTheBoardDatabase) {
    auto key = item<QzKey>(50);
    ASSERT_NE(key, nullptr);
    struct {
        const char* options;  // null: none
        const char* written;  // null: the options are left out (a throw)
    } cases[] = {
        {nullptr, "{}"},
        {R"({"key_item_id":40,"key_type":{"any":[1]}})", R"({"id":40,"key_type":{"any":[1]}})"},
        {R"({"key_item_id":40})", R"({"id":40,"key_type":null})"},
        {R"({"key_item_id":30,"cooler_pump":9,"key_type":"x"})", R"({"id":30,"key_type":"cooler","fast":5,"pump":9})"},
        {R"({"key_item_id":30,"cooler_fast":null,"cooler_pump":null})",
         R"({"id":30,"key_type":"cooler","fast":5,"pump":6})"},
        {R"({"key_item_id":"30"})", nullptr},
        {R"({"key_item_id":31})", nullptr},
    };
    for (const auto& c : cases) {
        key->options = c.options ? std::make_shared<Json>(Json::parse(c.options)) : nullptr;
        if (!c.written) {
            EXPECT_ANY_THROW(key->generateOptions()) << c.options;
            continue;
        }
        const auto written = key->generateOptions();
        ASSERT_TRUE(written.has_value());
        EXPECT_EQ(dumpCompact(*written), dumpCompact(Json::parse(c.written))) << (c.options ? c.options : "none");
    }
    // Reports change nothing and redraw nothing.
    const int before = redraws[50];
    report(R"([{"id":50,"st":1,"keyId":3}])");
    EXPECT_EQ(key->keyId, 0);
    EXPECT_EQ(redraws[50], before);
}

TEST_F(FamilyPattern, AHubSwitchWritesTheAddressesOfItsBoards) {
    auto hub = item<HubSwitch>(70);
    ASSERT_NE(hub, nullptr);
    hub->options = std::make_shared<Json>(Json::parse(R"({"devices":[{"device_id":7},{"device_id":8}]})"));
    EXPECT_EQ(dumpCompact(*hub->generateOptions()), R"({"devices":[{"id":7,"add":4353},{"id":8,"add":4354}]})");
    hub->options = std::make_shared<Json>(Json::parse(R"({"devices":[{"device_id":7},{"device_id":99}]})"));
    EXPECT_ANY_THROW(hub->generateOptions());
    hub->options = std::make_shared<Json>(Json::object());
    EXPECT_ANY_THROW(hub->generateOptions());
}

TEST_F(FamilyPattern, AMotionReportMarksItsRegion) {
    std::vector<std::int64_t> marked;
    test::table<motion::Marks>().sink = [&](const std::shared_ptr<Region>& r) { marked.push_back(r->id); };
    report(R"([{"id":60,"st":1},{"id":60,"st":0},{"id":60,"st":"1"},{"id":61,"st":1},{"id":40,"st":1}])");
    test::table<motion::Marks>().sink = nullptr;
    // One mark for "st" 1; the item of an unknown region marks nothing and
    // the rest of the report is handled.
    EXPECT_EQ(marked, std::vector<std::int64_t>{9});
    EXPECT_EQ(hall->st(), 1);
    EXPECT_FALSE(item<PirSensor>(60)->selected);
}

}  // namespace
