// The RGB light, the outlet and the touch-key panel on a board: each
// telegram exactly (keys, values, order, the colour forms), the settings
// these families write into the item before any report, their reports (the
// RGB light's unguarded, the others guarded), and the panel's keys: built
// a second after it is made (on the test clock) from the user's panel
// type and the item's options, its scenes, locks and board-database keys.
#include "core/json.h"
#include "model/building.h"
#include "model/items/lighting/outlet/outlet.h"
#include "model/items/lighting/rgb/rgb.h"
#include "model/items/lighting/touch_key_toggle/touch_key_toggle.h"
#include "model/knx_device.h"
#include "model/knx_device_replies.h"
#include "model/user.h"
#include "protocol/command.h"
#include "support/log_capture.h"
#include "support/family_world.h"
#include "support/state_guards.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QTimer>
#include <QTimeZone>

using namespace mahal;

namespace {

// An RGB light, an outlet, a cooler and a lamp to drive, and touch-key
// panels (two in region 9, one elsewhere) of the types given.
Json rgbUser(std::int64_t boardVersion) {
    return Json::parse(R"({"id": 12, "mobile": "09123456789",
      "versions": [{"id": 1, "persian_name": "a", "type_name": "Gateway", "communication_mode": "ip"},
                   {"id": 33, "persian_name": "b", "type_name": "Gateway", "communication_mode": "ip"},
                   {"id": 34, "persian_name": "c", "type_name": "Gateway", "communication_mode": "ip"}],
      "itemTypes": [{"id": 1, "name": "Swl", "persian_name": "s", "dt": 1, "ot": 1, "log": 0},
                    {"id": 3, "name": "RGB", "persian_name": "r", "dt": 3, "ot": 3, "log": 0},
                    {"id": 4, "name": "Wac", "persian_name": "w", "dt": 4, "ot": 4, "log": 0},
                    {"id": 10, "name": "Outlet", "persian_name": "o", "dt": 10, "ot": 10, "log": 0},
                    {"id": 25, "name": "TouchKey", "persian_name": "t", "dt": 25, "ot": 25, "log": 0}],
      "touchKeyTypes": [{"id": 3, "touch_key_group_id": 70, "name": "four", "key_1": 1, "key_2": 2, "key_3": 1,
                         "key_4": 0, "key_5": 16, "key_6": 5, "key_7": 0, "key_8": 1}],
      "buildings": [{"id": 5, "user_id": 12, "version": 4, "device_id": 7,
        "regions": [{"id": 9, "name": "Hall", "floor_id": 1, "x": 0, "y": 0},
                    {"id": 10, "name": "Bed", "floor_id": 1, "x": 0, "y": 0}],
        "devices": [{"id": 7, "uid": "M7", "address": 4353, "version_id": )" + std::to_string(boardVersion) + R"(},
                    {"id": 8, "uid": "M8", "address": 4354, "version_id": 1}],
        "items": [{"id": 30, "name": "Strip", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 3},
                  {"id": 31, "name": "Plug", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 10},
                  {"id": 32, "name": "Lamp", "building_id": 5, "region_id": 9, "device_id": 8, "item_type_id": 1, "on": 4},
                  {"id": 33, "name": "Cooler", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 4},
                  {"id": 34, "name": "Panel", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 25,
                   "options": {"touch_key_type_id": 3, "key_1_item_id": 32, "key_5_item_id": 99, "key_6_item_id": 30}},
                  {"id": 35, "name": "Panel 2", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 25,
                   "options": {"touch_key_type_id": 3}},
                  {"id": 36, "name": "Panel 3", "building_id": 5, "region_id": 10, "device_id": 7, "item_type_id": 25,
                   "options": {"touch_key_type_id": 3}},
                  {"id": 37, "name": "No type", "building_id": 5, "region_id": 9, "device_id": 7, "item_type_id": 25,
                   "options": {"touch_key_type_id": 4}}]}]})");
}

