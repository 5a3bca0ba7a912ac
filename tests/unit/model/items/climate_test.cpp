// The climate and actuator families' models on a board: the telegrams of
// the fan, door, door lock, water air cooler, transfer switch and curtain
// (keys, values, order; one per bridge command), their reports (guarded:
// a wrong type drops only that packet), the door lock's fall-back and the
// curtain's picture steps on the test clock, the board-database options,
// and the state request held back while the building records a scenario.
#include "core/json.h"
#include "model/building.h"
#include "model/items/climate/ats/ats.h"
#include "model/items/climate/curtain/curtain.h"
#include "model/items/climate/door/door.h"
#include "model/items/climate/door_lock/door_lock.h"
#include "model/items/climate/fan/fan.h"
#include "model/items/climate/wac/cooler_key.h"
#include "model/items/climate/wac/wac.h"
#include "model/knx_device.h"
#include "model/knx_device_replies.h"
#include "model/user.h"
#include "protocol/command.h"
#include "support/log_capture.h"
#include "support/family_world.h"
#include "support/state_guards.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QTimeZone>

using namespace mahal;

namespace {

// Drives the climate items of one logged-in user, all on board 7. Actions are judged by the exact
// packet text sent last, reports by the fields and redraw counts they leave. Time stands still
// unless a test moves it: the door lock and the curtain change with time only when the clock is
// advanced and fallBack or tick is called after it. The ids 51 to 61 tie the JSON to the tests,
// and several items share a type but differ in their options, so that missing and wrongly typed
// options are met too.
Json climateUser() {
    return test::familyUser(Json::parse(R"([{"id": 4, "name": "Wac", "persian_name": "w", "dt": 1, "ot": 4, "log": 0},
                    {"id": 5, "name": "Lock", "persian_name": "l", "dt": 1, "ot": 5, "log": 0},
                    {"id": 15, "name": "Fan", "persian_name": "f", "dt": 1, "ot": 15, "log": 0},
                    {"id": 21, "name": "Door", "persian_name": "d", "dt": 1, "ot": 21, "log": 0},
                    {"id": 23, "name": "Curtain", "persian_name": "c", "dt": 1, "ot": 23, "log": 0},
                    {"id": 34, "name": "CoolerKey", "persian_name": "k", "dt": 1, "ot": 34, "log": 0},
                    {"id": 40, "name": "ATS", "persian_name": "a", "dt": 1, "ot": 40, "log": 0}])"),
                            Json::parse(R"([{"id": 51, "building_id": 5, "device_id": 7, "item_type_id": 15},
                  {"id": 52, "building_id": 5, "device_id": 7, "item_type_id": 21, "on": 4,
                   "options": {"open": 5, "stop": 6, "timer": 30}},
                  {"id": 53, "building_id": 5, "device_id": 7, "item_type_id": 5},
                  {"id": 54, "building_id": 5, "device_id": 7, "item_type_id": 4},
                  {"id": 55, "building_id": 5, "device_id": 7, "item_type_id": 40},
                  {"id": 56, "building_id": 5, "device_id": 7, "item_type_id": 23,
                   "options": {"type": "vertical_curtain", "timer": 7000, "open": 3}},
                  {"id": 57, "building_id": 5, "device_id": 7, "item_type_id": 23},
                  {"id": 58, "building_id": 5, "device_id": 7, "item_type_id": 23,
                   "options": {"type": "horizontal_curtain", "timer": "x"}},
                  {"id": 59, "building_id": 5, "device_id": 7, "item_type_id": 34, "options": {"key_item_id": 54}},
                  {"id": 60, "building_id": 5, "device_id": 7, "item_type_id": 34, "options": {"other": 1}},
                  {"id": 61, "building_id": 5, "device_id": 7, "item_type_id": 34}])"));
}

