// The alarm panel's model on its board: reports applied in their order (the
// arming messages decided first, a skipped voice, a zone list cut at its
// first bad entry, fault flags that stay until a new zone list, the
// refusal, default remote names, a wrong type ending the report unseen),
// the whole-state telegram for arming, disarming and zone switches, the
// state request, who sees the panel, and the board database's options with
// what they leave out and when they stop the database.
#include "core/json.h"
#include "model/board_db/board_db.h"
#include "model/building.h"
#include "model/items/security/security.h"
#include "model/knx_device.h"
#include "support/family_world.h"
#include "support/log_capture.h"
#include "support/security_world.h"

#include <gtest/gtest.h>

#include <functional>

using namespace mahal;

namespace {

// Fixture with a signed-in user whose building holds security panel 60 on board 7. The world
// supplies the log-in, the reports coming in and the telegrams going out. The fixture adds a
// recorder for the panel's messages, so a test can check what was said and also when.
class Panel : public ::testing::Test, public test::FamilyWorld {
protected:
    // Also called by hand for each row of the report table, so it must stay repeatable: a new
    // log-in and a new sink. It does not empty messages; a test that needs a clean list clears it
    // itself.
    void SetUp() override {
        logIn(test::securityUser({}));
        // Each message with the panel's status at the moment it is shown.
        test::table<SecurityMessages>().sink = [this](const QString& title, const QString& text) {
            // Looked up at the moment of the message, which makes the order visible: an arming
            // message ending in |0 was shown while the panel still held the old status, and one
            // ending in |1 would mean the status had been written first. -9 marks a message shown
            // while there is no panel 60.
            const auto p = item<Security>(60);
            messages.push_back(title + "|" + text + "|" + QString::number(p ? p->status : -9));
        };
    }
    // The sink captures this and sits in a table outside the fixture, so it has to go before the
    // fixture does; a later message would otherwise reach a destroyed object.
    void TearDown() override { test::table<SecurityMessages>().sink = nullptr; }