class RgbOutletTouchKey : public ::testing::Test, public test::FamilyWorld {
protected:
    void SetUp() override { onBoardVersion(33); }
    // Logs in again with board 7 of that version.
    void onBoardVersion(std::int64_t boardVersion) {
        logIn(rgbUser(boardVersion));
        rgb = item<Rgb>(30);
        outlet = item<Outlet>(31);
        panel = item<TouchKeyToggle>(34);
        ASSERT_TRUE(board && rgb && outlet && panel);
    }

    test::ClockGuard clock{QDateTime(QDate(2026, 3, 1), QTime(10, 0), QTimeZone::utc())};
    std::shared_ptr<Rgb> rgb;
    std::shared_ptr<Outlet> outlet;
    std::shared_ptr<TouchKeyToggle> panel;
};

TEST_F(RgbOutletTouchKey, TheRgbLightsTelegramsCarryItsColourForms) {
    // A new light: opaque white, single colour, one colour held 1 s.
    EXPECT_EQ(dumpCompact(rgb->getOnOffCommand(true)),
              R"({"id":30,"com":2,"a":255,"r":255,"g":255,"b":255,"mode":1,"st":1,"swt":1000,"cn":1})");
    report(R"([{"id":30,"st":2,"swt":1500,"cn":4,"mode":2}])");
    struct {
        std::function<void()> action;
        const char* packet;
    } cases[] = {
        // A tap on a light whose state is 2 switches it off.
        {[&] { rgb->onClick(nullptr); }, R"({"id":30,"com":2,"a":255,"r":255,"g":255,"b":255,"mode":2,"st":0,"swt":1500,"cn":4})"},
        {[&] { rgb->sendOnOff(true); }, R"({"id":30,"com":2,"a":255,"r":255,"g":255,"b":255,"mode":2,"st":1,"swt":1500,"cn":4})"},
        {[&] { rgb->sendOnOffCommand({.st = 1, .color = 0xFF102030u, .multiColor = false}); },
         R"({"id":30,"com":2,"a":255,"r":16,"g":32,"b":48,"mode":1,"st":1,"swt":1500,"cn":4})"},
        // Without a state: the reported one.
        {[&] { rgb->sendOnOffCommand({.multiColor = true}); },
         R"({"id":30,"com":2,"a":255,"r":16,"g":32,"b":48,"mode":2,"st":2,"swt":1500,"cn":4})"},
        {[&] { rgb->sendColorSlot(11, 0xFFAABBCCu); }, R"({"id":30,"com":15,"index":11,"r":170,"g":187,"b":204,"cn":4})"},
        {[&] { rgb->sendSetKey(50); }, R"({"id":30,"com":5,"keyId":50})"},
        {[&] { rgb->sendSetSensorCommand({.offColor = SensorColor{1, 2, 3}}); },
         R"({"id":30,"com":13,"sen":{"id":0,"st":0,"timeout":10000,"onColor":{"r":255,"g":255,"b":255},"offColor":{"r":1,"g":2,"b":3}}})"},
    };
    for (const auto& c : cases) {
        c.action();
        EXPECT_EQ(lastSent(), c.packet);
    }
    // The colour and mode went into the item; the state did not.
    EXPECT_EQ(rgb->color, 0xFF102030u);
    EXPECT_TRUE(rgb->multiColor);
    EXPECT_EQ(rgb->st(), 2);

    // Choosing a sensor activates the link and keeps its timeout.
    report(R"([{"id":30,"sen":{"id":60,"st":0,"timeout":30000,"onColor":{"r":9,"g":9,"b":9},"offColor":{"r":0,"g":0,"b":0}}}])");
    rgb->sendSetSensorCommand({.sensorId = 61});
    EXPECT_EQ(lastSent(),
              R"({"id":30,"com":13,"sen":{"id":61,"st":1,"timeout":30000,"onColor":{"r":9,"g":9,"b":9},"offColor":{"r":0,"g":0,"b":0}}})");
    // A tap on a black light that is off sends the black.
    report(R"([{"id":30,"st":0,"r":0,"g":0,"b":0}])");
    rgb->onClick(nullptr);
    EXPECT_EQ(lastSent(), R"({"id":30,"com":2,"a":255,"r":0,"g":0,"b":0,"mode":2,"st":1,"swt":1500,"cn":4})");
}

