// Item classification: every object type to its device class, what is
// dropped (silently or with a logged error), shared items merged by id, and
// the family constructors that refuse an item.
#include "model/building.h"
#include "core/json.h"
#include "model/item.h"
#include "model/items/climate/thermostat/thermostat.h"
#include "model/items/lighting/dimmer/dimmer.h"
#include "model/items/lighting/new_light/new_light.h"
#include "model/items/lighting/rgb/rgb.h"
#include "model/items/lighting/swl/swl.h"
#include "model/items/music_player/music_player.h"
#include "model/items/pixel/pixel.h"
#include "model/items/climate/ats/ats.h"
#include "model/items/climate/audio_power/audio_power.h"
#include "model/items/climate/wac/cooler_key.h"
#include "model/items/climate/curtain/curtain.h"
#include "model/items/climate/door/door.h"
#include "model/items/climate/door_lock/door_lock.h"
#include "model/items/climate/fan/fan.h"
#include "model/items/climate/fan_coil_common/fan_coil_common_interface.h"
#include "model/items/climate/simple_sensors/simple_sensors.h"
#include "model/items/climate/simple_sensors/simple_sensors.h"
#include "model/items/climate/level_meter/level_meter.h"
#include "model/items/climate/lux_meter/lux_meter.h"
#include "model/items/climate/multi_meter/multi_meter.h"
#include "model/items/climate/simple_sensors/simple_sensors.h"
#include "model/items/climate/power/power.h"
#include "model/items/climate/simple_sensors/simple_sensors.h"
#include "model/items/climate/range_meter/range_meter.h"
#include "model/items/climate/th_control/th_control.h"
#include "model/items/climate/thermostat_panel/thermostat_panel.h"
#include "model/items/climate/wac/wac.h"
#include "model/items/climate/simple_sensors/simple_sensors.h"
#include "model/items/lighting/outlet/outlet.h"
#include "model/items/lighting/key/qz_key.h"
#include "model/items/lighting/stair/stair.h"
#include "model/items/lighting/touch_key_toggle/touch_key_toggle.h"
#include "model/items/music_player/speaker.h"
#include "model/items/security/gsm.h"
#include "model/items/security/security.h"
#include "model/items/security/voice_recorder.h"
#include "model/items/touch_panel/touch_panel.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/shared_item.h"
#include "model/user.h"
#include "support/log_capture.h"
#include "support/model_support.h"

#include <gtest/gtest.h>

#include <typeinfo>

using namespace mahal;

namespace {

// Builds a type list from pairs of type id and object type. Order and repeated ids are kept, which
// the test with two types of the same id relies on.
std::vector<std::shared_ptr<ItemType>> typesFor(std::initializer_list<std::pair<int, int>> idAndOt) {
    std::vector<std::shared_ptr<ItemType>> out;
    for (auto [id, ot] : idAndOt) {
        auto t = std::make_shared<ItemType>();
        t->id = id;
        t->ot = ot;
        out.push_back(t);
    }
    return out;
}

// Makes an unclassified item as it would come from JSON. Its building_id is 999, a value no test
// building has, so finding 5 afterwards proves that classification set it. Without options the key
// is left out altogether, which is not the same input as a null; options that are given must be
// valid JSON text.
std::shared_ptr<Item> genericItem(std::int64_t id, std::int64_t typeId, const char* options = nullptr) {
    Json j = Json::object();
    j["id"] = id;
    j["item_type_id"] = typeId;
    j["building_id"] = 999;
    if (options) j["options"] = Json::parse(options);
    return Item::fromJson(j);
}

}  // namespace

