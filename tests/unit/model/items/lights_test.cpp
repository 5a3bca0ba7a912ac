// The light families' models on a board: the tunable-white light
// (unguarded reports), the on/off light with its schedules (guarded
// reports, the three forms of "schedule", the schedule telegrams) and the
// audio power output. Also the two mended faults: generated schedule names
// never repeat one the output already lists, and read requests are held
// back while the building records a scenario.
#include "core/json.h"
#include "core/schedule.h"
#include "model/building.h"
#include "model/items/climate/audio_power/audio_power.h"
#include "model/items/lighting/new_light/new_light.h"
#include "model/items/lighting/swl/swl.h"
#include "model/knx_device.h"
#include "model/knx_device_replies.h"
#include "model/user.h"
#include "protocol/command.h"
#include "protocol/telegrams/telegram_command.h"
#include "support/log_capture.h"
#include "support/family_world.h"
#include "support/state_guards.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QTimeZone>

using namespace mahal;

namespace {

Json lights() {
    return test::familyUser(Json::parse(R"([{"id": 1, "name": "Swl", "persian_name": "s", "dt": 1, "ot": 1, "log": 0},
                    {"id": 11, "name": "Amp", "persian_name": "a", "dt": 1, "ot": 11, "log": 0},
                    {"id": 29, "name": "NewLight", "persian_name": "n", "dt": 1, "ot": 29, "log": 0}])"),
                            Json::parse(R"([{"id": 42, "name": "Lamp", "building_id": 5, "device_id": 7, "item_type_id": 1},
                  {"id": 43, "name": "Amp", "building_id": 5, "device_id": 7, "item_type_id": 11},
                  {"id": 44, "name": "Warm", "building_id": 5, "device_id": 7, "item_type_id": 29}])"));
}

class Lights : public ::testing::Test, public test::FamilyWorld {
protected:
    void SetUp() override {
        logIn(lights());
        swl = item<Swl>(42);
        amp = item<AudioPower>(43);
        light = item<NewLight>(44);
        ASSERT_TRUE(board && swl && amp && light);
    }

    std::shared_ptr<Swl> swl;
    std::shared_ptr<AudioPower> amp;
    std::shared_ptr<NewLight> light;
};

TEST_F(Lights, TheTunableWhiteLightsTelegrams) {
    // A new light: a tap switches it on at 50 % and 50.
    light->onClick(nullptr);
    EXPECT_EQ(lastSent(), R"({"id":44,"com":2,"st":1,"br":50,"temp":50})");
    report(R"([{"id":44,"st":0,"br":0,"temp":120}])");
    struct {
        std::function<void()> action;
        const char* packet;
    } cases[] = {
        // Off at brightness 0: the tap and switching on keep 0.
        {[&] { light->onClick(nullptr); }, R"({"id":44,"com":2,"st":1,"br":0,"temp":120})"},
        {[&] { light->sendTelegram(light->getOnOffCommand(true)); }, R"({"id":44,"com":2,"st":1,"br":0,"temp":120})"},
        {[&] { light->sendOnOffCommand(43, 120); }, R"({"id":44,"com":2,"st":1,"br":43,"temp":120})"},
        {[&] { light->sendOnOffCommand(std::nullopt, 30); }, R"({"id":44,"com":2,"st":1,"br":0,"temp":120})"},
        {[&] { light->sendSetSensorCommand({.onBrightness = 77, .onTemperature = 141}); },
         R"({"id":44,"com":13,"sen":{"id":0,"st":0,"timeout":10000,"on_br":77,"off_br":0,"on_temp":141,"off_temp":100}})"},
        {[&] { light->sendSetKey(50); }, R"({"id":44,"com":5,"keyId":50})"},
    };
    for (const auto& c : cases) {
        c.action();
        EXPECT_EQ(lastSent(), c.packet);
    }
    // Nothing changed before a report.
    EXPECT_EQ(light->br, 0);
}

TEST_F(Lights, TheTunableWhiteLightsReportsAreUnguarded) {
    report(R"([{"id":44,"st":1,"br":150,"byKey":true,"keySt":"x","temp":20}])");
    EXPECT_EQ(light->st(), 1);
    EXPECT_EQ(light->br, 150);  // no bound
    EXPECT_EQ(light->temp, 20);
    EXPECT_FALSE(light->byKey);  // not read, nor is "keySt"
    EXPECT_EQ(redraws[44], 1);
    report(R"([{"id":44,"sen":{"id":3,"st":1,"timeout":20000,"on_br":90,"off_br":5,"on_temp":150,"off_temp":20}}])");
    EXPECT_EQ(light->sensor.toJson(),
              Json::parse(R"({"id":3,"st":1,"timeout":20000,"on_br":90,"off_br":5,"on_temp":150,"off_temp":20})"));
    report(R"([{"id":44,"sen":{"id":0,"st":1,"timeout":20000,"on_br":90,"off_br":5,"on_temp":150,"off_temp":20}}])");
    EXPECT_EQ(light->sensor.st, 0);
    const int before = redraws[44];
    // A text "temp": what came before stays, no redraw; the next packet is
    // still handled.
    test::LogCapture log;
    report(R"([{"id":44,"br":40,"temp":"warm","keyId":9},{"id":42,"st":1}])");
    EXPECT_EQ(light->br, 40);
    EXPECT_EQ(light->temp, 20);
    EXPECT_EQ(redraws[44], before);
    EXPECT_EQ(swl->st(), 1);
}