TEST_F(RgbOutletTouchKey, TheRgbLightsReports) {
    rgb->colors.colors.fill(0xFF123456u);
    report(R"([{"id":30,"st":1,"r":300,"b":-1,"keyId":50,"byKey":true,"swt":2500,"cn":3,
                "colors":[{"r":1,"g":2,"b":3},{"r":4,"g":5,"b":6},{"r":7,"g":8,"b":9}],"mode":2}])");
    EXPECT_EQ(rgb->st(), 1);
    EXPECT_EQ(rgb->color, 0xFF2CFFFFu);  // red 300 & 255, green kept, blue -1 & 255
    EXPECT_EQ(rgb->keyId, 50);
    EXPECT_TRUE(rgb->byKey);
    EXPECT_EQ(rgb->colors.colorChangeTime.milliseconds, 2500);
    EXPECT_EQ(rgb->colors.count, 3);
    EXPECT_EQ(rgb->colors.colors[0], 0xFF010203u);
    EXPECT_EQ(rgb->colors.colors[2], 0xFF070809u);
    for (int i = 3; i < 12; ++i) EXPECT_EQ(rgb->colors.colors[std::size_t(i)], kOpaqueBlack) << i;
    EXPECT_TRUE(rgb->multiColor);
    EXPECT_EQ(redraws[30], 1);
    // Only 1 and 2 are modes.
    for (auto [mode, multi] : {std::pair{0, true}, {3, true}, {1, false}, {0, false}, {2, true}}) {
        report(R"([{"id":30,"mode":)" + std::to_string(mode) + "}]");
        EXPECT_EQ(rgb->multiColor, multi) << mode;
    }
    // A sensor without one keeps no active link; its channels are cut to 8 bits.
    report(R"([{"id":30,"sen":{"id":0,"st":1,"timeout":5000,"onColor":{"r":256,"g":1,"b":2},"offColor":{"r":3,"g":4,"b":5}}}])");
    EXPECT_EQ(rgb->sensor.st, 0);
    EXPECT_EQ(rgb->sensor.onColor, (SensorColor{0, 1, 2}));
    EXPECT_EQ(rgb->sensor.timeout, 5000);
    // An empty packet still redraws.
    const int before = redraws[30];
    report(R"([{"id":30}])");
    EXPECT_EQ(redraws[30], before + 1);

    // Unguarded: a bad value ends the packet where it is, with no redraw,
    // and the other packets are still read.
    test::LogCapture log;
    struct Bad {
        const char* packet;
        std::function<void()> check;
    } bad[] = {
        {R"({"id":30,"st":0,"swt":"long","cn":9})", [&] { EXPECT_EQ(rgb->st(), 0); EXPECT_EQ(rgb->colors.count, 3); }},
        {R"({"id":30,"sen":{"id":4,"st":1,"timeout":1,"onColor":{"r":1,"g":1}}})", [&] { EXPECT_EQ(rgb->sensor.timeout, 5000); }},
        // Thirteen colours: the first twelve are filled, then the error.
        {R"({"id":30,"colors":[{"r":1,"g":1,"b":1},{"r":1,"g":1,"b":1},{"r":1,"g":1,"b":1},{"r":1,"g":1,"b":1},
            {"r":1,"g":1,"b":1},{"r":1,"g":1,"b":1},{"r":1,"g":1,"b":1},{"r":1,"g":1,"b":1},{"r":1,"g":1,"b":1},
            {"r":1,"g":1,"b":1},{"r":1,"g":1,"b":1},{"r":1,"g":1,"b":1},{"r":2,"g":2,"b":2}],"mode":1})",
         [&] { EXPECT_EQ(rgb->colors.colors[11], 0xFF010101u); EXPECT_TRUE(rgb->multiColor); }},
    };
    for (const auto& b : bad) {
        const int redrawn = redraws[30];
        report(std::string("[") + b.packet + R"(,{"id":31,"st":1}])");
        b.check();
        EXPECT_EQ(redraws[30], redrawn) << b.packet;
        EXPECT_EQ(outlet->st, 1) << "the next packet";
        report(R"([{"id":31,"st":0}])");
    }
}

