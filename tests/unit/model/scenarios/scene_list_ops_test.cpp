// The scene list's operations on the record: the new id by the weekday and
// the second of the day, stepped past the ids the building holds (the same
// second a week later would otherwise overwrite the older scene's file);
// run and delete, refused for an id that is no scene id; taking an item's
// packets or a player's step of one output out with its preview cleared;
// the packets shown on their items when a scene is edited; and saving:
// refused while the same file is on its way, said when it fails.
#include "core/clock.h"
#include "core/json.h"
#include "core/l10n/localization.h"
#include "core/l10n/texts_scenario_list.h"
#include "model/items/music_player/music_player.h"
#include "model/scenarios/scenario.h"
#include "model/scenarios/scenario_music.h"
#include "model/scenarios/scene_files.h"
#include "protocol/commands/br/bridge_commands.h"
#include "services/scenario_saving.h"
#include "services/user_messages.h"
#include "support/family_world.h"
#include "support/state_guards.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace mahal;

namespace scene_list_ops_test {

TEST(SceneIds, TheWeekdayDigitThenTheSecondsOfTheLocalDay) {
    struct Case {
        QDate date;
        QTime time;
        const char* id;
    };
    // 2026-03-02 is a Monday.
    const Case cases[] = {
        {QDate(2026, 3, 2), QTime(0, 0, 5), "15"},
        {QDate(2026, 3, 4), QTime(0, 1, 0), "360"},
        {QDate(2026, 3, 8), QTime(0, 0, 0), "70"},
        {QDate(2026, 3, 8), QTime(23, 59, 59), "786399"},
        {QDate(2026, 3, 7), QTime(10, 0, 0), "636000"},
    };
    for (const Case& c : cases) {
        test::ClockGuard clock(QDateTime(c.date, c.time));
        const QString id = Scenario::createNewUniqueID(nullptr);
        EXPECT_EQ(id, QString::fromLatin1(c.id)) << c.date.toString().toStdString();
        EXPECT_TRUE(isSceneId(id));
        EXPECT_LE(id.size(), 6);
    }
}

class SceneOps : public ::testing::Test, public test::FamilyWorld {
protected:
    void SetUp() override {
        Json j = test::familyUser(
            Json::parse(R"([{"id": 12, "name": "MusicPlayer", "persian_name": "m", "dt": 1, "ot": 12, "log": 0},
                            {"id": 2, "name": "Light", "persian_name": "l", "dt": 1, "ot": 2, "log": 0}])"),
            Json::parse(R"([{"id": 61, "item_type_id": 12, "on": 1, "name": "Living"},
                            {"id": 62, "item_type_id": 12, "on": 2, "name": "Kitchen"},
                            {"id": 51, "item_type_id": 2, "name": "Lamp"}])"));
        logIn(j);
        mahal::test::engine().messages().setSnackbarSink([this](const QString&, const QString& text) {
            shown << text;
            return true;
        });
    }
    void TearDown() override {
        mahal::test::engine().messages().setSnackbarSink(nullptr);
        test::table<SceneFileTransfer>() = savedFiles;
        mahal::test::engine().scenarioSaving().setFileWriter(nullptr);
        logOut();
    }
    std::shared_ptr<Scenario> listed(const char* id) {
        auto s = std::make_shared<Scenario>();
        s->id = QString::fromLatin1(id);
        building->scenarios.push_back(s);
        return s;
    }
    QStringList shown;
    SceneFileTransfer savedFiles = test::table<SceneFileTransfer>();
};

TEST_F(SceneOps, ANewIdStepsPastTheIdsTheBuildingHolds) {
    test::ClockGuard clock(QDateTime(QDate(2026, 3, 2), QTime(0, 0, 5)));
    listed("15");
    listed("16");
    listed("18");
    EXPECT_EQ(Scenario::createNewUniqueID(building), QStringLiteral("17"));
}

TEST_F(SceneOps, RunAndDeleteGoToTheBoard_AnIdThatIsNoSceneIdSendsNothing) {
    Scenario s;
    s.id = QStringLiteral("360");
    EXPECT_TRUE(s.run(*board));
    EXPECT_TRUE(s.remove(*board));
    ASSERT_EQ(sender.ofType(CommandTypes::COMM_BR_RUN_SCENE).size(), 1u);
    EXPECT_EQ(sender.ofType(CommandTypes::COMM_BR_RUN_SCENE)[0].json["id"], "360");
    const auto deletes = sender.ofType(CommandTypes::COMM_FTP_DELETE_FILES);
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].json["path"], "/0:/Scenes/");
    EXPECT_EQ(deletes[0].json["files"], Json::array({"360"}));
    for (const char* bad : {"../x", "", "12a", "1234567890123"}) {
        s.id = QString::fromLatin1(bad);
        EXPECT_FALSE(s.run(*board)) << bad;
        EXPECT_FALSE(s.remove(*board)) << bad;
    }
    EXPECT_EQ(sender.sent.size(), 2u);
}