TEST_F(Lights, TheOnOffLightsReportsAreGuarded) {
    report(R"([{"id":42,"reset":0,"st":1,"keyId":50,"byKey":true,"sen":{"id":0,"st":1,"timeout":5000},"hasSchedule":false}])");
    EXPECT_EQ(swl->st(), 1);  // "st" after "reset"
    EXPECT_EQ(swl->keyId, 50);
    EXPECT_TRUE(swl->byKey);
    EXPECT_EQ(swl->sensor.toJson(), Json::parse(R"({"id":0,"st":0,"timeout":5000})"));
    EXPECT_FALSE(swl->hasSchedule);
    EXPECT_EQ(redraws[42], 1);
    report(R"([{"id":42,"reset":true}])");
    EXPECT_EQ(swl->st(), 0);
    // A wrong type stops the packet there, without a redraw.
    test::LogCapture log;
    report(R"([{"id":42,"st":1,"keyId":7,"hasSchedule":"yes","schedule":{"list":["x"]}}])");
    EXPECT_EQ(swl->st(), 1);
    EXPECT_EQ(swl->keyId, 7);  // before the bad key: applied
    EXPECT_TRUE(swl->schedules.empty());  // after it: not read
    EXPECT_EQ(redraws[42], 2);
    report(R"([{"id":42,"sen":{"id":60,"st":1}}])");  // "timeout" missing
    EXPECT_EQ(redraws[42], 2);
}

TEST_F(Lights, TheScheduleValueInItsThreeForms) {
    const char* one = R"("name":"a","days":3,"hasNext":false,"isOn":true,
        "first":{"sen":1,"type":2,"sign":1,"minutes":15,"key":0,"st":1},
        "next":{"sen":1,"type":1,"sign":1,"minutes":1,"key":1,"st":1})";
    struct {
        std::string schedule;
        std::vector<QString> names;
        std::optional<QString> current;
    } cases[] = {
        {R"({"list":["a","b"]})", {"a", "b"}, std::nullopt},
        {std::string("{") + one + "}", {}, QStringLiteral("a")},
        {std::string(R"({"list":["b","a"],)") + one + "}", {"b", "a"}, QStringLiteral("a")},
        {R"({"list":[]})", {}, std::nullopt},
        // A name that is not text ends the list there.
        {R"({"list":["a",7,"c"]})", {"a"}, std::nullopt},
        // The list is not a list: an empty list.
        {R"({"list":"a"})", {}, std::nullopt},
        // One bad key makes the schedule unreadable; the list stays.
        {R"({"list":["a"],"name":"a","days":"3","hasNext":false,"isOn":true,"first":{}})", {"a"}, std::nullopt},
    };
    for (const auto& c : cases) {
        report(R"([{"id":42,"schedule":)" + c.schedule + "}]");
        std::vector<QString> names;
        for (const auto& s : swl->schedules) names.push_back(s.name);
        EXPECT_EQ(names, c.names) << c.schedule;
        EXPECT_EQ(swl->currentSchedule ? std::optional(swl->currentSchedule->name) : std::nullopt, c.current)
            << c.schedule;
    }
    // hasNext false: "next" is not read.
    report(std::string(R"([{"id":42,"schedule":{)") + one + "}}]");
    ASSERT_TRUE(swl->currentSchedule);
    EXPECT_EQ(swl->currentSchedule->next.toJson(), ScheduleProgram{}.toJson());
    EXPECT_EQ(swl->currentSchedule->first.type, 2);
}