TEST_F(RgbOutletTouchKey, TheOutletsTelegramsAndReports) {
    report(R"([{"id":31,"st":3,"delay":500,"protected":0,"volt":221}])");
    EXPECT_EQ(outlet->volt, 221);
    outlet->sendOnOffCommand({.state = outlet->st == 0 ? 1 : 0});
    EXPECT_EQ(lastSent(), R"({"id":31,"com":2,"st":0,"delay":500,"protected":0})");
    outlet->sendOnOffCommand({.protection = 1});
    EXPECT_EQ(lastSent(), R"({"id":31,"com":3,"st":3,"delay":500,"protected":1})");
    outlet->sendOnOffCommand({.delay = 90000});
    EXPECT_EQ(lastSent(), R"({"id":31,"com":10,"st":3,"delay":90000,"protected":1})");
    outlet->sendOnOffCommand({.protection = 0, .delay = 1000});  // the delay wins
    EXPECT_EQ(lastSent(), R"({"id":31,"com":10,"st":3,"delay":1000,"protected":0})");
    // Protection and delay are the item's at once; the state waits.
    EXPECT_EQ(outlet->protection, 0);
    EXPECT_EQ(outlet->delay, 1000);
    EXPECT_EQ(outlet->st, 3);
    // A tap and a long press ask for the state only.
    sender.sent.clear();
    outlet->onClick(nullptr);
    outlet->onLongClick(nullptr);
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":31,"com":7})", R"({"id":31,"com":7})"}));

    // "reset" first, whatever its value.
    report(R"([{"id":31,"reset":0,"st":1}])");
    EXPECT_EQ(outlet->st, 1);
    report(R"([{"id":31,"reset":1}])");
    EXPECT_EQ(outlet->st, 0);
    // Guarded: a bad value drops the rest of the packet without a redraw.
    test::LogCapture log;
    const int before = redraws[31];
    report(R"([{"id":31,"st":1,"delay":"soon","volt":5}])");
    EXPECT_EQ(outlet->st, 1);
    EXPECT_EQ(outlet->volt, 221);
    EXPECT_EQ(redraws[31], before);
}

TEST_F(RgbOutletTouchKey, ThePanelsKeysAreBuiltASecondAfterItIsMade) {
    // Made at login: the timer is armed, the keys wait for the second.
    ASSERT_NE(panel->startTimer(), nullptr);
    EXPECT_TRUE(panel->startTimer()->isActive());
    EXPECT_TRUE(panel->startTimer()->isSingleShot());
    EXPECT_EQ(panel->startTimer()->interval(), 1000);
    clock.advance(999);
    panel->startTick();  // early: waits for the rest
    EXPECT_TRUE(panel->keys.empty());
    EXPECT_TRUE(panel->startTimer()->isActive());
    clock.advance(1);
    panel->startTick();
    ASSERT_EQ(panel->keys.size(), 8u);
    EXPECT_FALSE(panel->startTimer()->isActive());

    struct Expected {
        std::int64_t typeIndex;
        TouchKeyFunction type;
        std::int64_t id;
        std::optional<std::int64_t> dt, add, on;
    } expected[8] = {
        {1, TouchKeyFunction::Toggle, 32, 1, 4354, 4},          // drives the lamp on board 8
        {2, TouchKeyFunction::Scene, 0, {}, {}, {}},
        {1, TouchKeyFunction::Scene, 0, {}, {}, {}},            // a toggle without an item
        {0, TouchKeyFunction::NoFunction, 0, {}, {}, {}},
        {16, TouchKeyFunction::NoFunction, 99, {}, {}, {}},     // no such function, no such item
        {5, TouchKeyFunction::RedInc, 30, 3, 4353, 0},
        {0, TouchKeyFunction::NoFunction, 0, {}, {}, {}},
        {1, TouchKeyFunction::Scene, 0, {}, {}, {}},
    };
    for (int i = 0; i < 8; ++i) {
        const TouchKey& k = panel->keys[std::size_t(i)];
        EXPECT_EQ(k.key, i + 1);
        EXPECT_EQ(k.typeIndex, expected[i].typeIndex) << i;
        EXPECT_EQ(k.type, expected[i].type) << i;
        EXPECT_EQ(k.id, expected[i].id) << i;
        EXPECT_EQ(k.dt, expected[i].dt) << i;
        EXPECT_EQ(k.add, expected[i].add) << i;
        EXPECT_EQ(k.on, expected[i].on) << i;
    }
    // Built once: later option changes do not rebuild them.
    (*panel->options)["key_1_item_id"] = 33;
    panel->fillOptions();
    EXPECT_EQ(panel->keys[0].id, 32);
    // A panel whose type the user does not have gets no keys.
    auto untyped = item<TouchKeyToggle>(37);
    clock.advance(1000);
    untyped->startTick();
    EXPECT_TRUE(untyped->keys.empty());
}