class Climate : public ::testing::Test, public test::FamilyWorld {
protected:
    // The login comes first, since the items are looked up by id in the user it brings in.
    void SetUp() override {
        logIn(climateUser());
        ASSERT_TRUE(board);
        fan = item<Fan>(51);
        door = item<Door>(52);
        lock = item<DoorLock>(53);
        wac = item<Wac>(54);
        ats = item<ATS>(55);
        curtain = item<Curtain>(56);
        // The tests dereference these pointers without a check, so a missing item or one of
        // another type has to stop the test here.
        ASSERT_TRUE(fan && door && lock && wac && ats && curtain);
    }

    // Built with the fixture and so before SetUp, which means the login already runs on the test's
    // time.
    test::ClockGuard clock{QDateTime(QDate(2026, 3, 1), QTime(10, 0))};
    std::shared_ptr<Fan> fan;
    std::shared_ptr<Door> door;
    std::shared_ptr<DoorLock> lock;
    std::shared_ptr<Wac> wac;
    std::shared_ptr<ATS> ats;
    std::shared_ptr<Curtain> curtain;
};

TEST_F(Climate, EveryActionSendsItsTelegramExactlyAndChangesNothingButTheCoolersValues) {
    struct {
        const char* what;
        std::function<void()> action;
        const char* packet;
    } cases[] = {
        {"fan tap while off", [&] { fan->onClick(nullptr); }, R"({"id":51,"com":2,"st":1})"},
        {"fan key", [&] { fan->setKeyCommand(70); }, R"({"id":51,"com":5,"keyId":70})"},
        {"fan sensor chosen", [&] { fan->sendSetSensorCommand({.sensorId = 60}); },
         R"({"id":51,"com":13,"sen":{"id":60,"st":1,"timeout":10000}})"},
        {"fan timeout", [&] { fan->sendSetSensorCommand({.timeout = 90000}); },
         R"({"id":51,"com":13,"sen":{"id":0,"st":0,"timeout":90000}})"},
        {"door open", [&] { door->sendState(Door::kOpen); }, R"({"id":52,"com":2,"state":2})"},
        {"door close", [&] { door->sendState(Door::kClose); }, R"({"id":52,"com":2,"state":1})"},
        {"door stop", [&] { door->sendState(Door::kStop); }, R"({"id":52,"com":2,"state":3})"},
        {"lock pulse", [&] { lock->sendOnOffCommand(); },
         R"({"id":53,"com":11,"status":1,"nextStatus":0,"timer":500})"},
        {"cooler auto on, slow", [&] { wac->updateWithTimerCommand(wac->fast() ? 6 : 5); },
         R"({"id":54,"com":11,"status":4,"nextStatus":5,"timer":60000})"},
        {"cooler pump", [&] { wac->sendOnOffCommand({.pump = 1}); }, R"({"id":54,"com":2,"st":0,"speed":0,"pump":1})"},
        {"cooler speed keeps the pump", [&] { wac->sendOnOffCommand({.speed = 1}); },
         R"({"id":54,"com":2,"st":0,"speed":1,"pump":1})"},
        {"ats start count", [&] { ats->sendATSCommand({.startCount = 3}); },
         R"({"id":55,"com":2,"st":0,"standbyTimeout":600000,"startCount":3})"},
        {"ats by hand", [&] { ats->sendATSCommand({.st = ATS::kByHand}); },
         R"({"id":55,"com":2,"st":2,"standbyTimeout":600000,"startCount":10})"},
        {"curtain open", [&] { curtain->sendOnOffCommand(Curtain::kOpen); }, R"({"id":56,"com":2,"state":2})"},
        {"curtain stop", [&] { curtain->sendOnOffCommand(Curtain::kStop); }, R"({"id":56,"com":2,"state":3})"},
        {"curtain close", [&] { curtain->sendOnOffCommand(Curtain::kClose); }, R"({"id":56,"com":2,"state":1})"},
        {"curtain run time", [&] { curtain->setTimer(12500); }, R"({"id":56,"com":1,"timer":12500})"},
    };
    // The cases run in order on the same items, and one leans on another: the cooler remembers the
    // pump value 1 it sent, so the next packet, which asks only for a speed, still carries pump 1.
    for (const auto& c : cases) {
        c.action();
        EXPECT_EQ(lastSent(), c.packet) << c.what;
    }
    // One packet for each action. A packet sent twice would pass the comparison with the last one,
    // but not this count.
    EXPECT_EQ(packets().size(), std::size(cases));
    // Only the cooler wrote what it sent.
    EXPECT_EQ(fan->st(), 0);
    // The last command sent was stop, yet the door still shows closed: its state waits for the
    // board's report.
    EXPECT_EQ(door->st, Door::kClose);
    EXPECT_EQ(lock->st, 0);
    EXPECT_EQ(ats->startCount, 10);
    // 12500 was sent, but the field keeps the 7000 from the options; a later test shows a report
    // changing it.
    EXPECT_EQ(curtain->timer, 7000);
    EXPECT_EQ(wac->pump, 1);
    EXPECT_EQ(wac->speed, 1);
    // The cooler's "Auto on" at high speed, and its tap on a state other than 0.
    wac->updateWithTimerCommand(wac->fast() ? 6 : 5);
    // The speed is now 1, which counts as fast, so the next status is 6 where the first cooler
    // case had 5.
    EXPECT_EQ(lastSent(), R"({"id":54,"com":11,"status":4,"nextStatus":6,"timer":60000})");

    // Toggles from the reported state: a fan at 2 goes on, at 1 off.
    report(R"([{"id":51,"st":2}])");
    // The tap switches on from 2 just as it did from 0; of the states tried, 1 alone makes it
    // switch off.
    fan->onClick(nullptr);
    EXPECT_EQ(lastSent(), R"({"id":51,"com":2,"st":1})");
    report(R"([{"id":51,"st":1}])");
    fan->onClick(nullptr);
    EXPECT_EQ(lastSent(), R"({"id":51,"com":2,"st":0})");
    // The fan is at 1, yet the packet says 1 again: this call takes the wanted state as its
    // argument and does not toggle.
    EXPECT_EQ(dumpCompact(fan->getOnOffCommand(true)), R"({"id":51,"com":2,"st":1})");
}

