// Renders of the music player page in Persian, English and Arabic at a
// desktop and a phone window: the page in each storage mode with its play
// bar (wide and narrow; a long title), the volume sheet, the synchronised
// players, the now-playing dialog for a library song, Bluetooth and a
// follower, the flight into it, and the scene editor's folder chooser with
// the play bar.
#include "screens/frames_showcase.h"
#include "support/music_page_world.h"
#include "support/screen_renders.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/music/music_controllers.h"
#include "ui/music/now_playing_dialog.h"
#include "ui/music/sync_players_dialog.h"
#include "ui/music/music_play_bar.h"
#include "ui/context/music_step_hooks.h"
#include "ui/scenarios/scenario_music_dialogs.h"
#include "ui/dialogs/hero_dialog_route.h"

#include <gtest/gtest.h>

using namespace mahal;

namespace {

using T = CommandTypes;

// The player's state comes from frames that page() feeds in, so each test describes its situation
// by a source number and some extra JSON. Dialogs are then opened over the settled page, and
// several renders check the dialog depth before the picture is taken.
class MusicPageScreens : public test::ScreenRenders, public test::MusicPageWorld {
protected:
    // The renders are torn down before the world whose players and building they show.
    void TearDown() override {
        test::ScreenRenders::TearDown();
        closeWorld();
    }
    // The players named in the window's language, Living playing a song.
    MusicPlayerPage* page(MyApp& window, int source = 1, const std::string& extra = "", bool longName = false) {
        // The players are logged in first because the lines below rename items and regions of
        // their building.
        logInPlayers();
        nameItems({inLanguage("پذیرایی", "Living room", "غرفة المعيشة"), inLanguage("آشپزخانه", "Kitchen", "المطبخ"),
                   inLanguage("حیاط", "Yard", "الفناء")});
        building->regions[0]->name = inLanguage("سالن", "Hall", "القاعة");
        building->regions[1]->name = inLanguage("تراس", "Terrace", "الشرفة");
        board->setNetworkConnected(true);
        MusicPlayerPage* p = openPage(window);
        // The name is pasted into JSON text unescaped, so none of these titles may contain a
        // double quote or a backslash.
        const std::string name =
            longName
                ? toStd(inLanguage("آهنگ باران که بر بام خانه های شهر می بارد و تا صبح ادامه دارد و باز هم می بارد",
                                   "The song of the rain that falls on the roofs of the town and goes on until the "
                                   "morning and then some more",
                                   "أغنية المطر الذي يهطل على أسطح بيوت المدينة ويستمر حتى الصباح ثم يستمر أكثر"))
                : toStd(inLanguage("آهنگ باران", "Song of the rain", "أغنية المطر"));
        // The extra text lands just before the closing brace, so it must be empty or begin with a
        // comma, as in the syncedItem 62 case. The four channels have different volumes, 60, 45,
        // 80 and 100, which lets a picture show a mixed-up slider.
        frame(T::COMM_AUDIO_GET_INFO, R"({"source": )" + std::to_string(source) + R"(, "name": ")" + name +
                                          R"(", "playState": 2, "volume": {"input": 0, "master": 40, "bass": 6,
                                          "treble": 10, "ch1": 60, "ch2": 45, "ch3": 80, "ch4": 100}, "port": 1)" +
                                          extra + "}");
        // The progress follows the info frame, so it reaches a player that already has its song.
        frame(T::COMM_AUDIO_PROGRESS, R"({"source": 1, "position": 350, "id": 0, "port": 1})");
        settleWindow();
        return p;
    }
    // The dialog is opened directly over the current page, without the flight from the play bar,
    // which has a render of its own.
    void nowPlaying(MyApp& window) {
        openDialog<MusicPlayingDialog>(window.router().currentPage(), window.context());
        settleWindow();
    }
};

TEST_F(MusicPageScreens, ThePageInEachMode) {
    renderAll("music_page", "server", QStringLiteral("/checkPhone"), [&](MyApp& w) { ASSERT_NE(page(w), nullptr); });
    // The text in each pair becomes the picture's name. The mode is copied into a plain variable
    // in the capture list, because C++17 does not allow a lambda to capture a structured binding.
    for (auto [mode, what] : {std::pair{UsingStorage::local, "local"}, std::pair{UsingStorage::sd, "sd"}})
        renderAll("music_page", what, QStringLiteral("/checkPhone"), [&, mode = mode](MyApp& w) {
            ASSERT_NE(page(w), nullptr);
            // The change goes through the window's own controller once page() has settled, so the
            // picture shows the page after a switch of storage.
            musicPageController(w.controllers())->changeUsingStorage(mode);
            settleWindow();
        });
}

