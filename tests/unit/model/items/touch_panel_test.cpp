// The touch-panel item on the building user's side: its kind from the
// board's type, its configuration's three forms, the liveness count, the
// answers to its panel's finds, the combined panel's reports and
// telegram, and the token as it travels.
#include "core/json.h"
#include "model/building.h"
#include "model/items/touch_panel/touch_panel.h"
#include "model/knx_device.h"
#include "model/touch_panel_token.h"
#include "model/user.h"
#include "protocol/command.h"
#include "support/family_world.h"
#include "support/state_guards.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QTimer>

using namespace mahal;

namespace {

// A user with one building and three boards, each with one touch panel: 42 and 44 on boards of one
// type, 43 on a board of the other. Only board 7 has a key, and only item 42 has options, so the
// token test and the options test both rely on item 42.
Json panels() {
    return Json::parse(R"({"id": 12, "mobile": "09123456789", "token": "tok-1",
      "versions": [{"id": 1, "persian_name": "a", "type_name": "QZ-TPA01", "communication_mode": "both"},
                   {"id": 2, "persian_name": "c", "type_name": "QZ-THP01", "communication_mode": "both"}],
      "itemTypes": [{"id": 36, "name": "TouchPanel", "persian_name": "t", "dt": 1, "ot": 36, "log": 0}],
      "buildings": [{"id": 5, "user_id": 12, "version": 4, "isAdmin": true,
        "devices": [{"id": 7, "uid": "QZ-TPA01aaaa", "address": 4353, "version_id": 1, "pk": "0123456789abcdef"},
                    {"id": 8, "uid": "QZ-THP01bbbb", "address": 4354, "version_id": 2},
                    {"id": 9, "uid": "QZ-TPA01cccc", "address": 4355, "version_id": 1}],
        "items": [{"id": 42, "name": "Hall", "building_id": 5, "device_id": 7, "item_type_id": 36,
                   "options": {"touchPanel": {"scene": "ReadOnly", "security": 1, "settings": 0},
                               "regions": [{"id": 4}, {"id": 9}]}},
                  {"id": 43, "name": "Combo", "building_id": 5, "device_id": 8, "item_type_id": 36},
                  {"id": 44, "name": "Hall 2", "building_id": 5, "device_id": 9, "item_type_id": 36}]}]})");
}

class TouchPanelItem : public ::testing::Test, public test::FamilyWorld {
protected:
    void SetUp() override {
        logIn(panels());
        android = item<TouchPanel>(42);
        combo = item<TouchPanel>(43);
        second = item<TouchPanel>(44);
        ASSERT_TRUE(android && combo && second);
        // The table is shared beyond this fixture, so its old content is kept and put back in
        // TearDown. The replacements capture this and would otherwise be called after the fixture
        // is gone.
        previousRoads = test::table<TouchPanelRoads>();
        test::table<TouchPanelRoads>().sendToAddress = [this](const Command& c, const QString& to) {
            finds.push_back({to.toStdString(), c.toJson()});
        };
        test::table<TouchPanelRoads>().publish = [this](const QString& topic, const QByteArray& payload, KnxDevice*) {
            published.push_back({topic.toStdString(), payload.toStdString()});
        };
    }
    void TearDown() override { test::table<TouchPanelRoads>() = previousRoads; }

    TouchPanelRoads previousRoads;
    std::shared_ptr<TouchPanel> android, combo, second;
    // Answers to finds as pairs of address and command, in the order sent.
    std::vector<std::pair<std::string, Json>> finds;
    // Messages as pairs of topic and payload; the board handed to publish is not recorded.
    std::vector<std::pair<std::string, std::string>> published;
};


TEST_F(TouchPanelItem, TheBoardTypeGivesTheKindAndOnlyAndroidPanelsGetPortsAndLiveness) {
    // The port counter is shared by all panels and may have moved before this test, so the
    // expected ports are counted from its present value.
    int& next = test::table<TouchPanelPorts>().next;
    const int first = next;
    user().initItems();
    EXPECT_EQ(android->type, TouchPanelType::Android);
    EXPECT_EQ(combo->type, TouchPanelType::Combo);
    // The ports and the liveness timers come a second after set-up, in the
    // order the delays end.
    EXPECT_EQ(android->livenessTimer(), nullptr);
    // Panel 44 is set up after 42, so once it has its timer the first panel has one too, and a
    // single wait covers both.
    ASSERT_TRUE(test::waitFor([&] { return second->livenessTimer() != nullptr; }, 5000));
    EXPECT_EQ(android->port, first);
    EXPECT_EQ(second->port, first + 1);
    EXPECT_EQ(android->livenessTimer()->interval(), 5000);
    EXPECT_TRUE(android->livenessTimer()->isActive());
    EXPECT_EQ(combo->livenessTimer(), nullptr);
    EXPECT_EQ(combo->port, 0);
    // Moved on by two for three panels: the combined one took no port.
    EXPECT_EQ(next, first + 2);
}