TEST_F(Climate, ReportsApplyInOrderAndABadValueDropsOnlyItsPacket) {
    report(R"([{"id":51,"reset":1,"st":1,"keySt":0,"keyId":70,"byKey":true,"hasSchedule":false,
                "sen":{"id":0,"st":1,"timeout":8000}},
               {"id":52,"reset":1,"st":2,"sen":{"id":60,"st":1,"timeout":20000}},
               {"id":54,"st":1,"pump":1,"speed":2,"timer":100,"keySt":1,"keyId":9},
               {"id":55,"reset":1,"st":1,"standbyTimeout":120000,"startCount":4}])");
    EXPECT_EQ(fan->st(), 1);  // "st" after "reset"
    EXPECT_EQ(fan->keyId, 70);
    EXPECT_TRUE(fan->byKey);
    EXPECT_FALSE(fan->hasSchedule);
    EXPECT_EQ(fan->sensor.toJson(), Json::parse(R"({"id":0,"st":1,"timeout":8000})"));  // "st" kept with no sensor
    // The state follows the reset in the packet here as well, so 2 is what remains.
    EXPECT_EQ(door->st, 2);
    EXPECT_TRUE(door->isOpen());
    EXPECT_EQ(door->sensor.toJson(), Json::parse(R"({"id":60,"st":1,"timeout":20000})"));
    EXPECT_EQ(wac->st, 1);
    EXPECT_EQ(wac->pump, 1);
    // Speed 2 is not the fast one; after the command with speed 1 the cooler counted as fast.
    EXPECT_FALSE(wac->fast());
    EXPECT_EQ(wac->keyId, 9);
    EXPECT_EQ(ats->st, ATS::kAutomatic);
    EXPECT_EQ(ats->standbyTimeout, 120000);
    EXPECT_EQ(ats->startCount, 4);
    // One redraw for each packet, however many keys it changed.
    for (int id : {51, 52, 54, 55}) EXPECT_EQ(redraws[id], 1) << id;

    // A reset alone: the fan and the cooler stop, the door closes, the
    // switch is off; the cooler keeps its pump and speed.
    report(R"([{"id":51,"reset":0},{"id":52,"reset":0},{"id":54,"reset":0},{"id":55,"reset":0}])");
    EXPECT_EQ(fan->st(), 0);
    EXPECT_EQ(door->st, Door::kClose);
    EXPECT_EQ(wac->st, 0);
    EXPECT_EQ(wac->pump, 1);
    EXPECT_EQ(ats->st, ATS::kOff);

    // Wrong types: the keys before stay, no redraw, the next packet goes on.
    test::LogCapture log;
    // A copy, because the next report goes on counting in redraws itself.
    auto before = redraws;
    report(R"([{"id":51,"st":"on"},
               {"id":52,"st":3,"sen":{"id":7,"st":1}},
               {"id":54,"pump":0,"speed":"fast","keyId":3},
               {"id":55,"st":1,"startCount":"3"},
               {"id":56,"state":"open"},
               {"id":51,"keyId":71}])");
    EXPECT_EQ(fan->st(), 0);
    EXPECT_EQ(door->st, 3);
    EXPECT_EQ(door->sensor.id, 7);
    // The sensor part had no timeout. State 3 and sensor id 7 were already taken when that ended
    // the packet, so the old 20000 stays and no redraw follows.
    EXPECT_EQ(door->sensor.timeout, 20000);
    EXPECT_FALSE(door->isOpen());
    EXPECT_EQ(wac->pump, 0);
    EXPECT_EQ(wac->speed, 2);
    // The pump came before the bad speed and was applied, but keyId 3 came after it and was not
    // reached, so 9 from the first report stays.
    EXPECT_EQ(wac->keyId, 9);
    EXPECT_EQ(ats->st, 1);
    EXPECT_EQ(ats->startCount, 4);
    for (int id : {52, 54, 55, 56}) EXPECT_EQ(redraws[id], before[id]) << id;
    EXPECT_EQ(fan->keyId, 71);  // the last packet still applied
    // The fan had two packets in this report, and only the good one redrew it.
    EXPECT_EQ(redraws[51], before[51] + 1);
}