    // Looked up anew on each call, so after another log-in it gives the current building's panel
    // and not one kept from before.
    std::shared_ptr<Security> panel() const { return item<Security>(60); }
    std::vector<QString> messages;
};

// Only the text of the message: the cases put title and bar before it and the status after it.
// kRefused below already holds both title and text.
const QString kArmed = QStringLiteral("سیستم امنیتی فعال شد");
const QString kDisarmed = QStringLiteral("سیستم امنیتی غیر فعال شد");
const QString kRefused = QStringLiteral(
    "خطا در فعال سازی امنیتی|به دلیل فعال بودن ناحیه های امنیتی امکان فعال سازی امنیتی وجود ندارد");

// One row of the report table. before goes to report() as it stands and is therefore a whole
// array, while packet is a single object that the loop wraps in brackets.
struct ReportCase {
    const char* what;
    const char* before;  // the packets of a report applied first ("" none)
    const char* packet;  // the packet under test
    // The exact list in order, each entry ending in the status held when it was shown. An empty
    // list demands silence.
    std::vector<QString> messages;
    bool refreshed;  // update callback and redraw
    // Null where the messages and the refresh count already say everything.
    std::function<void(const Security&)> check;
};

TEST_F(Panel, ReportsApplyInTheirOrder) {
    const ReportCase cases[] = {
        {"a first report arms without a message", "", R"({"id":60,"status":1,"enableDelay":30,"alarmOff":120,
          "guardTime":4,"alarm":true,"delayCounter":2,"voice":"door.mp3"})",
         {}, true,
         [](const Security& p) {
             // A panel no report has reached holds status -1, as the "|-1" of the refusal case
             // shows. Going from -1 to 1 is learning the state, not a change of it, so no message
             // is due; going from 0 to 1 is one.
             EXPECT_EQ(p.status, 1);
             EXPECT_EQ(p.enableDelay, 30);
             EXPECT_EQ(p.alarmOff, 120);
             EXPECT_EQ(p.guardTime, 4);
             EXPECT_TRUE(p.alarm);
             EXPECT_EQ(p.delayCounter, 2);
             EXPECT_EQ(p.voice, QStringLiteral("door.mp3"));
         }},
        {"arming is told before the status changes", R"([{"id":60,"status":0}])", R"({"id":60,"status":1})",
         {QStringLiteral("خانه|") + kArmed + "|0"}, true, [](const Security& p) { EXPECT_EQ(p.status, 1); }},
        {"disarming likewise", R"([{"id":60,"status":1}])", R"({"id":60,"status":0})",
         {QStringLiteral("خانه|") + kDisarmed + "|1"}, true, [](const Security& p) { EXPECT_EQ(p.status, 0); }},
        {"the same status again says nothing", R"([{"id":60,"status":1}])", R"({"id":60,"status":1})", {}, true,
         nullptr},
        {"a voice that is no text is skipped, the rest applies", R"([{"id":60,"voice":"old"}])",
         R"({"id":60,"voice":5,"zones":[{"id":70,"status":1},{"id":71,"status":0}],"faults":[5],
            "remotes":[{"index":3,"code":9,"enableKey":1,"disableKey":2},{"index":4,"code":8,"name":"Gate",
            "enableKey":3,"disableKey":4}]})",
         {}, true,
         [](const Security& p) {
             EXPECT_EQ(p.voice, QStringLiteral("old"));
             ASSERT_EQ(p.zones.size(), 2u);
             // Faults name sensor outputs, not zones. Sensor 70 has output 5 and sensor 71 output
             // 6, so the fault list [5] flags the first zone and leaves the second alone.
             EXPECT_TRUE(p.zones[0].fault);
             EXPECT_FALSE(p.zones[1].fault);
             ASSERT_EQ(p.remotes.size(), 2u);
             // The first remote came without a name and gets one made from its index, 3. The
             // second keeps the name it was sent with.
             EXPECT_EQ(p.remotes[0].name, QStringLiteral("ریموت 3"));
             EXPECT_EQ(p.remotes[0].code, 9);
             EXPECT_EQ(p.remotes[1].name, QStringLiteral("Gate"));
             EXPECT_EQ(p.remotes[1].disableKey, 4);
         }},
        {"a malformed zone ends the list, the report goes on", "",
         R"({"id":60,"zones":[{"id":70,"status":1},{"id":"x","status":0},{"id":71,"status":1}],
            "remotes":[]})",
         {}, true, [](const Security& p) { ASSERT_EQ(p.zones.size(), 1u); EXPECT_EQ(p.zones[0].id, 70); }},
        {"flags stay through an empty fault list", R"([{"id":60,"zones":[{"id":70,"status":1}],"faults":[5]}])",
         R"({"id":60,"faults":[]})", {}, true,
         [](const Security& p) {
             // The fault list and the zones' flags can disagree: the list is replaced by each
             // report that carries one, while a flag once set is dropped only when the zones
             // themselves are replaced.
             EXPECT_TRUE(p.faults.empty());
             EXPECT_TRUE(p.zones.at(0).fault);
         }},
        {"a new zone list clears them", R"([{"id":60,"zones":[{"id":70,"status":1}],"faults":[5]}])",
         R"({"id":60,"zones":[{"id":70,"status":1}]})", {}, true,
         [](const Security& p) { EXPECT_FALSE(p.zones.at(0).fault); }},
        {"only a zone whose motion sensor has the output is flagged", "",
         R"({"id":60,"zones":[{"id":70,"status":1},{"id":72,"status":1},{"id":99,"status":1}],"faults":[7,0]})",
         {}, true,
         [](const Security& p) {
             // No flag for three different reasons: output 7 belongs to none of the sensors, a
             // fault of 0 matches nothing even though sensor 72 is listed with port 0, and zone 99
             // has no sensor at all.
             for (const SecurityZone& z : p.zones) EXPECT_FALSE(z.fault) << z.id;
         }},
        {"com 17 with faults is the board's refusal", R"([{"id":60,"zones":[{"id":70,"status":1}]}])",
         R"({"id":60,"com":17,"faults":[5]})", {kRefused + "|-1"}, true,
         [](const Security& p) { EXPECT_TRUE(p.zones.at(0).fault); }},
        {"com 17 without faults says nothing", "", R"({"id":60,"com":17})", {}, true, nullptr},
        {"a wrong type ends the report unseen", "", R"({"id":60,"enableDelay":3,"alarmOff":"x","delayCounter":4})",
         {}, false,
         [](const Security& p) {
             // Fields are stored one at a time with no rollback. enableDelay is read before the
             // bad alarmOff and keeps its 3; delayCounter comes after it and stays 0. Since the
             // report breaks off before its end, neither the callback nor the redraw happens.
             EXPECT_EQ(p.enableDelay, 3);
             EXPECT_EQ(p.delayCounter, 0);
         }},
        {"a fault list that is no list", "", R"({"id":60,"zones":[{"id":70,"status":1}],"faults":5})", {}, false,
         [](const Security& p) { EXPECT_EQ(p.zones.size(), 1u); }},
        {"a remote with a wrong type", "", R"({"id":60,"remotes":[{"index":1,"code":"c"}]})", {}, false,
         [](const Security& p) { EXPECT_TRUE(p.remotes.empty()); }},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives each row a newly logged-in panel with status -1 and no zones. Without it the
        // zones, flags and voice of one row would leak into the next.
        SetUp();
        int callbacks = 0;
        if (*c.before) report(c.before);
        messages.clear();
        // Set only after the preparing report, so that the count covers the packet under test
        // alone.
        panel()->updateCallback = [&](Security& p) {
            EXPECT_EQ(&p, panel().get());
            ++callbacks;
        };
        // Taken as a baseline because the preparing report redraws the panel too.
        const int redrawsBefore = redraws[60];
        report("[" + std::string(c.packet) + "]");
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(callbacks, c.refreshed ? 1 : 0);
        EXPECT_EQ(redraws[60] - redrawsBefore, c.refreshed ? 1 : 0);
        if (c.check) c.check(*panel());
        // The callback holds references to locals of this round, so it must not outlive it.
        panel()->updateCallback = nullptr;
    }
}