TEST_F(RgbOutletTouchKey, ThePanelsBoardDatabaseKeysFollowItsBoardsVersion) {
    // Version 33: the keys with a function, each {"id", "key", "type"}.
    EXPECT_EQ(dumpCompact(*panel->generateOptions()),
              R"({"keys":[{"id":32,"key":1,"type":1},{"id":0,"key":2,"type":2},{"id":0,"key":3,"type":1},)"
              R"({"id":99,"key":5,"type":16},{"id":30,"key":6,"type":5},{"id":0,"key":8,"type":1}],"group":{"id":70}})");
    // Below 33: every key, with what is known of its item.
    onBoardVersion(1);
    const Json all = *panel->generateOptions();
    ASSERT_EQ(all["keys"].size(), 8u);
    EXPECT_EQ(dumpCompact(all["keys"][0]), R"({"id":32,"key":1,"type":1,"dt":1,"ot":1,"add":4354,"on":4})");
    EXPECT_EQ(dumpCompact(all["keys"][3]), R"({"id":0,"key":4,"type":0})");
    // Without the type the options cannot be made.
    EXPECT_THROW(item<TouchKeyToggle>(37)->generateOptions(), std::exception);
}

TEST_F(RgbOutletTouchKey, ThePanelsTelegrams) {
    panel->fillOptions();
    report(R"([{"id":34,"lockTimeout":120000}])");
    const int redrawn = redraws[34];
    panel->sendOptionsCommand(SendOptionsType::OnColor, {.onColor = 0xFF0A0B0Cu});
    EXPECT_EQ(lastSent(), R"({"id":34,"com":1,"config":1,"lockTimeout":120000,"onColor":{"r":10,"g":11,"b":12},)"
                      R"("offColor":{"r":0,"g":0,"b":0},"logoColor":{"r":0,"g":0,"b":0},"keyBrightness":100,"logoBrightness":100,"all":false})");
    EXPECT_EQ(panel->onColor, 0xFF0A0B0Cu);  // at once, with a redraw
    EXPECT_EQ(redraws[34], redrawn + 1);
    panel->sendOptionsCommand(SendOptionsType::KeyBrightness, {.keyBrightness = 40});
    EXPECT_EQ(nlohmann::json::parse(lastSent())["keyBrightness"], 40);
    EXPECT_EQ(nlohmann::json::parse(lastSent())["config"], 4);

    // This panel's values to all its keys, or to every panel of the region.
    sender.sent.clear();
    panel->applyTo(true);
    ASSERT_EQ(packets().size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(lastSent())["all"], true);
    EXPECT_EQ(nlohmann::json::parse(lastSent())["config"], 0);
    sender.sent.clear();
    panel->applyTo(false);
    const auto region = packets();
    ASSERT_EQ(region.size(), 3u);  // 34, 35 and 37 in region 9; not 36
    const std::int64_t ids[] = {34, 35, 37};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto j = nlohmann::json::parse(region[i]);
        EXPECT_EQ(j["id"], ids[i]);
        EXPECT_EQ(j["config"], 0);
        EXPECT_EQ(j["all"], false);
        EXPECT_EQ(j["keyBrightness"], 40);
        EXPECT_EQ(j["onColor"], nlohmann::json::parse(R"({"r":10,"g":11,"b":12})"));
    }
    EXPECT_EQ(nlohmann::json::parse(region[1])["lockTimeout"], 600000);  // the target's own
    EXPECT_EQ(item<TouchKeyToggle>(35)->keyBrightness, 40);

    // Locks, scenes and long scenes.
    sender.sent.clear();
    panel->sendLockButtons({{1, true}, {2, std::nullopt}, {3, false}, {8, true}}, 90000);
    panel->sendLockButtons({{1, false}}, 1000);
    panel->sendScenarioCommand(4, Json("12"));
    panel->sendLongScenarioCommand(4, Json(7));
    panel->sendScenarioCommand(4, Json("twelve"));  // no number: nothing
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":34,"com":5,"lockStatus":[1,8],"lockTimeout":90000})",
                                                   R"({"id":34,"com":5,"lockStatus":[],"lockTimeout":1000})",
                                                   R"({"id":34,"com":2,"key":4,"scene":12})",
                                                   R"({"id":34,"com":4,"key":4,"scene":7})"}));
    // A tap asks for the state and, while the building has none, the scenarios.
    sender.sent.clear();
    panel->onClick(nullptr);
    EXPECT_EQ(sender.ofType(CommandTypes::COMM_BR_SEND_TELEGRAM).size(), 1u);
    EXPECT_EQ(sender.ofType(CommandTypes::COMM_BR_GET_SCENES).size(), 1u);
}