TEST_F(Climate, TheDoorLockShowsOpenForFiveSecondsAfterEachReportOfOne) {
    report(R"([{"id":53,"st":1}])");
    EXPECT_TRUE(lock->isOpen());
    EXPECT_EQ(redraws[53], 1);
    // With the first report at 0 s and the second at 3 s, the fall-backs are due at 5 s and 8 s.
    clock.advance(3000);
    report(R"([{"id":53,"st":1}])");  // a second fall-back, not a longer first one
    EXPECT_EQ(lock->pendingFallBacks(), 2u);
    // 3000 + 1999 = 4999 ms, one short of the first fall-back, so the call after it must change
    // nothing.
    clock.advance(1999);
    lock->fallBack();
    EXPECT_TRUE(lock->isOpen());
    clock.advance(1);  // 5 s after the first report
    lock->fallBack();
    EXPECT_FALSE(lock->isOpen());
    // Two reports and one fall-back make three redraws; the call that came too early added none.
    EXPECT_EQ(redraws[53], 3);
    // A report of 0 and then of 2: the second fall-back still locks at 8 s.
    report(R"([{"id":53,"st":2}])");
    EXPECT_TRUE(lock->isOpen());
    // 5 s + 3 s reaches the second fall-back. It locks although a report of 2 came in between, so
    // a newer report does not cancel a pending one.
    clock.advance(3000);
    lock->fallBack();
    EXPECT_FALSE(lock->isOpen());
    EXPECT_EQ(lock->pendingFallBacks(), 0u);
    // 2 starts no fall-back; a text or a missing state is ignored, unredrawn.
    report(R"([{"id":53,"st":2}])");
    EXPECT_EQ(lock->pendingFallBacks(), 0u);
    clock.advance(60000);
    lock->fallBack();
    // A minute later the lock still shows open, because with nothing pending fallBack has nothing
    // to do.
    EXPECT_TRUE(lock->isOpen());
    const int shown = redraws[53];
    report(R"([{"id":53,"st":"1"},{"id":53,"open":true}])");
    EXPECT_EQ(lock->st, 2);
    EXPECT_EQ(redraws[53], shown);
}