// Follows one panel through its life: no zones known, zones from the options, zones from the
// board. Each telegram carries all fields, so the expected strings also show what the model
// remembers between the steps.
TEST_F(Panel, ArmingDisarmingAndZoneSwitchesSendTheWholeState) {
    auto p = panel();
    // Before any zone list: arming is refused here, disarming goes.
    p->setActivation(1);
    EXPECT_TRUE(packets().empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("هشدار|ابتدا یکی از ناحیه های امنیتی را فعال کنید|-1"));
    p->setActivation(0);
    EXPECT_EQ(lastSent(), R"({"id":60,"com":4,"status":0,"enableDelay":0,"alarmOff":0,"guardTime":0,)"
                          R"("alarm":false,"delayCounter":0,"voice":"","zones":[]})");
    // A zone switched before the board has reported zones sends the option
    // zones, the switched one changed.
    p->fillOptions();
    p->setSecurityRegionState(71, 1);
    // The status is -1 although disarming was just sent: a request does not touch the model's
    // status. The options gave zone 70 on and the other two off, and only 71 differs from that
    // here.
    EXPECT_EQ(lastSent(), R"({"id":60,"com":4,"status":-1,"enableDelay":0,"alarmOff":0,"guardTime":0,)"
                          R"("alarm":false,"delayCounter":0,"voice":"",)"
                          R"("zones":[{"id":70,"status":1},{"id":71,"status":1},{"id":72,"status":0}]})");

    // The reported zones replace those of the options, so zone 72 is missing from the telegrams
    // that follow.
    report(R"([{"id":60,"status":0,"enableDelay":10,"alarmOff":60,"guardTime":3,"alarm":false,"delayCounter":1,
               "voice":"v.mp3","zones":[{"id":70,"status":0},{"id":71,"status":0}]}])");
    const std::size_t before = packets().size();
    messages.clear();
    p->setActivation(1);  // every zone off
    EXPECT_EQ(packets().size(), before);
    EXPECT_EQ(messages.size(), 1u);
    // Unlike the status, a switched zone is kept in the model at once. That is why the next arming
    // passes the check for an active zone and sends zone 70 as on, with no report in between.
    p->setSecurityRegionState(70, 1);
    EXPECT_EQ(lastSent(), R"({"id":60,"com":4,"status":0,"enableDelay":10,"alarmOff":60,"guardTime":3,)"
                          R"("alarm":false,"delayCounter":1,"voice":"v.mp3",)"
                          R"("zones":[{"id":70,"status":1},{"id":71,"status":0}]})");
    p->setActivation(1);
    EXPECT_EQ(lastSent(), R"({"id":60,"com":4,"status":1,"enableDelay":10,"alarmOff":60,"guardTime":3,)"
                          R"("alarm":false,"delayCounter":1,"voice":"v.mp3",)"
                          R"("zones":[{"id":70,"status":1},{"id":71,"status":0}]})");
    EXPECT_EQ(p->status, 0);  // until the board reports
    for (const auto& t : sent()) EXPECT_EQ(t.board, 7);
}