// The object-type table as the server documents it: "ot", the kind's name,
// the kind the made item reports, and its exact device class.
struct OtRow {
    int ot;
    // The enumerator's name without its "ItemTypes." prefix. It can differ from madeKind: object
    // type 42 is named "Signal", yet its item reports WirelessSensor.
    const char* name;
    const char* madeKind;        // nullptr: the item is left out
    const std::type_info* type;  // nullptr: the item is left out
};
// One row for each object type from 1 to 44. Type 14 is the only one that makes no item, and 41
// and 42 are the only two that share a class. A new kind needs a row here, or the size check in
// the test below fails.
const OtRow kObjectTypes[] = {
    {1, "SW_LIGHT", "ItemTypes.SW_LIGHT", &typeid(Swl)},
    {2, "DIM_LIGHT", "ItemTypes.DIM_LIGHT", &typeid(Dimmer)},
    {3, "RGB_LIGHT", "ItemTypes.RGB_LIGHT", &typeid(Rgb)},
    {4, "WAC", "ItemTypes.WAC", &typeid(Wac)},
    {5, "DoorLock", "ItemTypes.DoorLock", &typeid(DoorLock)},
    {6, "Input", "ItemTypes.Input", &typeid(QzInput)},
    {7, "KEY", "ItemTypes.KEY", &typeid(QzKey)},
    {8, "PIR_SENSOR", "ItemTypes.PIR_SENSOR", &typeid(PirSensor)},
    {9, "POWER", "ItemTypes.POWER", &typeid(Power)},
    {10, "OUTLET", "ItemTypes.OUTLET", &typeid(Outlet)},
    {11, "AUDIO_POWER", "ItemTypes.AUDIO_POWER", &typeid(AudioPower)},
    {12, "MUSIC_PLAYER", "ItemTypes.MUSIC_PLAYER", &typeid(MusicPlayer)},
    {13, "SPEAKER", "ItemTypes.SPEAKER", &typeid(Speaker)},
    {14, "TOUCH_PANEL_DEPRECATED", nullptr, nullptr},
    {15, "Fan", "ItemTypes.Fan", &typeid(Fan)},
    {16, "FIRE_DETECTOR", "ItemTypes.FIRE_DETECTOR", &typeid(FireDetector)},
    {17, "STAIR", "ItemTypes.STAIR", &typeid(Stair)},
    {18, "MultiSpeedFan", "ItemTypes.MultiSpeedFan", &typeid(MultiSpeedFan)},
    {19, "Security", "ItemTypes.Security", &typeid(Security)},
    {20, "GSM_Module", "ItemTypes.GSM_Module", &typeid(Gsm)},
    {21, "Door", "ItemTypes.Door", &typeid(Door)},
    {22, "UniversalRFRemote", "ItemTypes.UniversalRFRemote", &typeid(UniversalRFRemote)},
    {23, "Curtain", "ItemTypes.Curtain", &typeid(Curtain)},
    {24, "UniversalIRRemote", "ItemTypes.UniversalIRRemote", &typeid(UniversalIRRemote)},
    {25, "TouchKeyToggle", "ItemTypes.TouchKeyToggle", &typeid(TouchKeyToggle)},
    {26, "HUBSwitch", "ItemTypes.HUBSwitch", &typeid(HubSwitch)},
    {27, "Pixel", "ItemTypes.Pixel", &typeid(Pixel)},
    {28, "Thermostat", "ItemTypes.Thermostat", &typeid(Thermostat)},
    {29, "NewLight", "ItemTypes.NewLight", &typeid(NewLight)},
    {30, "AirConditioner", "ItemTypes.AirConditioner", &typeid(AirConditioner)},
    {31, "THControl", "ItemTypes.THControl", &typeid(THControl)},
    {32, "LuxMeter", "ItemTypes.LuxMeter", &typeid(LuxMeter)},
    {33, "RangeMeter", "ItemTypes.RangeMeter", &typeid(RangeMeter)},
    {34, "CoolerKey", "ItemTypes.CoolerKey", &typeid(CoolerKey)},
    {35, "MultiMeter", "ItemTypes.MultiMeter", &typeid(MultiMeter)},
    {36, "TouchPanel", "ItemTypes.TouchPanel", &typeid(TouchPanel)},
    {37, "FanCoil", "ItemTypes.FanCoil", &typeid(FanCoil)},
    {38, "ThermostaticController", "ItemTypes.ThermostaticController", &typeid(ThermostaticController)},
    {39, "ThermostatPanel", "ItemTypes.ThermostatPanel", &typeid(ThermostatPanel)},
    {40, "ATS", "ItemTypes.ATS", &typeid(ATS)},
    {41, "WirelessSensor", "ItemTypes.WirelessSensor", &typeid(WirelessSensor)},
    {42, "Signal", "ItemTypes.WirelessSensor", &typeid(WirelessSensor)},
    {43, "VoiceRecorder", "ItemTypes.VoiceRecorder", &typeid(VoiceRecorder)},
    {44, "LevelMeter", "ItemTypes.LevelMeter", &typeid(LevelMeter)},
};