TEST_F(TouchPanelItem, TheServerOptionsAndTheStoredForm) {
    user().initItems();
    const TouchPanelConfig& c = android->config;
    EXPECT_EQ(c.scenario, TouchPanelScenarioAccess::ReadOnly);
    EXPECT_TRUE(c.security);
    EXPECT_FALSE(c.settings);
    // "sms" is missing from the options and reads as false.
    EXPECT_FALSE(c.sms);
    // The server sends regions as objects with an id; the configuration keeps the bare numbers.
    EXPECT_EQ(c.regions, (std::vector<std::int64_t>{4, 9}));
    // The board's form keeps the server's names and its 1 and 0, but the regions are already flat.
    // The stored form further down uses "scenario" and true or false, so the two cannot be read in
    // place of each other.
    EXPECT_EQ(dumpCompact(*android->generateOptions()),
              R"({"touchPanel":{"scene":"ReadOnly","security":1,"settings":0},"regions":[4,9]})");
    EXPECT_EQ(dumpCompact(*combo->generateOptions()), "{}");

    EXPECT_EQ(dumpCompact(TouchPanelConfig{}.toJson()),
              R"({"scenario":"Disable","security":false,"settings":false,"sms":false,"regions":[]})");
    // Compared as text after a round trip, which covers each field the stored form has.
    const TouchPanelConfig back = TouchPanelConfig::fromJson(c.toJson());
    EXPECT_EQ(dumpCompact(back.toJson()), dumpCompact(c.toJson()));
    // Options that cannot be read give the default; "scene" naming nothing
    // gives Disable.
    for (const char* bad : {R"({"regions": 5})", R"({"regions": [{"x": 1}]})", R"({"touchPanel": {"scene": "All"}})"}) {
        const Json o = Json::parse(bad);
        EXPECT_EQ(dumpCompact(TouchPanelConfig::fromServer(&o).toJson()), dumpCompact(TouchPanelConfig{}.toJson()))
            << bad;
    }
}

TEST_F(TouchPanelItem, TheSaveBodyCarriesOnlyTheFlagsThatAreSet) {
    TouchPanelConfig c;
    c.scenario = TouchPanelScenarioAccess::Enable;
    c.settings = true;
    // A flag that is off is left out instead of being sent as 0. The regions come from the
    // argument, not from the configuration's own list.
    EXPECT_EQ(dumpCompact(c.saveBody({3})), R"({"scene":"Enable","settings":1,"regions":[3]})");
    // After this call security is on and the settings flag set above is off, as the next body
    // shows: it has "security" and no "settings".
    c.changeAccess(true, true);
    c.sms = true;
    EXPECT_EQ(dumpCompact(c.saveBody({})), R"({"scene":"Enable","security":1,"sms":1,"regions":[]})");
}

TEST_F(TouchPanelItem, AFindMakesThePanelOnlineAndIsAnsweredAtItsAddress) {
    user().initItems();
    ASSERT_TRUE(test::waitFor([&] { return android->livenessTimer() != nullptr; }, 5000));
    android->livenessTimer()->stop();  // the ticks are driven by hand below
    EXPECT_FALSE(android->online);
    // Before the first find an answer would go to the broadcast address.
    EXPECT_EQ(android->ip, QStringLiteral("255.255.255.255"));

    android->onUpdateItem(Json{{"uid", "QZ-TPA01aaaa"}, {"fromTP", true}, {"ip", "127.0.0.8"}});
    EXPECT_TRUE(android->online);
    ASSERT_EQ(finds.size(), 1u);
    EXPECT_EQ(finds[0].first, "127.0.0.8");
    // The version is the building's, 4 in the test data, and the port is the one this panel was
    // given at set-up. That is why the test has to wait for the timer first: the port arrives
    // together with it.
    EXPECT_EQ(dumpCompact(finds[0].second), R"({"uid":"QZ-TPA01aaaa","fromMaster":true,"forceUpdate":false,"version":4,"port":)" +
                                                std::to_string(android->port) + "}");

    // Five ticks keep it online; the sixth takes it offline and redraws.
    redraws[42] = 0;
    // The find set the count back. With a tick every 5 s, five of them allow 25 s of silence, and
    // the sixth, at 30 s, ends it.
    for (int i = 0; i < 5; ++i) android->livenessTick();
    EXPECT_TRUE(android->online);
    EXPECT_EQ(redraws[42], 0);
    android->livenessTick();
    EXPECT_FALSE(android->online);
    EXPECT_EQ(redraws[42], 1);
    for (int i = 0; i < 40; ++i) android->livenessTick();
    // 46 ticks have passed since the find, but the count stops at 30 and does not grow for as long
    // as a panel stays away.
    EXPECT_EQ(android->missedTicks, 30);
}