TEST_F(Panel, TheStateRequestIsHeldBackWhileTheBuildingRecords) {
    panel()->stateRequest();
    EXPECT_EQ(lastSent(), R"({"id":60,"com":7})");
    building->scenarioMode = true;
    panel()->stateRequest();
    // Still the one packet from before the recording; the second request left nothing behind.
    EXPECT_EQ(packets().size(), 1u);
}

struct AccessCase {
    const char* what;
    // The named members depart from a user who owns the building and is a panel user, with an
    // admin on the panel and no employee role.
    test::SecurityWorld world;
    bool sees;
};

TEST(PanelAccess, WhoSeesThePanel) {
    const AccessCase cases[] = {
        {"a panel user", {}, true},
        {"the owner who is no panel user", {.panelUser = false}, false},
        {"an employee, the panel having an admin", {.owner = false, .employee = true, .panelUser = false}, true},
        {"an employee, the panel having none",
         {.owner = false, .employee = true, .panelUser = false, .panelAdmin = false},
         false},
        {"someone else", {.owner = false, .panelUser = false}, false},
    };
    // Each case builds its own world, since the role is fixed by the log-in data.
    for (const AccessCase& c : cases) {
        test::FamilyWorld w;
        w.logIn(test::securityUser(c.world));
        auto p = w.item<Security>(60);
        // Access is decided from the panel's user list, which is empty until fillOptions has run.
        // Even a panel user is turned away before that, so the order of the two calls matters.
        EXPECT_FALSE(p->hasAccess()) << c.what << ": the options are not parsed yet";
        p->fillOptions();
        EXPECT_EQ(p->hasAccess(), c.sees) << c.what;
        // The building's own check lets an employee in whenever a panel has users.
        EXPECT_EQ(w.building->checkAccess(AccessTypes::Security), c.sees || c.world.employee) << c.what;
    }
}

// Parsing goes through sensors, users and contacts in that order and stops at the first bad entry
// without undoing what it has stored.
TEST_F(Panel, OptionsParseInPartAndKeepWhatCameBefore) {
    auto p = panel();
    p->fillOptions();
    ASSERT_EQ(p->sensors.size(), 3u);
    EXPECT_EQ(p->sensors[2].status, 0);  // absent status
    ASSERT_EQ(p->users.size(), 2u);
    ASSERT_EQ(p->contacts.size(), 1u);
    EXPECT_EQ(p->contacts[0].name, QStringLiteral("Guard"));
    (*p->options)["users"] = Json::parse(R"([{"user_id": 30, "is_admin": 1}, {"user_id": "bad"}])");
    (*p->options)["contacts"] = Json::array();
    p->fillOptions();
    // The first parse gave two users. The second replaces them, takes user 30 and fails on the
    // text "bad", so one is left.
    EXPECT_EQ(p->users.size(), 1u);     // replaced up to the failure
    EXPECT_EQ(p->contacts.size(), 1u);  // never reached: as it was
    EXPECT_EQ(p->sensors.size(), 3u);
}