TEST_F(Climate, TheCurtainStepsThroughItsFramesFromTheFarEnd) {
    EXPECT_EQ(curtain->axis, CurtainAxis::vertical_curtain);
    EXPECT_EQ(curtain->frameDuration, 1000);
    // A new curtain rests on its last picture, the closed end, and opening counts down from there.
    EXPECT_EQ(curtain->frameName(), QStringLiteral("Curtain_V_7"));
    auto shown = [&] { return curtain->frameName().toStdString(); };
    // Gathers the pictures from the one shown now until no step is pending. The limit of 10 keeps
    // a curtain that never comes to rest from looping for ever.
    auto runOut = [&] {
        std::vector<std::string> frames{shown()};
        for (int i = 0; i < 10 && curtain->stepPending(); ++i) {
            // At 999 ms the step is one short of due. A tick that moved too soon would skip a name
            // in the list.
            clock.advance(999);
            curtain->tick();  // not yet due
            clock.advance(1);
            curtain->tick();
            frames.push_back(shown());
        }
        return frames;
    };
    report(R"([{"id":56,"state":2}])");
    // Seven names but six steps, because the list begins with the picture shown before the first
    // step.
    EXPECT_EQ(runOut(), (std::vector<std::string>{"Curtain_V_7", "Curtain_V_6", "Curtain_V_5", "Curtain_V_4",
                                                  "Curtain_V_3", "Curtain_V_2", "Curtain_V_1"}));
    EXPECT_FALSE(curtain->stepPending());

    // Closing from picture 4 of an opening starts again from picture 1.
    report(R"([{"id":56,"state":2}])");
    // The curtain had come to rest on picture 1, and a new report of opening set it back to 7;
    // three steps then lead to 4.
    for (int i = 0; i < 3; ++i) {
        clock.advance(1000);
        curtain->tick();
    }
    EXPECT_EQ(shown(), "Curtain_V_4");
    report(R"([{"id":56,"state":1,"timer":9000}])");
    // Closing counts upwards, so it starts from the open end.
    EXPECT_EQ(shown(), "Curtain_V_1");
    EXPECT_EQ(curtain->timer, 9000);
    EXPECT_EQ(curtain->frameDuration, 1000);  // fixed when the item was made
    clock.advance(2000);
    curtain->tick();
    EXPECT_EQ(shown(), "Curtain_V_2");  // one step a tick, the next a frame time on
    curtain->tick();
    EXPECT_EQ(shown(), "Curtain_V_2");
    clock.advance(1000);
    curtain->tick();
    EXPECT_EQ(shown(), "Curtain_V_3");
    // A stop rests on the picture shown.
    report(R"([{"id":56,"state":3}])");
    // Stopping clears the pending step, so the 5 s that pass next move nothing.
    EXPECT_FALSE(curtain->stepPending());
    clock.advance(5000);
    curtain->tick();
    EXPECT_EQ(shown(), "Curtain_V_3");

    // Options: missing gives the vertical door with 500 ms and 1 s steps;
    // the horizontal curtain has five pictures and a new one shows the last.
    auto plain = item<Curtain>(57);
    // Item 57 has no options at all, and its type, run time and step length are defaults.
    EXPECT_EQ(plain->axis, CurtainAxis::vertical_door);
    EXPECT_EQ(plain->timer, 500);
    EXPECT_EQ(plain->frameDuration, 1000);
    EXPECT_EQ(plain->frameName(), QStringLiteral("Door_V_6"));
    auto horizontal = item<Curtain>(58);
    EXPECT_EQ(horizontal->frameCount(), 5);
    EXPECT_EQ(horizontal->frameName(), QStringLiteral("Curtain_H_5"));
    // The timer was the text "x". It falls back to 500 ms alone, while the type beside it is still
    // read.
    EXPECT_EQ(horizontal->timer, 500);
}