TEST_F(TouchPanelItem, ACombinedPanelsReportsAndItsTelegram) {
    user().initItems();
    EXPECT_FALSE(combo->reported);
    // Ids and names may arrive as numbers or text and are both kept as text: 12 becomes "12" and
    // the name 5 becomes "5".
    combo->onUpdateItem(Json::parse(R"({"scenes": [{"id": 12, "name": "Night"}, {"id": "x7", "name": 5}]})"));
    EXPECT_TRUE(combo->reported);
    EXPECT_TRUE(combo->recentlyUpdated);
    EXPECT_EQ(combo->scenes, (std::vector<TouchPanelScene>{{"12", "Night"}, {"x7", "5"}}));
    // A report replaces only the lists it carries. The scenes from the report before survive this
    // one, and the telegram below sends both lists together.
    combo->onUpdateItem(Json::parse(R"({"favorites": [42, 44]})"));
    EXPECT_EQ(combo->favorites, (std::vector<std::int64_t>{42, 44}));

    combo->sendComboConfig();
    const auto sent = sender.ofType(CommandTypes::COMM_BR_SEND_TELEGRAM);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(dumpCompact(sent[0].json["packets"]),
              R"([{"id":43,"com":1,"scenes":[{"id":"12","name":"Night"},{"id":"x7","name":"5"}],"favorites":[42,44]}])");
    // The mark goes 5 s after the report.
    ASSERT_TRUE(test::waitFor([&] { return !combo->recentlyUpdated; }, 8000));
    // Only the mark of a fresh report fades; that the panel has reported at all stays known.
    EXPECT_TRUE(combo->reported);
}

TEST_F(TouchPanelItem, TheTokenTravelsEncipheredUnderThePanelBoardsKey) {
    // Neither call needs initItems: the topic comes from the board's uid and the key from its
    // "pk", both there after the log-in.
    android->sendToken();
    android->sendSyncCommand();
    ASSERT_EQ(published.size(), 2u);
    EXPECT_EQ(published[0].first, "QZ-TPA01aaaa/TouchPanel");
    EXPECT_EQ(published[0].second.find("tok-1"), std::string::npos) << "the token never travels in clear";
    const QByteArray payload = QByteArray::fromStdString(published[0].second);
    EXPECT_EQ(decipherPanelToken(payload, QStringLiteral("0123456789abcdef")), QStringLiteral("tok-1"));
    // A wrong key must give no token at all, not a garbled one that could be taken for real.
    EXPECT_EQ(decipherPanelToken(payload, QStringLiteral("fedcba9876543210")), std::nullopt);
    // The sync message carries nothing secret and goes as plain JSON under a topic of its own.
    EXPECT_EQ(published[1], (std::pair<std::string, std::string>{"QZ-TPA01aaaa/TouchPanelSync", R"({"sync":true})"}));

    // What a stranger could publish is not a token.
    for (const char* forged : {R"({"token":"tok-x"})", "", "AAAAAAAAAAAAAAAAAAAAAA=="})
        EXPECT_EQ(decipherPanelToken(QByteArray(forged), QStringLiteral("0123456789abcdef")), std::nullopt) << forged;
    const QByteArray notAToken = encipherPanelToken(QString(), QStringLiteral("0123456789abcdef"));
    EXPECT_EQ(decipherPanelToken(notAToken, QStringLiteral("0123456789abcdef")), QString());
}

TEST_F(TouchPanelItem, ThePanelsDatabaseIsTheUserNarrowedToItsBuilding) {
    user().initItems();
    const Json db = Json::parse(android->generateTPDatabase().toStdString());
    ASSERT_EQ(db["buildings"].size(), 1u);
    EXPECT_EQ(db["buildings"][0]["id"], 5);
    // The panel gets its configuration in the stored form, the one fromJson reads back, not in the
    // server's.
    EXPECT_EQ(dumpCompact(db["tpConfig"]), dumpCompact(android->config.toJson()));
}

}  // namespace
