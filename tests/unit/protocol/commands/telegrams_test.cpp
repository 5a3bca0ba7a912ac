/*
 * Fixes the JSON each telegram writes and the com number that goes with its type, from the table
 * behind telegramCom up to the packet list of COMM_BR_SEND_TELEGRAM. A telegram is built from an
 * id and its values and turned into JSON by toJson; unlike the commands it writes no r, tick or
 * user, so its rows need no logged-in user. The outlet and climate tests cover telegrams that
 * merge given changes into current values, where the changes may also decide com. The last test
 * wraps a telegram in a command and so installs a user id source itself.
 */
#include "protocol/commands/br/bridge_commands.h"
#include "core/json.h"
#include "protocol/telegrams/climate_telegrams.h"
#include "protocol/telegrams/common_telegrams.h"
#include "protocol/telegrams/lighting_telegrams.h"
#include "protocol/telegrams/pixel_telegrams.h"
#include "protocol/telegrams/remote_telegrams.h"
#include "protocol/telegrams/schedule_telegrams.h"
#include "protocol/telegrams/security_telegrams.h"
#include "protocol/telegrams/touch_key_telegrams.h"
#include "command_json_case.h"

#include <cmath>
#include <limits>

using namespace mahal;
using namespace mahal::testing_commands;

namespace {

TEST(TelegramCommandTypes, MapEveryIndexToItsNumber) {
    // Numbers repeat, 4 standing at several indexes, so com can't be turned back into a type. The
    // array takes its size from kTelegramCommandTypeCount: a table that is too long doesn't
    // compile, while a type added without a row here is expected to give 0 and fails if it gives
    // anything else.
    const std::int64_t com[kTelegramCommandTypeCount] = {
        0, 2, 3, 3, 4, 5, 7, 10, 11, 26, 27, 28, 29, 13, 15, 17, 20, 23, 1, 4, 4, 22, 23,
        4, 5, 4, 13, 23, 15, 25, 14, 24, 17, 21, 4, 5, 6, 1, 2, 4, 1, 3, 5, 6, 8};
    for (int i = 0; i < kTelegramCommandTypeCount; ++i)
        EXPECT_EQ(telegramCom(static_cast<TelegramCommandTypes>(i)), com[i]) << "index " << i;
    // The loop above sees positions, not names, so swapping enumerators would pass it. These lines
    // tie three names to their rows: 41 gives com 3, 42 gives 5 and 43 gives 6, the numbers the
    // SEND_IR_KEY_CODE rows further down expect.
    EXPECT_EQ(static_cast<int>(TelegramCommandTypes::SEND_IR_KEY_CODE_TEST), 41);
    EXPECT_EQ(static_cast<int>(TelegramCommandTypes::SEND_IR_KEY_CODE_COMMAND), 42);
    EXPECT_EQ(static_cast<int>(TelegramCommandTypes::SEND_IR_KEY_CODE_STORE), 43);
    EXPECT_EQ(toString(TelegramCommandTypes::SEND_IR_KEY_CODE_STORE),
              QStringLiteral("TelegramCommandTypes.SEND_IR_KEY_CODE_STORE"));
    // A value outside the table reads as the first row, never past the end.
    EXPECT_EQ(telegramCom(static_cast<TelegramCommandTypes>(200)), 0);
}

constexpr std::uint32_t kColour = 0xFF336699;  // opaque; red 51, green 102, blue 153

TEST(Telegrams, WriteTheirKeysInOrder) {
    // RGB_UPDATE_OUTPUT splits its ARGB colour into four bytes, so 0x80112233 writes a 128, r 17,
    // g 34, b 51, and its bool picks mode 2 for true and 1 for false. The place of com is not
    // fixed: it often comes second, but follows name, pId, learn or enableInternet in some
    // telegrams, and the exact comparison holds each one to its own order.
    expectRows({
        // common
        {"FULL_STATE_REQUEST", [] { return FULL_STATE_REQUEST(8).toJson(); }, R"({"id":8,"com":7})"},
        {"SET_KEY", [] { return SET_KEY(8, 3).toJson(); }, R"({"id":8,"com":5,"keyId":3})"},
        {"SET_SENSOR", [] { return SET_SENSOR(8, parse(R"({"id":2,"timeout":30})")).toJson(); },
         R"({"id":8,"com":13,"sen":{"id":2,"timeout":30}})"},
        // switching and lighting
        {"SWC_UPDATE_OUTPUT", [] { return SWC_UPDATE_OUTPUT(1, 1).toJson(); }, R"({"id":1,"com":2,"st":1})"},
        {"DC_UPDATE_OUTPUT", [] { return DC_UPDATE_OUTPUT(2, 0, 50).toJson(); },
         R"({"id":2,"com":2,"st":0,"br":50})"},
        {"NEWLIGHT_UPDATE_OUTPUT", [] { return NEWLIGHT_UPDATE_OUTPUT(42, 1, 80, 3000).toJson(); },
         R"({"id":42,"com":2,"st":1,"br":80,"temp":3000})"},
        {"RGB_UPDATE_OUTPUT in multi-colour mode",
         [] { return RGB_UPDATE_OUTPUT(3, 0x80112233, true, 1, 1500, 4).toJson(); },
         R"({"id":3,"com":2,"a":128,"r":17,"g":34,"b":51,"mode":2,"st":1,"swt":1500,"cn":4})"},
        {"RGB_UPDATE_OUTPUT single colour, one colour by default",
         [] { return RGB_UPDATE_OUTPUT(3, kColour, false, 0, 0).toJson(); },
         R"({"id":3,"com":2,"a":255,"r":51,"g":102,"b":153,"mode":1,"st":0,"swt":0,"cn":1})"},
        {"RGB_UPDATE_COLOR", [] { return RGB_UPDATE_COLOR(3, 11, kColour, 12).toJson(); },
         R"({"id":3,"com":15,"index":11,"r":51,"g":102,"b":153,"cn":12})"},
        {"DOOR_UPDATE_OUTPUT", [] { return DOOR_UPDATE_OUTPUT(6, 3).toJson(); },
         R"({"id":6,"com":2,"state":3})"},
        // schedules
        {"ITEM_SCHEDULE writes the name before com", [] { return ITEM_SCHEDULE(1, "s1").toJson(); },
         R"({"id":1,"name":"s1","com":26})"},
        {"ITEM_DELETE_SCHEDULE", [] { return ITEM_DELETE_SCHEDULE(1, "s1").toJson(); },
         R"({"id":1,"name":"s1","com":28})"},
        {"ITEM_SCHEDULE_GET_ALL", [] { return ITEM_SCHEDULE_GET_ALL(1).toJson(); },
         R"({"id":1,"com":29})"},
        {"ITEM_SAVE_SCHEDULE",
         [] {
             // hasNext is left unset and written as false, yet next still goes out: the flag
             // doesn't drop the object. first and next are Json, and their keys come out in the
             // order given.
             ITEM_SAVE_SCHEDULE::Values s;
             s.name = "s1";
             s.isOn = true;
             s.first = parse(R"({"h":7,"m":30,"st":1})");
             s.next = parse(R"({"h":0,"m":0,"st":0})");
             s.days = 127;
             return ITEM_SAVE_SCHEDULE(1, s).toJson();
         },
         R"({"id":1,"com":27,"name":"s1","isOn":true,"first":{"h":7,"m":30,"st":1},"next":{"h":0,"m":0,"st":0},"days":127,"hasNext":false})"},
        // pixel strips
        {"PIXEL_UPDATE_OUTPUT drops alpha", [] { return PIXEL_UPDATE_OUTPUT(9, 1, 70, kColour).toJson(); },
         R"({"id":9,"com":2,"st":1,"br":70,"r":51,"g":102,"b":153})"},
        {"PIXEL_CONFIG_OUTPUT",
         [] {
             // Fields not set here are still written: defaultProgram and endProgram as empty text,
             // programMode as false.
             PIXEL_CONFIG_OUTPUT::Values v;
             v.sensorState = 1, v.stepDelay = 200, v.timeout = 30000, v.deactiveTime = 5000;
             // onColor and offColor go out whole, alpha included, as one unsigned number:
             // 0xFF336699 is 4281558681, above the signed 32-bit maximum, so a 32-bit signed value
             // would come out negative.
             v.onBr = 90, v.offBr = 10, v.onColor = kColour, v.offColor = 0x00000000;
             // color is treated differently from the two above: it is split into r, g and b,
             // 0xFF010203 giving 1, 2 and 3, and its alpha is not written.
             v.startProgram = "p1", v.effect = 4, v.st = 1, v.color = 0xFF010203, v.br = 60;
             return PIXEL_CONFIG_OUTPUT(9, v).toJson();
         },
         R"({"id":9,"com":1,"sensorState":1,"stepDelay":200,"timeout":30000,"deactiveTime":5000,"on_br":90,"off_br":10,"on_color":4281558681,"off_color":0,"defaultProgram":"","startProgram":"p1","endProgram":"","programMode":false,"effect":4,"st":1,"r":1,"g":2,"b":3,"br":60})"},
        {"GET_PIXEL_PROGRAMS", [] { return GET_PIXEL_PROGRAMS(9).toJson(); }, R"({"id":9,"com":4})"},
        {"PLAY_PIXEL_PROGRAMS", [] { return PLAY_PIXEL_PROGRAMS(9, "77").toJson(); },
         R"({"id":9,"pId":"77","com":22})"},
        {"DELETE_PIXEL_PROGRAM", [] { return DELETE_PIXEL_PROGRAM(9, "77").toJson(); },
         R"({"id":9,"pId":"77","com":23})"},
        // climate and metering
        {"WAC_UPDATE_OUTPUT", [] { return WAC_UPDATE_OUTPUT(4, 1, 2, 1).toJson(); },
         R"({"id":4,"com":2,"st":1,"speed":2,"pump":1})"},
        {"WAC_UPDATE_OUTPUT_WITH_TIMER", [] { return WAC_UPDATE_OUTPUT_WITH_TIMER(4, 1, 0, 60000).toJson(); },
         R"({"id":4,"com":11,"status":1,"nextStatus":0,"timer":60000})"},
        {"RANGE_METER_UPDATE_OPTIONS drops fractions",
         [] { return RANGE_METER_UPDATE_OPTIONS(5, 12.9, -3.7, true, false, 10).toJson(); },
         R"({"id":5,"com":1,"min":12,"max":-3,"auto":true,"output":false,"timeout":10})"},
        {"RANGE_METER_UPDATE_OPTIONS of no number",
         [] {
             // Neither value has a whole part to keep, and converting one straight to an integer
             // is undefined in C++, so both are expected as 0. Ordinary reals are cut towards
             // zero: in the row above, 12.9 gives 12 and -3.7 gives -3, not -4.
             return RANGE_METER_UPDATE_OPTIONS(5, std::nan(""), std::numeric_limits<double>::infinity(),
                                               false, true, 0)
                 .toJson();
         },
         R"({"id":5,"com":1,"min":0,"max":0,"auto":false,"output":true,"timeout":0})"},
        {"SET_HIGH_VOLTAGE", [] { return SET_HIGH_VOLTAGE(5, 250).toJson(); },
         R"({"id":5,"com":3,"volt":250})"},
        {"SET_LOW_VOLTAGE", [] { return SET_LOW_VOLTAGE(5, 180).toJson(); },
         R"({"id":5,"com":4,"volt":180})"},
        {"VOLTAGE_READ_REQUEST", [] { return VOLTAGE_READ_REQUEST(5).toJson(); }, R"({"id":5,"com":17})"},
        // security panel and GSM
        {"SECURITY_SET",
         [] {
             SECURITY_SET::Values v;
             v.status = 1, v.enableDelay = 30, v.alarmOff = 120, v.guardTime = 10;
             v.alarm = true, v.delayCounter = 5, v.voice = "v1";
             v.zones = parse(R"([{"id":1,"status":1},{"id":2,"status":0}])");
             SECURITY_SET t(20, v);
             // Built with status 1, but 0 is expected in the output: toJson has to read panel when
             // it is called, so JSON prepared in the constructor would be stale.
             t.panel.status = 0;  // the sender may change it afterwards
             return t.toJson();
         },
         R"({"id":20,"com":4,"status":0,"enableDelay":30,"alarmOff":120,"guardTime":10,"alarm":true,"delayCounter":5,"voice":"v1","zones":[{"id":1,"status":1},{"id":2,"status":0}]})"},
        {"SECURITY_ENABLE_LEARN always sensor 0", [] { return SECURITY_ENABLE_LEARN(20, 1).toJson(); },
         R"({"id":20,"learn":1,"com":21,"sensor":0})"},
        {"SAVE_REMOTE", [] { return SAVE_REMOTE(20, 5551, "ریموت", 1, 2).toJson(); },
         R"({"id":20,"com":13,"code":5551,"name":"ریموت","enableKey":1,"disableKey":2})"},
        {"DELETE_REMOTE", [] { return DELETE_REMOTE(20, 5551, 1, 2).toJson(); },
         R"({"id":20,"com":15,"code":5551,"enableKey":1,"disableKey":2})"},
        {"GET_REMOTES", [] { return GET_REMOTES(20).toJson(); }, R"({"id":20,"com":14})"},
        {"GET_GSM_INFO", [] { return GET_GSM_INFO(21).toJson(); }, R"({"id":21,"com":4})"},
        {"GSM_SEND_USSD", [] { return GSM_SEND_USSD(21, "*140#", 0).toJson(); },
         R"({"id":21,"com":5,"ussd":"*140#","cancel":0})"},
        {"SEND_GSM_CONFIG writes enableInternet before com",
         [] { return SEND_GSM_CONFIG(21, 1).toJson(); }, R"({"id":21,"enableInternet":1,"com":2})"},
        // touch keys
        {"TOUCH_KEY_UPDATE_OPTIONS",
         [] {
             TOUCH_KEY_UPDATE_OPTIONS::Values v;
             // Each colour becomes a nested object of r, g and b without alpha, so 0xFF000000
             // writes three zeros and 0xFFFFFFFF three times 255. all is not set and goes out as
             // false.
             v.config = 3, v.lockTimeout = 10000, v.onColor = kColour, v.offColor = 0xFF000000;
             v.logoColor = 0xFFFFFFFF, v.keyBrightness = 80, v.logoBrightness = 40;
             return TOUCH_KEY_UPDATE_OPTIONS(30, v).toJson();
         },
         R"({"id":30,"com":1,"config":3,"lockTimeout":10000,"onColor":{"r":51,"g":102,"b":153},"offColor":{"r":0,"g":0,"b":0},"logoColor":{"r":255,"g":255,"b":255},"keyBrightness":80,"logoBrightness":40,"all":false})"},
        {"TOUCH_KEY_UPDATE_SCENE", [] { return TOUCH_KEY_UPDATE_SCENE(30, 2, 1700).toJson(); },
         R"({"id":30,"com":2,"key":2,"scene":1700})"},
        {"TOUCH_KEY_UPDATE_LONG_SCENE", [] { return TOUCH_KEY_UPDATE_LONG_SCENE(30, 2, 1700).toJson(); },
         R"({"id":30,"com":4,"key":2,"scene":1700})"},
        // universal remotes
        {"UR_STATE_REQUEST", [] { return UR_STATE_REQUEST(40, 1234567).toJson(); },
         R"({"id":40,"com":1,"remoteId":1234567})"},
        {"SET_LEARN with no code", [] { return SET_LEARN(40, 2, true, false).toJson(); },
         R"({"id":40,"com":4,"type":2,"code":0,"enable":true,"deepLearn":false})"},
        {"SEND_IR_KEY_CODE test of a raw code",
         [] {
             // The map's keys are added after id and com, in the order they have in the map; com
             // comes from the type passed, 3 for the test type here.
             return SEND_IR_KEY_CODE(40, parse(R"({"freq":38000,"data":[1,2],"isRaw":true})"),
                                     TelegramCommandTypes::SEND_IR_KEY_CODE_TEST)
                 .toJson();
         },
         R"({"id":40,"com":3,"freq":38000,"data":[1,2],"isRaw":true})"},
        {"SEND_IR_KEY_CODE command", [] {
             return SEND_IR_KEY_CODE(40, parse(R"({"key":9})"), TelegramCommandTypes::SEND_IR_KEY_CODE_COMMAND)
                 .toJson();
         },
         R"({"id":40,"com":5,"key":9})"},
        {"SEND_IR_KEY_CODE store", [] {
             // With an empty map just id and com remain, com being 6 for the store type.
             return SEND_IR_KEY_CODE(40, Json::object(), TelegramCommandTypes::SEND_IR_KEY_CODE_STORE).toJson();
         },
         R"({"id":40,"com":6})"},
        {"SEND_IR_KEY_CODE: id and com in the map replace the first ones in place",
         [] {
             // Replacing the value of an existing key keeps its position, so id stays first and
             // com second although the map lists freq first and id last. The map wins over both
             // the id 40 and the type's com 3. A map that is not an object, as in the next row,
             // adds nothing.
             return SEND_IR_KEY_CODE(40, parse(R"({"freq":1,"com":9,"id":41})"),
                                     TelegramCommandTypes::SEND_IR_KEY_CODE_TEST)
                 .toJson();
         },
         R"({"id":41,"com":9,"freq":1})"},
        {"SEND_IR_KEY_CODE with a map that is not an object",
         [] { return SEND_IR_KEY_CODE(40, parse("[1,2]"), TelegramCommandTypes::SEND_IR_KEY_CODE_TEST).toJson(); },
         R"({"id":40,"com":3})"},
        {"SEND_REMOTES_LIST", [] { return SEND_REMOTES_LIST(40, {"1000001", "1000002"}).toJson(); },
         R"({"id":40,"com":8,"remotes":["1000001","1000002"]})"},
    });
}

TEST(Telegrams, OutletNumberFollowsWhatIsGiven) {
    const OUTLET_UPDATE_OUTPUT::Values current{.st = 0, .delay = 500, .protection = 1};
    // The changes given decide com: a delay gives 10, else a protection gives 3, else it is 2,
    // also when nothing is given. Given means present, not non-zero, as {.delay = 0} still picks
    // 10. Losing that choice doesn't lose the value: in the last row protected is 0 as asked. The
    // lambdas hold current by reference, which works because expectRows calls them before this
    // test ends.
    expectRows({
        {"nothing given", [&] { return OUTLET_UPDATE_OUTPUT(10, current).toJson(); },
         R"({"id":10,"com":2,"st":0,"delay":500,"protected":1})"},
        {"plain update", [&] { return OUTLET_UPDATE_OUTPUT(10, current, {.state = 1}).toJson(); },
         R"({"id":10,"com":2,"st":1,"delay":500,"protected":1})"},
        {"protection", [&] { return OUTLET_UPDATE_OUTPUT(10, current, {.protection = 0}).toJson(); },
         R"({"id":10,"com":3,"st":0,"delay":500,"protected":0})"},
        {"delay", [&] { return OUTLET_UPDATE_OUTPUT(10, current, {.delay = 2000}).toJson(); },
         R"({"id":10,"com":10,"st":0,"delay":2000,"protected":1})"},
        {"delay wins over protection",
         [&] { return OUTLET_UPDATE_OUTPUT(10, current, {.protection = 0, .delay = 0}).toJson(); },
         R"({"id":10,"com":10,"st":0,"delay":0,"protected":0})"},
    });
}

TEST(Telegrams, ClimateUpdatesFillWhatIsNotGiven) {
    const AIR_CONDITIONER_UPDATE_OUTPUT::Values ac{
        .st = 1, .mode = 2, .speed = 3, .minTemp = 18, .maxTemp = 26, .autoMode = 0, .valveMode = 1};
    // A whole real such as 20.0 has to keep its decimal point in the output, so toJson must pass
    // it on as a real and not as an integer.
    const THC_UPDATE_OUTPUT::Values thc{
        .st = 1, .isEnable = 1, .minValue = 20.0, .maxValue = 24.5, .tolerance = 0.5};
    // A given st moves the AC from com 1 to 2, even when it is 0; with a mode alone com stays 1
    // and the other values come from ac. THC has no such choice: st 0 is written and com is still
    // 1.
    expectRows({
        {"AC with only a mode uses 1 and the current state",
         [&] { return AIR_CONDITIONER_UPDATE_OUTPUT(11, ac, {.mode = 4}).toJson(); },
         R"({"id":11,"com":1,"st":1,"mode":4,"speed":3,"minTemp":18,"maxTemp":26,"auto":0,"valveMode":1})"},
        {"AC with a state uses 2",
         [&] { return AIR_CONDITIONER_UPDATE_OUTPUT(11, ac, {.st = 0, .autoMode = 1}).toJson(); },
         R"({"id":11,"com":2,"st":0,"mode":2,"speed":3,"minTemp":18,"maxTemp":26,"auto":1,"valveMode":1})"},
        {"AC with nothing given repeats the current values",
         [&] { return AIR_CONDITIONER_UPDATE_OUTPUT(11, ac).toJson(); },
         R"({"id":11,"com":1,"st":1,"mode":2,"speed":3,"minTemp":18,"maxTemp":26,"auto":0,"valveMode":1})"},
        {"THC writes reals with a decimal point",
         [&] { return THC_UPDATE_OUTPUT(12, thc, {.maxValue = 25.0}).toJson(); },
         R"({"id":12,"com":1,"st":1,"isEnable":1,"minValue":20.0,"maxValue":25.0,"tolerance":0.5})"},
        {"THC is always 1, even with a state",
         [&] { return THC_UPDATE_OUTPUT(12, thc, {.st = 0}).toJson(); },
         R"({"id":12,"com":1,"st":0,"isEnable":1,"minValue":20.0,"maxValue":24.5,"tolerance":0.5})"},
    });
}

TEST(Telegrams, TravelAsPacketsOfOneSendTelegram) {
    // Set by hand because this is a plain TEST without the fixture. The old source is kept so that
    // it can be put back for tests that run later.
    const Command::UserIdSource previousUserIdSource = Command::setUserIdSource([] { return kUserId; });
    // The telegram is a temporary, gone after this statement, so the command has to hold the
    // content itself to write packets later.
    const COMM_BR_SEND_TELEGRAM send(
        SEND_IR_KEY_CODE(40, parse(R"({"freq":38000,"data":[1,2],"isRaw":true})"),
                         TelegramCommandTypes::SEND_IR_KEY_CODE_TEST));
    // Put back before toJson runs, yet user 7 is still expected: the id is taken when the command
    // is built, not when it is written.
    Command::setUserIdSource(previousUserIdSource);
    EXPECT_EQ(dumpCompact(send.toJson()),
              R"({"r":-1,"tick":0,"packets":[{"id":40,"com":3,"freq":38000,"data":[1,2],"isRaw":true}],"user":7})");
}

}  // namespace