// Sends one item per row through classifyItems and checks the result from several sides: the name
// of the kind, the exact class, the kind the made item reports, the ids, and that nothing was
// logged on the way.
TEST(Classification, EveryObjectTypeToItsClass) {
    Building b(QStringLiteral("B"), 5);
    ASSERT_EQ(std::size(kObjectTypes), std::size_t{kItemTypesCount});
    for (const OtRow& row : kObjectTypes) {
        SCOPED_TRACE(row.ot);
        // This is the kind the number stands for; the kind reported by the made item is checked
        // separately below, since the two differ for object type 42.
        const auto kind = itemTypeFromOt(row.ot);
        ASSERT_TRUE(kind.has_value());
        EXPECT_EQ(toString(*kind), QStringLiteral("ItemTypes.") + QLatin1String(row.name));
        // Made anew for each row, so lines logged for one object type are not counted against the
        // next.
        test::LogCapture log;
        // The type id 12 only ties the item to its type. The object type beside it is what selects
        // the class.
        auto types = typesFor({{12, row.ot}});
        const auto out = b.classifyItems(test::families(), types, {genericItem(1, 12)});
        if (!row.type) {
            EXPECT_TRUE(out.empty());
            EXPECT_TRUE(log.lines().isEmpty()) << "the deprecated kind goes silently";
            continue;
        }
        ASSERT_EQ(out.size(), 1u);
        const Item& made = *out[0];
        // typeid on a reference to a polymorphic object gives its dynamic class, so a class merely
        // derived from the expected one fails here, which a dynamic_cast would let through.
        EXPECT_EQ(typeid(made), *row.type) << typeid(made).name();
        ASSERT_TRUE(made.kind().has_value());
        EXPECT_EQ(toString(*made.kind()), QLatin1String(row.madeKind));
        // The item came in with building 999 and has to leave with the id of the building that
        // classified it, while its own id stays as it was.
        EXPECT_EQ(made.building_id, 5);
        EXPECT_EQ(made.id, 1);
        if (row.ot != 44) {  // the level meter prints its options
            EXPECT_TRUE(log.lines().isEmpty()) << log.joined().toStdString();
        }
    }
    // The fan-coil and remote families share their bases.
    for (int ot : {18, 30, 37, 38}) {
        auto types = typesFor({{12, ot}});
        const auto made = b.classifyItems(test::families(), types, {genericItem(1, 12)});
        // Here the cast is the right test, because the question is whether the class has the
        // shared base and not which class it is. If the item had been dropped, at(0) would throw
        // and fail the test.
        EXPECT_NE(dynamic_cast<FanCoilCommonInterface*>(made.at(0).get()), nullptr) << ot;
    }
    for (int ot : {22, 24}) {
        auto types = typesFor({{12, ot}});
        const auto made = b.classifyItems(test::families(), types, {genericItem(1, 12)});
        EXPECT_NE(dynamic_cast<UniversalRemote*>(made.at(0).get()), nullptr) << ot;
    }
}

// The valid range is 1 to 44, so 0 and 45 are the nearest values outside it. Such an item is left
// out and an error is logged, but nothing is thrown, unlike the deprecated type 14, which goes
// without a log line.
TEST(Classification, ObjectTypesOutOfRangeAreDroppedWithAnError) {
    Building b(QStringLiteral("B"), 5);
    for (int ot : {0, 45, -1}) {
        test::LogCapture log;
        auto types = typesFor({{12, ot}});
        EXPECT_TRUE(b.classifyItems(test::families(), types, {genericItem(1, 12)}).empty()) << ot;
        EXPECT_TRUE(log.contains(QStringLiteral("out of range"))) << ot;
    }
}

// Type id 12 is listed twice, first as object type 2 and then as 1. Items 1 and 3 both refer to
// it, and item 1 is checked to be a Dimmer, so the first entry wins. Item 2 refers to type 77,
// which is not in the list; it alone is dropped, and the others keep their order.
TEST(Classification, UnknownTypeIsDroppedWithAnErrorAndTheFirstOfTwoTypesDecides) {
    Building b(QStringLiteral("B"), 5);
    test::LogCapture log;
    auto types = typesFor({{12, 2}, {12, 1}});
    const auto out =
        b.classifyItems(test::families(), types, {genericItem(1, 12), genericItem(2, 77), genericItem(3, 12)});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0]->id, 1);
    EXPECT_EQ(out[1]->id, 3);
    EXPECT_NE(dynamic_cast<Dimmer*>(out[0].get()), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("item type 77 not found")));
}