TEST_F(Climate, BoardDatabaseOptions) {
    // The options of item 52 have no close; its 4 is the item's own "on" value. The keys come in
    // the order of this text, not in that of the stored options.
    EXPECT_EQ(dumpCompact(*door->generateOptions()), R"({"open":5,"stop":6,"close":4,"timer":30})");
    // The type stays out of the result, though the same options hold it.
    EXPECT_EQ(dumpCompact(*curtain->generateOptions()), R"({"open":3,"timer":7000})");
    EXPECT_EQ(dumpCompact(*item<Curtain>(57)->generateOptions()), "{}");
    // These are the stored values, not the ones the item works with: a missing open turns into
    // null, and the text "x" goes out unchanged although the curtain itself uses 500.
    EXPECT_EQ(dumpCompact(*item<Curtain>(58)->generateOptions()), R"({"open":null,"timer":"x"})");
    // The stored key_item_id goes out as "id". Options without it give null, and an item without
    // options gives an empty object.
    EXPECT_EQ(dumpCompact(*item<CoolerKey>(59)->generateOptions()), R"({"id":54})");
    EXPECT_EQ(dumpCompact(*item<CoolerKey>(60)->generateOptions()), R"({"id":null})");
    EXPECT_EQ(dumpCompact(*item<CoolerKey>(61)->generateOptions()), "{}");
    EXPECT_EQ(dumpCompact(*wac->generateOptions()), "{}");
}

TEST_F(Climate, StateRequestsWaitWhileTheBuildingRecords) {
    // Counts the telegrams of all items together, so a single number shows whether any of them
    // sent something.
    auto requests = [&] { return sender.ofType(CommandTypes::COMM_BR_SEND_TELEGRAM).size(); };
    // The casts give the list one element type. The fan is left out because its tap sends a
    // toggle; it asks for its state on a long press.
    for (Item* i : {(Item*)door.get(), (Item*)wac.get(), (Item*)ats.get(), (Item*)curtain.get()}) i->onClick(nullptr);
    fan->onLongClick(nullptr);
    ats->onLongClick(nullptr);
    // Four taps and two long presses. The later counts build on this number, so a wrong one ends
    // the test here.
    ASSERT_EQ(requests(), 6u);
    // Com 7 marks a request for the state, so none of the six calls was a command that switches
    // something.
    for (const auto& s : packets()) EXPECT_NE(s.find(R"("com":7)"), std::string::npos) << s;
    building->scenarioMode = true;
    for (Item* i : {(Item*)door.get(), (Item*)wac.get(), (Item*)ats.get(), (Item*)curtain.get()}) i->onClick(nullptr);
    fan->onLongClick(nullptr);
    // The taps and the fan's long press were repeated, and none of them added a telegram.
    EXPECT_EQ(requests(), 6u);
    // What the user does is still sent (the recording takes it).
    door->sendState(Door::kOpen);
    // Recording holds back the questions only: the door's open command is the seventh telegram.
    EXPECT_EQ(requests(), 7u);
}

}  // namespace
