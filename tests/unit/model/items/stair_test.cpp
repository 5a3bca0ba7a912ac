// Stair lighting on a board: the type from the options, the compact options
// of the board database, the two output telegrams in their exact form and
// the guarded reading of the board's reports.
#include "core/json.h"
#include "model/building.h"
#include "model/items/lighting/stair/stair.h"
#include "model/knx_device.h"
#include "model/knx_device_replies.h"
#include "model/user.h"
#include "protocol/command.h"
#include "support/family_world.h"
#include "support/model_support.h"
#include "support/state_guards.h"

#include <gtest/gtest.h>

#include <QObject>

using namespace mahal;

namespace {

// Fixture with six stairs on one board that differ only in their options. Item 21 has the full set
// and is the one the telegram and report tests work on; the others each stand for one way the
// options can be short or odd.
class StairItem : public ::testing::Test, public test::FamilyWorld {
protected:
    void SetUp() override {
        logIn(test::familyUser(Json::parse(R"([{"id": 17, "name": "Stair", "persian_name": "p", "dt": 1, "ot": 17, "log": 0}])"),
                               Json::parse(R"([{"id": 21, "item_type_id": 17, "name": "Stairs",
                   "options": {"type": "rgb", "start_sensor_id": 40, "end_sensor_id": 41, "start_on": 2,
                     "stair_count": 14, "color_sequence": "GRB",
                     "devices": [{"id": 3, "device_id": 9, "pixel_start": 0, "pixel_count": 60, "is_backward": 0},
                                 {"id": 4, "device_id": 9, "pixel_start": 60, "pixel_count": 30, "is_backward": 1}]}},
                  {"id": 22, "item_type_id": 17, "options": {"type": "single"}},
                  {"id": 23, "item_type_id": 17, "options": {"stair_count": 3}},
                  {"id": 24, "item_type_id": 17, "options": {"type": "singleColor"}},
                  {"id": 25, "item_type_id": 17},
                  {"id": 26, "item_type_id": 17, "options": {"type": "relay"}}])")));
        // A failed assertion in SetUp keeps the test body from running, so the tests may use board
        // and stair without checking them again.
        ASSERT_TRUE(board);
        stair = item<Stair>(21);
        ASSERT_TRUE(stair);
    }