// A family constructor may refuse an item because of its options. Classification then leaves the
// item out and logs it as dropped, so one bad record does not end the whole call.
TEST(Classification, FamilyConstructorsThatRefuseAnItemDropIt) {
    struct Case {
        int ot;
        const char* options;
        bool kept;
    };
    // Refusal depends on the kind as well as the value. For object type 30 a min_speed of 2 is
    // kept and the string "2" refused; for 39 "items" must be an array. The last three rows show
    // kinds that keep their item although the value looks out of place: "soon" as a time, 7 as
    // sensors, "x" as channels.
    const Case cases[] = {
        {17, R"({"type":"dim"})", true},        {17, R"({"type":"laser"})", false},
        {27, R"({"type":"singleColor","devices":[]})", true}, {27, R"({"type":"neon"})", false},
        {27, R"({"devices":{}})", false},       {20, R"({"mobile":"0912"})", true},
        {20, R"({"mobile":912})", false},       {30, R"({"min_speed":2})", true},
        {30, R"({"min_speed":"2"})", false},    {39, R"({"items":[]})", true},
        {39, R"({"items":{}})", false},         {23, R"({"time":"soon"})", true},
        {44, R"({"sensors":7})", true},         {12, R"({"channels":"x"})", true},
    };
    Building b(QStringLiteral("B"), 5);
    for (const auto& c : cases) {
        test::LogCapture log;
        auto types = typesFor({{1, c.ot}});
        const auto out = b.classifyItems(test::families(), types, {genericItem(1, 1, c.options)});
        EXPECT_EQ(out.size(), c.kept ? 1u : 0u) << c.ot << " " << c.options;
        if (!c.kept) {
            EXPECT_TRUE(log.contains(QStringLiteral("dropped"))) << c.ot << " " << c.options;
        }
    }
}

// Missing options don't make these two kinds refuse the item: each one fills in a default of its
// own.
TEST(Classification, ThermostatWithoutOptionsGetsTheDefaultSensor) {
    Building b(QStringLiteral("B"), 5);
    auto types = typesFor({{1, 28}});
    const auto out = b.classifyItems(test::families(), types, {genericItem(1, 1)});
    ASSERT_EQ(out.size(), 1u);
    // Has to come before the next line, which dereferences the options.
    ASSERT_TRUE(out[0]->options);
    EXPECT_EQ(dumpCompact(*out[0]->options), R"({"type":"AM2301","has_temp":1})");
    // A pixel without a configured folder gets one derived from its item id, so item 8 yields
    // "/0:/Pixel_8/".
    auto pixel = b.classifyItems(test::families(), typesFor({{1, 27}}), {genericItem(8, 1)});
    EXPECT_EQ(dynamic_cast<Pixel&>(*pixel[0]).folder, QStringLiteral("/0:/Pixel_8/"));
}

// The own items 10 and 11 come first. The share of 11 is skipped because the building already has
// that item, the first share of 30 is taken and the second skipped, and 31 is new. The result is
// 10, 11, 30, 31, so an own item beats a share and an earlier share beats a later one.
TEST(Classification, SharedItemsFollowOwnItemsWithoutDuplicates) {
    const Json j = Json::parse(R"({"id": 12,
      "itemTypes": [{"id": 1, "name": "s", "persian_name": "s", "dt": 1, "ot": 1, "log": 0}],
      "buildings": [{"id": 5, "items": [{"id": 10, "item_type_id": 1}, {"id": 11, "item_type_id": 1}],
        "sharedItems": [
          {"id": 1, "item_id": 11, "item_type_id": 1, "building_id": 6, "name": "dup of own"},
          {"id": 2, "item_id": 30, "item_type_id": 1, "building_id": 6, "name": "first"},
          {"id": 3, "item_id": 30, "item_type_id": 1, "building_id": 6, "name": "second"},
          {"id": 4, "item_id": 31, "item_type_id": 1, "building_id": 6, "device_id": 20, "item_on": 2,
           "dest_region_id": 51, "src_building_name": "Villa", "name": "Yard"}]}]})");
    // Reading the user is enough to classify: the item types come from the same JSON, and the test
    // makes no call to castItems.
    auto user = User::fromJson(j, test::families());
    const Building& b = *user->buildings[0];
    std::vector<std::int64_t> ids;
    for (const auto& i : b.items) ids.push_back(i->id);
    // These are the item_id values of the shares; the ids of the share records themselves (1 to 4)
    // must not show up here.
    EXPECT_EQ(ids, (std::vector<std::int64_t>{10, 11, 30, 31}));
    EXPECT_EQ(b.items[2]->storedName, QStringLiteral("first"));
    const Item& yard = *b.items[3];
    EXPECT_TRUE(yard.shared);
    // The item belongs to the building that received the share, 5, and no longer to building 6,
    // where it came from. Its device_id stays 20, however, as the share gave it.
    EXPECT_EQ(yard.building_id, 5);
    EXPECT_EQ(yard.device_id, 20);
    // The share uses other key names than an item does: item_on becomes on, dest_region_id becomes
    // region_id, and src_building_name ends up in debugName.
    EXPECT_EQ(yard.on, 2);
    EXPECT_EQ(yard.region_id, 51);
    EXPECT_EQ(yard.debugName, QStringLiteral("Villa"));
    EXPECT_EQ(yard.kind(), ItemTypes::SW_LIGHT);
}

