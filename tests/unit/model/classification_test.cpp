// Item classification: every object type to its device class, what is
// dropped (silently or with a logged error), shared items merged by id, and
// the family constructors that refuse an item.
#include "model/building.h"
#include "model/item.h"
#include "model/items/climate/thermostat.h"
#include "model/items/lighting/dimmer.h"
#include "model/items/lighting/new_light.h"
#include "model/items/lighting/rgb.h"
#include "model/items/lighting/swl.h"
#include "model/items/music_player/music_player.h"
#include "model/items/pixel/pixel.h"
#include "model/shared_item.h"
#include "model/user.h"
#include "support/log_capture.h"
#include "support/model_support.h"

#include <gtest/gtest.h>

using namespace mahal;

namespace {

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

std::shared_ptr<Item> genericItem(std::int64_t id, std::int64_t typeId, const char* options = nullptr) {
    Json j = Json::object();
    j["id"] = id;
    j["item_type_id"] = typeId;
    j["building_id"] = 999;
    if (options) j["options"] = Json::parse(options);
    return Item::fromJson(j);
}

}  // namespace

TEST(Classification, EveryObjectTypeToItsKind) {
    Building b(QStringLiteral("B"), 5);
    for (int ot = 0; ot <= 45; ++ot) {
        test::LogCapture log;
        auto types = typesFor({{12, ot}});
        const auto out = b.classifyItems(types, {genericItem(1, 12)});
        if (ot < 1 || ot > 44) {
            EXPECT_TRUE(out.empty()) << ot;
            EXPECT_TRUE(log.contains(QStringLiteral("out of range"))) << ot;
        } else if (ot == 14) {
            EXPECT_TRUE(out.empty());
            EXPECT_FALSE(log.contains(QStringLiteral("dropped"))) << "the deprecated kind goes silently";
        } else {
            ASSERT_EQ(out.size(), 1u) << ot;
            const ItemTypes expected = ot == 42 ? ItemTypes::WirelessSensor : *itemTypeFromOt(ot);
            EXPECT_EQ(out[0]->kind(), expected) << ot;
            EXPECT_EQ(out[0]->building_id, 5) << ot;
            if (ot != 44) {  // the level meter prints its options
                EXPECT_TRUE(log.lines().isEmpty()) << ot << " " << log.joined().toStdString();
            }
        }
    }
}

TEST(Classification, UnknownTypeIsDroppedWithAnErrorAndTheFirstOfTwoTypesDecides) {
    Building b(QStringLiteral("B"), 5);
    test::LogCapture log;
    auto types = typesFor({{12, 2}, {12, 1}});
    const auto out = b.classifyItems(types, {genericItem(1, 12), genericItem(2, 77), genericItem(3, 12)});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0]->id, 1);
    EXPECT_EQ(out[1]->id, 3);
    EXPECT_NE(dynamic_cast<Dimmer*>(out[0].get()), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("item type 77 not found")));
}

TEST(Classification, FamilyConstructorsThatRefuseAnItemDropIt) {
    struct Case {
        int ot;
        const char* options;
        bool kept;
    };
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
        const auto out = b.classifyItems(types, {genericItem(1, 1, c.options)});
        EXPECT_EQ(out.size(), c.kept ? 1u : 0u) << c.ot << " " << c.options;
        if (!c.kept) {
            EXPECT_TRUE(log.contains(QStringLiteral("dropped"))) << c.ot << " " << c.options;
        }
    }
}

TEST(Classification, ThermostatWithoutOptionsGetsTheDefaultSensor) {
    Building b(QStringLiteral("B"), 5);
    auto types = typesFor({{1, 28}});
    const auto out = b.classifyItems(types, {genericItem(1, 1)});
    ASSERT_EQ(out.size(), 1u);
    ASSERT_TRUE(out[0]->options);
    EXPECT_EQ(dumpCompact(*out[0]->options), R"({"type":"AM2301","has_temp":1})");
    auto pixel = b.classifyItems(typesFor({{1, 27}}), {genericItem(8, 1)});
    EXPECT_EQ(dynamic_cast<Pixel&>(*pixel[0]).programFolder, QStringLiteral("/0:/Pixel_8/"));
}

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
    auto user = User::fromJson(j);
    const Building& b = *user->buildings[0];
    std::vector<std::int64_t> ids;
    for (const auto& i : b.items) ids.push_back(i->id);
    EXPECT_EQ(ids, (std::vector<std::int64_t>{10, 11, 30, 31}));
    EXPECT_EQ(b.items[2]->storedName, QStringLiteral("first"));
    const Item& yard = *b.items[3];
    EXPECT_TRUE(yard.shared);
    EXPECT_EQ(yard.building_id, 5);
    EXPECT_EQ(yard.device_id, 20);
    EXPECT_EQ(yard.on, 2);
    EXPECT_EQ(yard.region_id, 51);
    EXPECT_EQ(yard.debugName, QStringLiteral("Villa"));
    EXPECT_EQ(yard.kind(), ItemTypes::SW_LIGHT);
}

TEST(Classification, NullItemStopsClassificationAndNoLoggedInUserChangesNothing) {
    Building b(QStringLiteral("B"), 5);
    b.items = {genericItem(1, 1), nullptr};
    auto shared = std::make_shared<SharedItem>();
    shared->item_id = 9;
    b.sharedItems = {shared};
    test::LogCapture log;
    auto types = typesFor({{1, 1}});
    b.castItems(&types);
    EXPECT_EQ(b.items.size(), 2u);
    EXPECT_FALSE(b.items[0]->kind().has_value());
    b.castItems();  // nobody logged in, no types given
    EXPECT_TRUE(log.contains(QStringLiteral("not classified")));
}

TEST(SwitchableItems, OnOffTelegrams) {
    auto item = genericItem(42, 1);
    Swl swl(*item);
    EXPECT_EQ(dumpCompact(swl.getOnOffCommand(true)), R"({"id":42,"com":2,"st":1})");
    Dimmer dimmer(*item);
    EXPECT_EQ(dumpCompact(dimmer.getOnOffCommand(false)), R"({"id":42,"com":2,"st":0,"br":50})");
    dimmer.onUpdateItem(Json::parse(R"({"st":1,"br":30})"));
    EXPECT_EQ(dimmer.st(), 1);
    EXPECT_EQ(dumpCompact(dimmer.getOnOffCommand(true)), R"({"id":42,"com":2,"st":1,"br":30})");
    NewLight light(*item);
    light.onUpdateItem(Json::parse(R"({"br":80,"temp":3000})"));
    EXPECT_EQ(dumpCompact(light.getOnOffCommand(true)), R"({"id":42,"com":2,"st":1,"br":80,"temp":3000})");
    Rgb rgb(*item);
    EXPECT_EQ(dumpCompact(rgb.getOnOffCommand(true)),
              R"({"id":42,"com":2,"a":255,"r":255,"g":255,"b":255,"mode":1,"st":1,"swt":1000,"cn":1})");
}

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
    EXPECT_EQ(refreshed, 1);
    swl.onUpdateItem(Json::parse(R"({"schedule":{"list":[]}})"));
    EXPECT_FALSE(swl.currentSchedule.has_value());
}

TEST(SwitchableItems, MusicPlayerTitleIsItsName) {
    auto item = genericItem(4, 1);
    item->storedName = QStringLiteral("Hall player");
    item->titleText = QStringLiteral("other");
    MusicPlayer player(*item);
    EXPECT_EQ(player.title(), QStringLiteral("Hall player"));
}