    std::shared_ptr<Stair> stair;
};

TEST_F(StairItem, OptionsGiveTheTypeAndTheCompactOptions) {
    EXPECT_EQ(stair->type, StairType::rgb);
    EXPECT_EQ(item<Stair>(22)->type, StairType::single) << "\"single\" is the fourth type, no alias";
    EXPECT_EQ(item<Stair>(23)->type, StairType::dim) << "no type: dim";
    EXPECT_EQ(item<Stair>(26)->type, StairType::relay);
    EXPECT_FALSE(item<Stair>(24)) << "a name of no stair type leaves the item out";

    // The server's long keys are shortened on the way: start_sensor_id becomes start, device_id
    // becomes dId, pixel_start and pixel_count become ps and pc, is_backward becomes b. The values
    // pass unchanged, including the upper-case colour sequence.
    EXPECT_EQ(dumpCompact(*stair->generateOptions()),
              R"({"start":40,"end":41,"type":"rgb","on":2,"count":14,"color_sequence":"GRB","devices":[)"
              R"({"id":3,"dId":9,"ps":0,"pc":60,"b":0},{"id":4,"dId":9,"ps":60,"pc":30,"b":1}]})");
    // What the options leave out goes as null, with two exceptions: the colour sequence falls back
    // to "rgb" and the devices to an empty list. The type is null here too, although the item
    // itself counts as dim; the default is not written into the database.
    EXPECT_EQ(dumpCompact(*item<Stair>(23)->generateOptions()),
              R"({"start":null,"end":null,"type":null,"on":null,"count":3,"color_sequence":"rgb","devices":[]})");
    // Unlike an unknown type name, missing options do not cost the item its place in the building.
    ASSERT_TRUE(item<Stair>(25));
    EXPECT_FALSE(item<Stair>(25)->generateOptions()) << "no options map, no compact options";

    struct {
        StairType type;
        const char* name;
        const char* title;
    } types[] = {{StairType::rgb, "rgb", "RGB"},
                 {StairType::dim, "dim", "دیمر"},
                 {StairType::relay, "relay", "رله ای"},
                 {StairType::single, "single", "تک رنگ"}};
    for (const auto& t : types) {
        EXPECT_EQ(stairTypeName(t.type), QString::fromUtf8(t.name));
        EXPECT_EQ(stairTypeTitle(t.type), QString::fromUtf8(t.title));
        // Name and type must convert both ways, since the options carry the name and the model
        // works with the type.
        EXPECT_EQ(stairTypeNamed(QString::fromUtf8(t.name)), t.type);
    }
    // Effects count from 0 in the telegrams and from 1 in their titles, so the last one, 19, is
    // shown as 20.
    EXPECT_EQ(stairEffectTitle(0), QStringLiteral("افکت 1"));
    EXPECT_EQ(stairEffectTitle(19), QStringLiteral("افکت 20"));
}

TEST_F(StairItem, EveryActionSendsItsTelegramAndChangesNothing) {
    // Everything after "com" in the configuration of a stair that has not reported yet. The
    // colours are decimal ARGB: 4294967295 is 0xFFFFFFFF, opaque white, and 4278190080 is
    // 0xFF000000, opaque black.
    const std::string defaults =
        R"("sensorState":0,"stepDelay":5,"timeout":10000,"deactiveTime":0,"on_br":100,"off_br":0,)"
        R"("on_color":4294967295,"off_color":4278190080,"defaultProgram":"","startProgram":"","endProgram":"",)"
        R"("programMode":false,"effect":0,"st":0,"r":255,"g":255,"b":255,"br":100})";
    // The cases share one stair and run in order, so each also proves that the ones before it left
    // no trace: brightness 40 is sent in one, and the colour case after it carries 100 again.
    // Giving a brightness or a colour makes st 1, even where 0 was passed as the state.
    struct {
        const char* what;
        std::function<void()> action;
        std::string packet;
    } cases[] = {
        {"tap while off", [&] { stair->onClick(nullptr); },
         R"({"id":21,"com":2,"st":1,"br":100,"r":255,"g":255,"b":255})"},
        {"switch off", [&] { stair->sendOnOffCommand(0); },
         R"({"id":21,"com":2,"st":0,"br":100,"r":255,"g":255,"b":255})"},
        {"brightness switches on", [&] { stair->sendOnOffCommand(0, 40); },
         R"({"id":21,"com":2,"st":1,"br":40,"r":255,"g":255,"b":255})"},
        {"colour switches on", [&] { stair->sendOnOffCommand(std::nullopt, std::nullopt, 0xFF102030u); },
         R"({"id":21,"com":2,"st":1,"br":100,"r":16,"g":32,"b":48})"},
        {"presence brightness", [&] { stair->sendConfigOutputCommand({.onBr = 80}); },
         R"({"id":21,"com":1,"sensorState":0,"stepDelay":5,"timeout":10000,"deactiveTime":0,"on_br":80,"off_br":0,)"
         R"("on_color":4294967295,"off_color":4278190080,"defaultProgram":"","startProgram":"","endProgram":"",)"
         R"("programMode":false,"effect":0,"st":0,"r":255,"g":255,"b":255,"br":100})"},
        {"everything",
         [&] {
             // Each member given here replaces one value of the telegram. 0xFF00FF00 appears as
             // 4278255360 and 0xFF0000FF as 4278190335. The state, the current colour and br are
             // no part of the change and go out as the stair holds them.
             stair->sendConfigOutputCommand({.sensorState = 1,
                                             .stepDelay = 40,
                                             .timeout = 3000,
                                             .deactive = 9000,
                                             .onBr = 90,
                                             .offBr = 10,
                                             .onColor = 0xFF00FF00u,
                                             .offColor = 0xFF0000FFu,
                                             .effect = 19});
         },
         R"({"id":21,"com":1,"sensorState":1,"stepDelay":40,"timeout":3000,"deactiveTime":9000,"on_br":90,"off_br":10,)"
         R"("on_color":4278255360,"off_color":4278190335,"defaultProgram":"","startProgram":"","endProgram":"",)"
         R"("programMode":false,"effect":19,"st":0,"r":255,"g":255,"b":255,"br":100})"},
        {"nothing changed", [&] { stair->sendConfigOutputCommand(); }, R"({"id":21,"com":1,)" + defaults},
        {"long press", [&] { stair->onLongClick(nullptr); }, R"({"id":21,"com":7})"},
    };
    for (const auto& c : cases) {
        c.action();
        EXPECT_EQ(lastSent(), c.packet) << c.what;
    }
    // One packet for each action, no more: lastSent alone would not notice a second one sent
    // before it.
    EXPECT_EQ(packets().size(), std::size(cases));
    // Sending changes neither the state, the values nor the drawing. They follow only when the
    // board reports.
    EXPECT_EQ(stair->st, 0);
    EXPECT_EQ(stair->onBr, 100);
    EXPECT_EQ(redraws[21], 0);

    // The configuration carries the reported state and values.
    report(R"([{"id":21,"st":1,"r":1,"g":2,"b":3,"br":70,"effect":4,"sensorState":1,"on_br":60,"stepDelay":20}])");
    stair->sendConfigOutputCommand({.timeout = 5000});
    EXPECT_EQ(
        lastSent(),
        R"({"id":21,"com":1,"sensorState":1,"stepDelay":20,"timeout":5000,"deactiveTime":0,"on_br":60,"off_br":0,)"
        R"("on_color":4294967295,"off_color":4278190080,"defaultProgram":"","startProgram":"","endProgram":"",)"
        R"("programMode":false,"effect":4,"st":1,"r":1,"g":2,"b":3,"br":70})");
    // A tap sends the opposite of the reported state, so the reported 1 becomes 0, along with the
    // reported brightness and colour.
    stair->onClick(nullptr);
    EXPECT_EQ(lastSent(), R"({"id":21,"com":2,"st":0,"br":70,"r":1,"g":2,"b":3})");
}

// The steps build on each other: each report starts from what the last one left, so the expected
// values depend on their order.
TEST_F(StairItem, ReportsApplyInOrderAndAreGuarded) {
    report(R"([{"id":21,"reset":1,"st":1,"r":300,"g":1,"b":2,"sensorState":1,"br":40,"on_br":80,"off_br":10,)"
           R"("deactiveTime":7,"on_color":4278255360,"off_color":4294901760,"stepDelay":9,"timeout":3000,)"
           R"("effect":20,"effectsCount":4}])");
    EXPECT_EQ(stair->st, 1) << "\"st\" after \"reset\" wins";
    // 300 modulo 256 is 44, or 0x2C, which gives 2C 01 02 behind the full alpha byte.
    EXPECT_EQ(stair->color, 0xFF2C0102u) << "channels are taken modulo 256";
    EXPECT_EQ(stair->sensorState, 1);
    EXPECT_EQ(stair->br, 40);
    EXPECT_EQ(stair->onBr, 80);
    EXPECT_EQ(stair->offBr, 10);
    EXPECT_EQ(stair->deactiveTime, 7);
    EXPECT_EQ(stair->onColor, 0xFF00FF00u);
    EXPECT_EQ(stair->offColor, 0xFFFF0000u);
    EXPECT_EQ(stair->stepDelay, 9);
    EXPECT_EQ(stair->timeout, 3000);
    // Valid effects are 0 to 19. A number outside them is not stored, and the 0 from before stays.
    EXPECT_EQ(stair->effect, 0) << "effect 20 is outside the twenty";
    EXPECT_EQ(stair->effectsCount, 4);
    EXPECT_EQ(stair->offeredEffects(), 4);
    EXPECT_EQ(redraws[21], 1);

    report(R"([{"id":21,"reset":0}])");
    EXPECT_EQ(stair->st, 0) << "any \"reset\" switches off";
    report(R"([{"id":21,"r":9,"b":9,"effect":19,"effectsCount":"x"}])");
    // A missing "g" only skips the colour. The reading goes on, which is why the effect in the
    // same packet is taken.
    EXPECT_EQ(stair->color, 0xFF2C0102u) << "without \"g\" the colour stays";
    EXPECT_EQ(stair->effect, 19) << "a bad effect count is skipped alone";
    EXPECT_EQ(stair->effectsCount, 4);
    report(R"([{"id":21,"effect":"3","effectsCount":25}])");
    EXPECT_EQ(stair->effect, 19) << "a bad effect is skipped alone";
    // The count is stored as reported, even beyond the twenty; it is offeredEffects that limits
    // it, to 0 at the bottom and 20 at the top.
    EXPECT_EQ(stair->effectsCount, 25);
    EXPECT_EQ(stair->offeredEffects(), 20) << "no more than the twenty are offered";
    report(R"([{"id":21,"effectsCount":-3}])");
    EXPECT_EQ(stair->offeredEffects(), 0);

    // "users" hides every state key but the views are still drawn.
    int drawn = redraws[21];
    report(R"([{"id":21,"users":[1],"st":1,"br":5}])");
    // Still 0 from the "reset" two steps up, as the "st" in this packet was not read.
    EXPECT_EQ(stair->st, 0);
    EXPECT_EQ(stair->br, 40);
    EXPECT_EQ(redraws[21], drawn + 1);

    // A wrong type drops the rest of that packet without a redraw; the
    // next packet of the same report is still read.
    drawn = redraws[21];
    report(R"([{"id":21,"st":1,"br":"x","timeout":1},{"id":21,"stepDelay":33}])");
    EXPECT_EQ(stair->st, 1) << "what came before stays";
    EXPECT_EQ(stair->br, 40);
    EXPECT_EQ(stair->timeout, 3000);
    EXPECT_EQ(stair->stepDelay, 33);
    // Two packets but one redraw: it belongs to the second, because the first broke off at "br".
    EXPECT_EQ(redraws[21], drawn + 1);
    report(R"([{"id":21,"g":5,"b":1}])");
    // The opposite of "r" without "g", which is passed over quietly: here the missing "r" ends the
    // packet.
    EXPECT_EQ(stair->color, 0xFF2C0102u) << "\"g\" without \"r\" is a bad packet";
    report(R"([{"id":21,"on_color":"red","timeout":1}])");
    EXPECT_EQ(stair->timeout, 3000);
    // The same count as before, so neither of the last two broken packets caused a redraw.
    EXPECT_EQ(redraws[21], drawn + 1);
}

}  // namespace