TEST_F(MusicPageScreens, TheVolumeSheetAndTheSynchronisedPlayers) {
    renderAll("music_page", "volume_sheet", QStringLiteral("/checkPhone"), [&](MyApp& w) {
        page(w);
        // The sheet receives a pointer to the player's own volume and not a copy, so living must
        // outlive the sheet. The levels it shows are those from the frame in page(), such as 40
        // for master.
        showVolumeBottomSheet(
            w.context(),
            {.owner = w.router().currentPage(), .player = living, .scenarioMode = true, .volume = &living->volume});
        settleWindow();
        // Without this check a sheet that failed to open would still leave a picture, one of the
        // bare page.
        ASSERT_EQ(w.dialogs().depth(), 1);
    });
    renderAll("music_page", "sync_players", QStringLiteral("/checkPhone"), [&](MyApp& w) {
        // Both 62 and 63 can be synchronised but only 62 is, so the dialog has a player in each
        // state.
        page(w, 1, R"(, "syncSupportItems": [62, 63], "syncedPlayers": [62])");
        openDialog<SyncPlayingItemsDialog>(w.router().currentPage(), w.context(), living);
        settleWindow();
        ASSERT_EQ(w.dialogs().depth(), 1);
    });
}

TEST_F(MusicPageScreens, TheSceneEditorsFolderChooserWithThePlayBar) {
    renderAll("music_page", "scene_folder_chooser", QStringLiteral("/checkPhone"), [&](MyApp& w) {
        page(w);
        // The callback is empty because the render looks at the open dialog and makes no choice in
        // it.
        openDialog<ScenarioMusicOfflineDialog>(w.router().currentPage(), w.context(), living, [] {});
        settleWindow();
        ASSERT_EQ(w.dialogs().depth(), 1);
    });
}

// The variants differ in the frame sent: source 5 with an online song id for the library song,
// source 3 for Bluetooth, and a syncedItem for the follower.
TEST_F(MusicPageScreens, TheNowPlayingDialog) {
    renderAll("music_page", "now_playing_server", QStringLiteral("/checkPhone"), [&](MyApp& w) {
        page(w, 5, R"(, "onlineSongId": 12, "syncSupportItems": [62])");
        nowPlaying(w);
        // The frame carries just the song's id and name, so the artist, the categories and the
        // progress are put on the controller directly.
        auto* c = nowPlayingController(w.controllers());
        auto s = std::make_shared<Song>();
        // The id equals the onlineSongId in the frame above, so the details belong to the song
        // that is playing.
        s->id = 12;
        s->artist = inLanguage("هنرمند", "The artist", "الفنان");
        s->categories = std::vector<MusicCategory>{{1, QStringLiteral("Pop"), QStringLiteral("پاپ")},
                                                   {2, QStringLiteral("Rock"), QStringLiteral("راک")}};
        c->song = s;
        c->progress = 40;
        // Plain writes to the fields notify nobody; this signal is what tells the open dialog to
        // show them.
        Q_EMIT c->changed();
        settleWindow();
    });
    // The picture, the title and the controls halfway from the bar into
    // the dialog; a long title fades at its end.
    renderAll("music_page", "now_playing_flight", QStringLiteral("/checkPhone"), [&](MyApp& w) {
        MusicPlayerPage* p = page(w, 1, "", true);
        ASSERT_NE(p->playBar(), nullptr);
        // The flight starts at the play bar, so the dialog is opened through it and not through
        // nowPlaying(). No settling follows, since the picture is wanted before the flight ends.
        p->playBar()->openNowPlaying();
        HeroDialogRoute* flight = HeroDialogRoute::flightIn(&w);
        ASSERT_NE(flight, nullptr);
        // The progress is set by hand, so the picture does not depend on how fast the machine runs
        // the animation. One round of events then applies it.
        flight->setProgress(0.4);
        QApplication::processEvents();
    });
    // This is the same long title as in the flight, but in the resting play bar.
    renderAll("music_page", "long_title", QStringLiteral("/checkPhone"), [&](MyApp& w) { page(w, 1, "", true); });
    renderAll("music_page", "now_playing_bluetooth", QStringLiteral("/checkPhone"), [&](MyApp& w) {
        page(w, 3);
        nowPlaying(w);
    });
    renderAll("music_page", "now_playing_synced", QStringLiteral("/checkPhone"), [&](MyApp& w) {
        // The syncedItem makes the playing player a follower of item 62.
        page(w, 1, R"(, "syncedItem": 62)");
        nowPlaying(w);
    });
}

}  // namespace