TEST_F(Lights, TheOnOffLightsTelegrams) {
    report(R"([{"id":42,"st":2,"sen":{"id":60,"st":1,"timeout":9000}}])");
    Schedule s(QStringLiteral("12345"));
    s.isOn = true;
    s.days = 0x41;
    s.first.minutes = 480;
    s.first.st = 1;
    struct {
        std::function<void()> action;
        const char* packet;
    } cases[] = {
        {[&] { swl->onClick(nullptr); }, R"({"id":42,"com":2,"st":1})"},  // any state but 1 switches on
        {[&] { swl->sendTelegram(swl->getOnOffCommand(false)); }, R"({"id":42,"com":2,"st":0})"},
        {[&] { swl->sendSetSensorCommand({.sensorId = 0}); }, R"({"id":42,"com":13,"sen":{"id":0,"st":1,"timeout":9000}})"},
        {[&] { swl->sendSetSensorCommand({.status = false}); }, R"({"id":42,"com":13,"sen":{"id":60,"st":0,"timeout":9000}})"},
        {[&] { swl->sendSetSensorCommand({.timeout = 3000}); }, R"({"id":42,"com":13,"sen":{"id":60,"st":1,"timeout":3000}})"},
        {[&] { swl->sendSetKey(0); }, R"({"id":42,"com":5,"keyId":0})"},
        {[&] { swl->getAllSchedules(); }, R"({"id":42,"com":29})"},
        {[&] { swl->getSchedule(QStringLiteral("12345")); }, R"({"id":42,"name":"12345","com":26})"},
        {[&] { swl->saveSchedule(s); },
         R"({"id":42,"com":27,"name":"12345","isOn":true,"first":{"sen":0,"type":0,"sign":0,"minutes":480,"key":0,"st":1},"next":{"sen":0,"type":0,"sign":0,"minutes":0,"key":0,"st":0},"days":65,"hasNext":false})"},
        {[&] { swl->deleteSchedule(QStringLiteral("12345")); }, R"({"id":42,"name":"12345","com":28})"},
    };
    for (const auto& c : cases) {
        c.action();
        EXPECT_EQ(lastSent(), c.packet);
    }
    report(R"([{"id":42,"st":1}])");
    swl->onClick(nullptr);
    EXPECT_EQ(lastSent(), R"({"id":42,"com":2,"st":0})");
    // A long press: the full state, then the list, also without "hasSchedule".
    swl->hasSchedule = false;
    sender.sent.clear();
    swl->onLongClick(nullptr);
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_EQ(dumpCompact(sent()[1].packet), R"({"id":42,"com":29})");
}

TEST_F(Lights, ReadRequestsAreNotRecordedIntoAScenario) {
    building->scenarioMode = true;
    swl->onLongClick(nullptr);
    swl->getAllSchedules();
    swl->getSchedule(QStringLiteral("a"));
    EXPECT_TRUE(sent().empty());
    // What the user does is still sent (the recording takes it).
    swl->onClick(nullptr);
    swl->deleteSchedule(QStringLiteral("a"));
    EXPECT_EQ(sent().size(), 2u);
}

TEST_F(Lights, GeneratedScheduleNamesNeverRepeatAListedOne) {
    // Day 12 at second 345 and day 1 at second 2345 both write "12345".
    const QDateTime day12(QDate(2026, 1, 13), QTime(0, 5, 45));
    const QDateTime day1(QDate(2026, 1, 2), QTime(0, 39, 5));
    ASSERT_EQ(Schedule::nameFor(day12), QStringLiteral("12345"));
    ASSERT_EQ(Schedule::nameFor(day1), QStringLiteral("12345"));
    report(R"([{"id":42,"schedule":{"list":["12345","12346"]}}])");
    EXPECT_EQ(uniqueScheduleName(day12, swl->schedules), QStringLiteral("12347"));
    EXPECT_EQ(uniqueScheduleName(day12.addSecs(10), swl->schedules), QStringLiteral("12355"));

    test::ClockGuard clock(day12.toUTC());
    const Schedule fresh = swl->newSchedule();
    EXPECT_EQ(fresh.name, QStringLiteral("12347"));
    EXPECT_TRUE(fresh.isOn);
    EXPECT_EQ(fresh.toJson()["days"], 0);
    // A null name in a list gets a generated one, unlike the others.
    report(R"([{"id":42,"schedule":{"list":["12345",null]}}])");
    ASSERT_EQ(swl->schedules.size(), 2u);
    EXPECT_EQ(swl->schedules[1].name, QStringLiteral("12346"));
}

TEST_F(Lights, TheAudioPowerOutput) {
    struct {
        const char* packet;
        std::int64_t st;
        const char* tap;
    } cases[] = {
        {R"({"id":43,"st":2})", 2, R"({"id":43,"com":2,"st":1})"},
        {R"({"id":43,"st":1})", 1, R"({"id":43,"com":2,"st":0})"},
        {R"({"id":43,"reset":1,"st":1})", 1, R"({"id":43,"com":2,"st":0})"},
        {R"({"id":43,"reset":null})", 0, R"({"id":43,"com":2,"st":1})"},
    };
    int expected = 0;
    for (const auto& c : cases) {
        report(std::string("[") + c.packet + "]");
        EXPECT_EQ(amp->st(), c.st) << c.packet;
        EXPECT_EQ(redraws[43], ++expected);
        amp->onClick(nullptr);
        EXPECT_EQ(lastSent(), c.tap) << c.packet;
    }
    report(R"([{"id":43,"st":1}])");
    test::LogCapture log;
    report(R"([{"id":43,"reset":1,"st":"on"}])");
    EXPECT_EQ(amp->st(), 0);  // the reset before the bad key stays
    EXPECT_EQ(redraws[43], expected + 1);
    EXPECT_EQ(amp->st(), 0);
    EXPECT_FALSE(dynamic_cast<OnOffItem*>(amp.get()));
}

}  // namespace
