// The music player's face and its tap, driven with real mouse clicks on its
// main view: the animation while playing and the idle picture otherwise,
// the cancel badge while a recorded scenario holds its output, and the
// tap's three paths (an unsynchronised panel, a recording, the page).
#include "model/building.h"
#include "model/items/music_player/music_player.h"
#include "model/scenarios/scenario.h"
#include "model/scenarios/scenario_music.h"
#include "protocol/command.h"
#include "support/family_world.h"
#include "support/world.h"
#include "ui/items/item_frames.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/music_player/music_player_view.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace mahal;

namespace {

class MusicPlayerFace : public ::testing::Test, public test::FamilyWorld {
protected:
    void SetUp() override {
        saved = musicPlayerRoads(mahal::test::engine().session());
        logIn(test::familyUser(
            Json::parse(R"([{"id": 12, "name": "MusicPlayer", "persian_name": "m", "dt": 1, "ot": 12, "log": 0}])"),
            Json::parse(R"([{"id": 61, "item_type_id": 12, "on": 2, "name": "Living"}])")));
        player = item<MusicPlayer>(61);
        ASSERT_TRUE(player);
        auto* v = dynamic_cast<ItemMainView*>(mahal::test::shell().itemViews->makeView(player, nullptr));
        ASSERT_NE(v, nullptr);
        view.reset(v);
        view->resize(120, 120);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        face = dynamic_cast<MusicPlayerView*>(view->child());
        ASSERT_NE(face, nullptr);
    }
    void TearDown() override {
        view.reset();
        player.reset();
        logOut();
        musicPlayerRoads(mahal::test::engine().session()) = saved;
    }
    void tap() { QTest::mouseClick(view.get(), Qt::LeftButton, {}, view->rect().center()); }

    MusicPlayerRoads saved;
    std::shared_ptr<MusicPlayer> player;
    std::unique_ptr<ItemMainView> view;
    MusicPlayerView* face = nullptr;
};

TEST_F(MusicPlayerFace, AnimatesWhilePlayingOnly) {
    EXPECT_FALSE(face->animating());
    EXPECT_EQ(face->picture(), ImagesList::DeviceMusic);
    const int before = face->refreshCount();
    frame(CommandTypes::COMM_AUDIO_PLAY, R"({"source": 1, "port": 2})");
    EXPECT_TRUE(face->animating());
    EXPECT_EQ(face->picture(), std::nullopt);
    frame(CommandTypes::COMM_AUDIO_PAUSE, R"({"port": 2})");
    EXPECT_FALSE(face->animating());
    EXPECT_EQ(face->picture(), ImagesList::DeviceMusic);
    frame(CommandTypes::COMM_AUDIO_GET_INFO, R"({"playState": 2, "port": 2})");
    EXPECT_TRUE(face->animating());
    frame(CommandTypes::COMM_AUDIO_GET_INFO, R"({"playState": 1, "port": 2})");
    EXPECT_FALSE(face->animating());
    // A frame for another output leaves the face alone; one for this output
    // that changes nothing still rebuilds it.
    const int afterFour = face->refreshCount();
    EXPECT_EQ(afterFour, before + 4);
    frame(CommandTypes::COMM_AUDIO_SEEK, R"({"port": 1})");
    EXPECT_EQ(face->refreshCount(), afterFour);
    frame(CommandTypes::COMM_AUDIO_SEEK, R"({"port": 2})");
    EXPECT_EQ(face->refreshCount(), afterFour + 1);
    // The drawn bars move with the animation's time.
    const PlayingAnimation& a = PlayingAnimation::standard();
    ASSERT_GE(a.bars.size(), 3U);
    EXPECT_NE(a.heightsAt(0.1), a.heightsAt(0.4));
    for (double h : a.heightsAt(0.25)) EXPECT_TRUE(h > 0 && h <= 1) << h;
}

TEST_F(MusicPlayerFace, TapOnAnUnsynchronisedPanelSendsNothing) {
    QStringList shown;
    musicPlayerRoads(mahal::test::engine().session()).panelUnsynchronised = [] { return true; };
    musicPlayerRoads(mahal::test::engine().session()).showMessage = [&](const QString& t, const QString& m) { shown << t << m; };
    tap();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("خطا"), QStringLiteral("تاچ پنل با حساب مدیر همگام نیست")}));
    EXPECT_TRUE(sender.sent.empty());
}

TEST_F(MusicPlayerFace, TapWhileRecordingHandsTheStepOnAndShowsTheBadge) {
    std::vector<Json> steps;
    musicPlayerRoads(mahal::test::engine().session()).openStepEditor = [&](MusicPlayer&, Json& step, QObject*) { steps.push_back(step); };
    building->scenarioMode = true;
    tap();
    ASSERT_EQ(steps.size(), 1U);
    EXPECT_EQ(steps[0]["port"], 2);
    EXPECT_EQ(steps[0]["playState"], 2);
    EXPECT_TRUE(sender.sent.empty());
    EXPECT_FALSE(view->cancelBadge()->isVisible());
    // Once the scenario holds a step on the player's output, the badge shows
    // and takes it out again.
    building->recordingScenario->music.push_back(
        std::make_shared<ScenarioMusic>(61, 2, Volume(), QStringLiteral("/1:/kept"), 0, false));
    player->updateViews();
    ASSERT_TRUE(view->cancelBadge()->isVisible());
    tap();
    EXPECT_EQ(steps.at(1)["dir"], "/1:/kept");
    QTest::mouseClick(view->cancelBadge(), Qt::LeftButton, {}, view->cancelBadge()->rect().center());
    EXPECT_TRUE(building->recordingScenario->music.empty());
    EXPECT_FALSE(view->cancelBadge()->isVisible());
}

TEST_F(MusicPlayerFace, TapOpensThePlayerForTheBuilding) {
    int pages = 0;
    musicPlayerRoads(mahal::test::engine().session()).openPage = [&](MusicPlayer& p, QObject*) { pages += p.id == 61; };
    tap();
    EXPECT_EQ(building->musicPlayer.lock(), player);
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":61,"com":7})"}));
    EXPECT_EQ(pages, 1);
}

}  // namespace