TEST_F(RgbOutletTouchKey, ThePanelsReports) {
    panel->fillOptions();
    report(R"([{"id":34,"onColor":{"r":266,"g":1,"b":2},"keyBrightness":30,"lockTimeout":5000,"lockable":1,"logoBrightness":20,
        "scenes":[{"key":4,"scene":12},{"key":2,"scene":5,"longScene":7},{"key":9,"scene":1},{"key":3,"scene":"x"},
                  {"key":8,"scene":6,"longScene":null}],
        "lockStatus":[2,9]}])");
    EXPECT_EQ(panel->onColor, 0xFF0A0102u);
    EXPECT_EQ(panel->keyBrightness, 30);
    EXPECT_EQ(panel->lockTimeout, 5000);
    EXPECT_TRUE(panel->lockable);
    EXPECT_EQ(panel->logoBrightness, 20);
    EXPECT_EQ(panel->findKey(4)->id, 12);
    EXPECT_EQ(panel->findKey(4)->longScene, 0);
    EXPECT_EQ(panel->findKey(2)->longScene, 7);
    EXPECT_EQ(panel->findKey(3)->id, 0);  // skipped
    EXPECT_EQ(panel->findKey(8)->id, 6);
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(panel->findKey(k)->isLocked, k == 2) << k;
    report(R"([{"id":34,"lockStatus":[],"lockable":2}])");
    EXPECT_FALSE(panel->findKey(2)->isLocked);
    EXPECT_FALSE(panel->lockable);
    // Guarded: a wrong type stops the packet, no redraw.
    test::LogCapture log;
    const int before = redraws[34];
    report(R"([{"id":34,"keyBrightness":70,"lockTimeout":"long","logoBrightness":1}])");
    EXPECT_EQ(panel->keyBrightness, 70);
    EXPECT_EQ(panel->logoBrightness, 20);
    EXPECT_EQ(redraws[34], before);
}

}  // namespace
