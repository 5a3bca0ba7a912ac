// Renders of the scene list in Persian, English and Arabic at a desktop and
// a phone window: the grid of tiles (a long name shrunk to fit), the Edit
// and Delete card over it, the music step
// editor (full and volume only), its folder chooser with a song playing and
// the playlist chooser's placeholders.
#include "model/building.h"
#include "model/items/music_player/music_player.h"
#include "model/scenarios/scenario.h"
#include "services/managers/service_file_explorer.h"
#include "support/family_world.h"
#include "support/screen_renders.h"
#include "support/state_guards.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/scenarios/scenario_dialog.h"
#include "ui/scenarios/scenario_music_dialogs.h"

#include <gtest/gtest.h>

#include <QListView>
#include <QPushButton>

using namespace mahal;

namespace {

// Each test calls enter() first inside the render callback, then one of the open helpers, which
// read the building and the player that enter() has put in place.
class SceneListRenders : public test::ScreenRenders, public test::FamilyWorld {
protected:
    // Logs in with a single music player, id 61, and swaps the building's scenes for five known
    // ones in the language of the run.
    void enter() {
        logIn(test::familyUser(
            Json::parse(R"([{"id": 12, "name": "MusicPlayer", "persian_name": "m", "dt": 1, "ot": 12, "log": 0}])"),
            Json::parse(R"([{"id": 61, "item_type_id": 12, "on": 1, "name": "Living"}])")));
        // The ids run from two to six digits. The entry at index 2 carries the long name that has
        // to shrink to fit its tile.
        const struct {
            const char* id;
            const char *fa, *en, *ar;
        } scenes[] = {
            {"15", "صبح", "Morning", "الصباح"},
            {"360", "شب", "Night", "الليل"},
            {"70", "خروج از خانه و خاموش کردن همه چراغ ها", "Leaving home and all lights off",
             "مغادرة المنزل وإطفاء جميع الأضواء"},
            {"5100", "مهمانی", "Party", "حفلة"},
            {"636000", "سینما", "Cinema", "سينما"},
        };
        // Whatever scenes the login brought are dropped, so the list holds just the five above.
        building->scenarios.clear();
        for (const auto& s : scenes) {
            auto scene = std::make_shared<Scenario>();
            scene->id = QString::fromLatin1(s.id);
            scene->name = inLanguage(s.fa, s.en, s.ar);
            building->scenarios.push_back(scene);
        }
        building->device_id = -1;  // no board: the list stays as it is
    }
    ScenarioDialog* openList(MyApp& window) {
        auto* d = openDialog<ScenarioDialog>(window.router().currentPage(), window.context(), *building);
        test::settle();
        return d;
    }
    // Opens the step editor for player 61. The step starts from the player's own volume and
    // folder, so the editor and the player agree at first; volumeOnly chooses between the full
    // editor and the one with the volume alone.
    ScenarioMusicPlayerDialog* openEditor(MyApp& window, bool volumeOnly) {
        auto player = item<MusicPlayer>(61);
        // This is the same folder that the folder chooser test delivers a listing for; the two
        // paths have to stay equal.
        player->sdPath = QStringLiteral("/1:/Pop");
        ScenarioMusic step(61, 1, player->volume, player->sdPath, 0, false);
        // One online list is attached to the step. Members that are not named here keep their
        // defaults.
        step.onlineMusics = {ScenarioOnlineMusic{.listId = 301, .listType = 1}};
        auto* d = openDialog<ScenarioMusicPlayerDialog>(
            window.router().currentPage(), window.context(),
            MusicStepEditorCall{.building = building, .player = player, .step = step, .volumeOnly = volumeOnly});
        test::settle();
        return d;
    }
    // The renders' teardown goes before logOut, so the building and the player outlive it.
    void TearDown() override {
        test::ScreenRenders::TearDown();
        logOut();
    }
};

TEST_F(SceneListRenders, ListAndEditCard) {
    renderAll("scenes", "list", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        ASSERT_NE(openList(window), nullptr);
    });
    renderAll("scenes", "edit_card", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        ScenarioDialog* d = openList(window);
        ASSERT_NE(d, nullptr);
        // Item views in Qt take mouse events on their viewport, so the click goes there and not to
        // the view itself. Index 2 counts from zero and means the third tile; the right button
        // brings up the Edit and Delete card.
        QTest::mouseClick(d->grid()->viewport(), Qt::RightButton, {}, d->tileRect(2).center());
        test::settle();
        // The list and the card over it make two.
        ASSERT_EQ(window.dialogs().depth(), 2);
    });
}

TEST_F(SceneListRenders, MusicStepEditorAndChoosers) {
    renderAll("scenes", "music_step", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        ASSERT_NE(openEditor(window, false), nullptr);
    });
    renderAll("scenes", "volume_step", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        ASSERT_NE(openEditor(window, true), nullptr);
    });
    renderAll("scenes", "folder_chooser", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        auto player = item<MusicPlayer>(61);
        // The listing is handed in before the editor opens, in the form of a board's reply. It
        // comes in one piece, with "append" 0 and "done" 1, and mixes two folders with one song
        // file, so the chooser is given both kinds of entry.
        ServiceFileExplorer::scanPath(
            Json::parse(R"({"path":"/1:/Pop","append":0,"done":1,"list":[
                {"name":"Classic","folder":true,"index":0},{"name":"Jazz","folder":true,"index":1},
                {"name":"a.mp3","folder":false,"index":2}]})"),
            *player);
        // Gives the player a current song, for the chooser to show as playing.
        player->songName = QStringLiteral("Morning song");
        ScenarioMusicPlayerDialog* d = openEditor(window, false);
        ASSERT_NE(d, nullptr);
        // The chooser is opened through the editor's own button, so this render also covers the
        // path from the button to the dialog. The check below expects the editor and the chooser,
        // two in all.
        QTest::mouseClick(d->folderButton(), Qt::LeftButton);
        test::settle();
        ASSERT_EQ(window.dialogs().depth(), 2);
    });
    renderAll("scenes", "playlist_chooser", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        // No account server answers: the placeholders stay.
        test::SettingsGuard settings;
        // The host is set before the dialog opens, so that its first request already goes to the
        // loopback address and stays on this machine.
        settings.set("account.mainHost", "127.0.0.1:9");
        // No playlist is chosen in this test, so the callback that would receive the choice does
        // nothing.
        auto* d = openDialog<ScenarioMusicOnlineDialog>(window.router().currentPage(), window.context(), item<MusicPlayer>(61),
                                                        [](std::int64_t, const QString&) {});
        test::settle();
        ASSERT_NE(d, nullptr);
    });
}

}  // namespace