TEST_F(SceneOps, RemovingTakesOnlyThatItemOrThatPlayersOutputAndClearsItsPreview) {
    auto living = item<MusicPlayer>(61);
    auto kitchen = item<MusicPlayer>(62);
    auto lamp = item<Item>(51);
    ASSERT_TRUE(living && kitchen && lamp);
    Scenario s;
    const Volume v;
    s.syncMusic(std::make_shared<ScenarioMusic>(61, 1, v, QStringLiteral("/1:"), 0, false));
    s.syncMusic(std::make_shared<ScenarioMusic>(61, 2, v, QStringLiteral("/1:/b"), 0, false));
    s.syncMusic(std::make_shared<ScenarioMusic>(62, 2, v, QStringLiteral("/1:/c"), 0, false));
    s.packets.record(Json{{"id", 51}, {"com", 2}, {"st", 1}});
    s.packets.record(Json{{"id", 52}, {"com", 2}, {"st", 1}});
    EXPECT_TRUE(s.holds(*living));
    const int before = redraws[61];
    s.removeItem(*living);  // output 1 only
    ASSERT_EQ(s.music.size(), 2u);
    EXPECT_EQ(s.music[0]->dir, QStringLiteral("/1:/b"));
    EXPECT_EQ(s.hasMusic, (std::vector<std::int64_t>{61, 62}));
    EXPECT_FALSE(s.holds(*living));
    EXPECT_GT(redraws[61], before) << "the preview was cleared";
    s.removeItem(*lamp);
    ASSERT_EQ(s.packets.size(), 1u);
    EXPECT_EQ((*s.packets.begin())["id"], 52);
}

TEST_F(SceneOps, EditShowsEachPacketWithAnIntegerIdOnItsItemAndSkipsTheRest) {
    building->scenarioMode = true;
    Scenario s;
    s.packets.push_back(Json{{"id", "51"}, {"com", 2}, {"st", 1}});  // no integer id
    s.packets.push_back(Json{{"id", 99}, {"com", 2}, {"st", 1}});    // no such item
    s.packets.push_back(Json{{"id", 51}, {"com", 2}, {"st", 1}});
    const int before = redraws[51];
    s.loadPacketsToItems(*building);
    EXPECT_EQ(redraws[51], before + 1) << "only the packet with the integer id";
}

TEST_F(SceneOps, SavingGivesANewIdRefusesWhileTheSameFileIsOnItsWayAndSaysWhenItFails) {
    test::ClockGuard clock(QDateTime(QDate(2026, 3, 2), QTime(0, 0, 5)));
    listed("15");
    bool busy = false;
    test::table<SceneFileTransfer>().busy = [&](const KnxDevice&, const QString&) { return busy; };
    std::vector<std::pair<QString, std::function<void(int)>>> writes;
    mahal::test::engine().scenarioSaving().setFileWriter([&](KnxDevice&, const QByteArray&, const QString& path, std::function<void(int)> done) {
        writes.emplace_back(path, std::move(done));
    });
    auto scene = std::make_shared<Scenario>();
    int done = 0;
    EXPECT_TRUE(mahal::test::engine().scenarioSaving().save(scene, *board, QStringLiteral("Night"), [&] { ++done; }));
    EXPECT_EQ(scene->id, QStringLiteral("16")) << "past the listed 15";
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].first, QStringLiteral("/0:/Scenes/16"));

    // Again while the first is on its way: nothing changes, and it says so.
    busy = true;
    EXPECT_FALSE(mahal::test::engine().scenarioSaving().save(scene, *board, QStringLiteral("Other"), [&] { ++done; }));
    EXPECT_EQ(scene->name, QStringLiteral("Night"));
    EXPECT_EQ(writes.size(), 1u);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.last(), AppLocalizations::current().text(texts::scene_list::savePending));

    // The board refuses the file: said, and the callback (which ends the
    // recording) does not run.
    busy = false;
    writes[0].second(5);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(shown.last().contains(QStringLiteral("Night"))) << shown.last().toStdString();
    // The board takes it: the list asked, saved said, the callback run.
    EXPECT_TRUE(mahal::test::engine().scenarioSaving().save(scene, *board, QStringLiteral("Night"), [&] { ++done; }));
    writes.back().second(0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(sender.ofType(CommandTypes::COMM_BR_GET_SCENES).size(), 1u);
    EXPECT_EQ(shown.last(), AppLocalizations::current().text(texts::scene_list::savedBefore) + QStringLiteral("Night") +
                                AppLocalizations::current().text(texts::scene_list::savedAfter));
}

}  // namespace scene_list_ops_test