// A null entry ends classification before anything is changed: the list keeps its two places, item
// 1 still has no kind, and the shared item 9 is not appended.
TEST(Classification, NullItemStopsClassificationAndNoLoggedInUserChangesNothing) {
    Building b(QStringLiteral("B"), 5);
    b.items = {genericItem(1, 1), nullptr};
    auto shared = std::make_shared<SharedItem>();
    shared->item_id = 9;
    b.sharedItems = {shared};
    test::LogCapture log;
    auto types = typesFor({{1, 1}});
    b.castItems(test::families(), &types);
    EXPECT_EQ(b.items.size(), 2u);
    EXPECT_FALSE(b.items[0]->kind().has_value());
    b.castItems(test::families());  // nobody logged in, no types given
    EXPECT_TRUE(log.contains(QStringLiteral("not classified")));
}

// Each family adds its own fields to the common id, com and st. The brightness and colour
// temperature repeat the last report, so switching on brings back the earlier setting.
TEST(SwitchableItems, OnOffTelegrams) {
    auto item = genericItem(42, 1);
    Swl swl(*item);
    EXPECT_EQ(dumpCompact(swl.getOnOffCommand(true)), R"({"id":42,"com":2,"st":1})");
    Dimmer dimmer(*item);
    // No report has arrived yet, so the dimmer sends its default brightness of 50, and it does so
    // in an off command as well.
    EXPECT_EQ(dumpCompact(dimmer.getOnOffCommand(false)), R"({"id":42,"com":2,"st":0,"br":50})");
    dimmer.onUpdateItem(Json::parse(R"({"st":1,"br":30})"));
    EXPECT_EQ(dimmer.st(), 1);
    // The report above set the brightness to 30, and that value now takes the place of the default
    // 50.
    EXPECT_EQ(dumpCompact(dimmer.getOnOffCommand(true)), R"({"id":42,"com":2,"st":1,"br":30})");
    NewLight light(*item);
    light.onUpdateItem(Json::parse(R"({"br":80,"temp":3000})"));
    EXPECT_EQ(dumpCompact(light.getOnOffCommand(true)), R"({"id":42,"com":2,"st":1,"br":80,"temp":3000})");
    Rgb rgb(*item);
    // With no report the colour light sends its defaults, full white with every channel at 255,
    // together with its mode and timing fields.
    EXPECT_EQ(dumpCompact(rgb.getOnOffCommand(true)),
              R"({"id":42,"com":2,"a":255,"r":255,"g":255,"b":255,"mode":1,"st":1,"swt":1000,"cn":1})");
}

// The report lists the schedules by name only, here "a" and "b", and gives the details of a single
// one, which becomes the current schedule.
TEST(SwitchableItems, SwitchReadsItsSchedulesFromTheReport) {
    Swl swl(*genericItem(42, 1));
    int refreshed = 0;
    swl.addViewCallback(static_cast<const QObject*>(nullptr), [&] { ++refreshed; });
    swl.onUpdateItem(Json::parse(R"({"st":1,"schedule":{"list":["a","b"],"name":"a","days":3,"hasNext":false,
        "isOn":true,"first":{"sen":0,"type":0,"sign":0,"minutes":480,"key":0,"st":1}}})"));
    ASSERT_EQ(swl.schedules.size(), 2u);
    EXPECT_EQ(swl.schedules[1].name, QStringLiteral("b"));
    ASSERT_TRUE(swl.currentSchedule.has_value());
    EXPECT_EQ(swl.currentSchedule->first.minutes, 480);
    // One report means one refresh of the view, however many fields it changed.
    EXPECT_EQ(refreshed, 1);
    // An empty list carries no current schedule, so the one from the previous report has to be
    // cleared and not left standing.
    swl.onUpdateItem(Json::parse(R"({"schedule":{"list":[]}})"));
    EXPECT_FALSE(swl.currentSchedule.has_value());
}

// Both texts are set to different values, which shows that the player's title comes from
// storedName even when titleText is filled.
TEST(SwitchableItems, MusicPlayerTitleIsItsName) {
    auto item = genericItem(4, 1);
    item->storedName = QStringLiteral("Hall player");
    item->titleText = QStringLiteral("other");
    MusicPlayer player(*item);
    EXPECT_EQ(player.title(), QStringLiteral("Hall player"));
}
