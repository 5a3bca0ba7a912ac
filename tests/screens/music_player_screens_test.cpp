// Renders of the music players' tiles and main views in Persian, English
// and Arabic at a desktop and a phone window: one playing (the animation),
// one idle, and one whose output a recorded scenario holds (the cancel
// badge).
#include "model/building.h"
#include "model/items/music_player/music_player.h"
#include "model/scenarios/scenario.h"
#include "model/scenarios/scenario_music.h"
#include "screens/frames_showcase.h"
#include "support/family_world.h"
#include "support/screen_renders.h"
#include "ui/widgets/dialog_stack.h"

#include <gtest/gtest.h>

using namespace mahal;

namespace {

class MusicPlayerScreens : public test::ScreenRenders, public test::FamilyWorld {
protected:
    void logInModel() {
        logIn(test::familyUser(
            Json::parse(R"([{"id": 12, "name": "MusicPlayer", "persian_name": "m", "dt": 1, "ot": 12, "log": 0}])"),
            Json::parse(R"([{"id": 61, "item_type_id": 12, "on": 1}, {"id": 62, "item_type_id": 12, "on": 2},
                            {"id": 63, "item_type_id": 12, "on": 3}])")));
        nameItems({inLanguage("پذیرایی", "Living room", "غرفة المعيشة"), inLanguage("آشپزخانه", "Kitchen", "المطبخ"),
                   inLanguage("حیاط", "Yard", "الفناء")});
        frame(CommandTypes::COMM_AUDIO_PLAY, R"({"source": 1, "name": "song", "port": 1})");
        building->scenarioMode = true;
        building->recordingScenario->music.push_back(std::make_shared<ScenarioMusic>(63, 3, Volume(), QString(), 0, false));
    }
    QWidget* owner(MyApp& window) const { return window.router().currentPage(); }
    void TearDown() override {
        test::ScreenRenders::TearDown();
        logOut();
    }
};

TEST_F(MusicPlayerScreens, TilesAndMainViews) {
    renderAll("music_player", "frames", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        std::vector<std::shared_ptr<Item>> shown(building->items.begin(), building->items.end());
        openDialog<test::FramesShowcase>(owner(window), inLanguage("پخش‌کننده‌ها", "Music players", "مشغلات الموسيقى"),
                                         shown);
        test::settle();
        ASSERT_EQ(window.dialogs().depth(), 1);
    });
}

}  // namespace