TEST_F(Panel, TheBoardDatabaseCarriesThePanelsUsersWithTheirPasswords) {
    test::LogCapture log;
    std::vector<QString> warnings;
    const auto options = panel()->databaseOptions(warnings);
    ASSERT_TRUE(options);
    // Sensors go out with id and port only; the zone status stays behind. The order of the keys is
    // part of the check, as the whole text is compared.
    EXPECT_EQ(dumpCompact(*options),
              R"({"sensors":[{"id":70,"port":5},{"id":71,"port":6},{"id":72,"port":0}],)"
              R"("users":[{"id":12,"mobile":"09123456789","call":1,"pass":"1234"},)"
              R"({"id":30,"mobile":"09350000030","call":0,"pass":"9876"}],)"
              R"("numbers":[{"id":3,"mobile":"09121111111","call":1}],"admin":30})");
    EXPECT_TRUE(warnings.empty());

    // A panel user who is no building user is left out, and said so.
    building->users.erase(building->users.begin());
    const Json db = BoardDb::initFromBuilding(*building, *board).toJson();
    const Json* entry = nullptr;
    // entry points into db and is valid only as long as db lives. It stays null if the panel is
    // missing, which the assertion below catches before it is used.
    for (const Json& i : db["items"])
        if (i["id"] == 60) entry = &i;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(dumpCompact((*entry)["options"]["users"]), R"([{"id":30,"mobile":"09350000030","call":0,"pass":"9876"}])");
    EXPECT_EQ((*entry)["options"]["admin"], 30);
    // Built a second time because the JSON above no longer carries the warnings.
    const BoardDb built = BoardDb::initFromBuilding(*building, *board);
    ASSERT_EQ(built.warnings.size(), 1u);
    EXPECT_TRUE(built.warnings[0].contains(QStringLiteral("panel user 12"))) << built.warnings[0].toStdString();
    board_db::databaseBytes(*building, *board);
    EXPECT_TRUE(log.contains(QStringLiteral("panel user 12 left out")));
    // The passwords belong in the database, as checked above, but must not reach the log along
    // with the warning.
    for (const char* secret : {"1234", "9876"}) EXPECT_FALSE(log.contains(QString::fromLatin1(secret))) << secret;
}

TEST(PanelDatabase, APanelWithoutAnAdminStopsTheWholeDatabase) {
    test::FamilyWorld w;
    w.logIn(test::securityUser({.panelAdmin = false}));
    try {
        BoardDb::initFromBuilding(*w.building, *w.board);
        // Reached only if nothing was thrown; without it the test would pass on a database that
        // was built after all.
        ADD_FAILURE() << "the database was built";
    } catch (const SecurityOptionsError& e) {
        EXPECT_NE(std::string(e.what()).find("security panel 60 (Alarm)"), std::string::npos) << e.what();
    }
    // EXPECT_THROW also accepts a type derived from the one named.
    EXPECT_THROW(board_db::databaseBytes(*w.building, *w.board), OptionsRefused);
}

}  // namespace

namespace {

// The panel's voice messages come from a recorder on the building's main
// board only.
TEST(PanelRecorder, OnlyARecorderOnTheMainBoardCounts) {
    // Board 7 is the main board and carries the panel. Board 8 is present in both rounds, so the
    // only difference between them is where the recorder sits.
    for (const auto& [boardOfRecorder, found] : {std::pair{8, false}, std::pair{7, true}}) {
        SCOPED_TRACE(boardOfRecorder);
        test::FamilyWorld w;
        Json j = test::securityUser({});
        j["itemTypes"].push_back({{"id", 43}, {"name", "Recorder"}, {"persian_name", "ضبط"}, {"dt", 43}, {"ot", 43}, {"log", 0}});
        j["buildings"][0]["devices"].push_back({{"id", 8}, {"uid", "R8"}, {"address", 4354}, {"version_id", 1}});
        j["buildings"][0]["items"].push_back(
            {{"id", 80}, {"item_type_id", 43}, {"building_id", 5}, {"device_id", boardOfRecorder}, {"region_id", 1}});
        w.logIn(j);
        const auto panel = w.item<Security>(60);
        ASSERT_NE(panel, nullptr);
        // Both ways of asking must agree: no recorder found means a null pointer from getRecorder.
        EXPECT_EQ(panel->hasVoiceRecorder(), found);
        EXPECT_EQ(panel->getRecorder() != nullptr, found);
    }
}

}  // namespace
