// The music page against the board peer's player, on the local road and
// through the broker: the page's full-state request fills the play bar, the
// bar's pause and resume come back as the board's reports, the now-playing
// dialog's seek and progress requests move its seek bar by the board's
// PROGRESS, its download shows the board's progress up to the check, the
// volume sheet's Main slider reaches the board's record, and the
// synchronised players' "Ok" sets the board's followers.
#include "ui/items/items_on_both_roads.h"

#include "support/music_page_world.h"

#include "core/clock.h"
#include "model/items/music_player/music_player.h"
#include "peers/board_music.h"
#include "protocol/commands/audio/audio_play.h"
#include "support/fake_login.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/music/music_controllers.h"
#include "ui/music/music_play_bar.h"
#include "ui/music/music_player_page.h"
#include "ui/music/music_widgets.h"
#include "ui/music/now_playing_dialog.h"
#include "ui/music/sync_players_dialog.h"
#include "ui/music/volume_sheet.h"
#include "ui/shell/my_app.h"
#include "ui/context/router.h"
#include "ui/dialogs/hero_dialog_route.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

namespace mahal::test {
namespace {

class MusicPageOnBothRoads : public ItemsOnBothRoads {
protected:
    void SetUp() override {
        ItemsOnBothRoads::SetUp();
        if (HasFatalFailure()) return;
        if (GetParam() == Road::Broker) boardA->deviceMode = DeviceMode::Independent;
        living = add<MusicPlayer>(ItemTypes::MUSIC_PLAYER, 131, QStringLiteral("Living"), Json{{"spk1_volume", 100}});
        kitchen = add<MusicPlayer>(ItemTypes::MUSIC_PLAYER, 132, QStringLiteral("Kitchen"));
        ASSERT_TRUE(living && kitchen);
        living->on = 1;
        kitchen->on = 2;
        peerA->logic()->withMusic([](BoardMusic& m) {
            BoardMusic::Output& o = m.output(1);
            o.path = "/1:/one.mp3";
            o.playState = 2;
            o.playingId = 4;
            o.syncSupportItems = {132};
            return 0;
        });
    }
    void TearDown() override {
        app.reset();
        living.reset();
        kitchen.reset();
        ItemsOnBothRoads::TearDown();
    }

    int seenAtBoard(int command) const {
        return GetParam() == Road::Local ? peerA->count(4, std::uint8_t(command)) : brokerPeer->framesOf(4, command);
    }
    template <class F>
    auto board(F&& f) {
        return peerA->logic()->withMusic(std::forward<F>(f));
    }
    static void click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        QApplication::processEvents();
    }

    FakeLogin login;
    std::unique_ptr<MyApp> app;
    std::shared_ptr<MusicPlayer> living, kitchen;
};

TEST_P(MusicPageOnBothRoads, ThePageDrivesTheBoardsPlayerAndFollowsItsReports) {
    logIn();
    if (HasFatalFailure()) return;
    auto* page = openMusicWindow(app, login, *building);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitFor([&] { return page->playBar() != nullptr; }, 15000)) << "the board's full report";
    EXPECT_EQ(living->songName, QStringLiteral("one.mp3"));
    EXPECT_TRUE(living->isPlaying);

    // Pause and resume, as the board reports them.
    click(page->playBar()->playPause());
    ASSERT_TRUE(waitFor([&] { return !living->isPlaying; }, 15000));
    click(page->playBar()->playPause());
    ASSERT_TRUE(waitFor([&] { return living->isPlaying; }, 15000));
    click(page->playBar()->next());
    ASSERT_TRUE(waitFor([&] { return seenAtBoard(8) == 1; }, 15000));

    // The now-playing dialog: a seek, and the progress it asks each second.
    click(page->playBar()->songArea());
    if (auto* flight = HeroDialogRoute::flightIn(app.get())) flight->land();
    QApplication::processEvents();
    auto* d = dynamic_cast<MusicPlayingDialog*>(app->dialogs().top());
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(waitFor([&] { return d->seekBar() && d->seekBar()->isVisible() && d->seekBar()->width() > 100; }, 15000));
    MusicSlider* seek = d->seekBar();
    QTest::mousePress(seek, Qt::LeftButton, {}, seek->pointFor(500));
    QTest::mouseRelease(seek, Qt::LeftButton, {}, seek->pointFor(500));
    const auto sought = std::int64_t(seek->value());  // the whole value under the finger
    EXPECT_NEAR(double(sought), 500, 5);
    ASSERT_TRUE(waitFor([&] { return board([](BoardMusic& m) { return m.output(1).position; }) == sought; }, 15000));
    board([](BoardMusic& m) { return m.output(1).position = 730; });
    Clock::advanceForTest(1000);
    d->controller()->tick();
    ASSERT_TRUE(waitFor([&] { return living->position == 730; }, 15000)) << "the board's answer to the request";
    ASSERT_TRUE(waitFor([&] { return d->seekBar() && d->seekBar()->value() == 730; }, 15000));

    // A library song's download, with the board's progress.
    living->source = COMM_AUDIO_PLAY::kSourceOnline;
    auto song = std::make_shared<Song>();
    song->id = 41;
    song->artist = QStringLiteral("Artist");
    song->enName = QStringLiteral("Title");
    song->path = QStringLiteral("https://media.example/music/a.mp3");
    d->controller()->song = song;
    Q_EMIT d->controller()->changed();
    QApplication::processEvents();
    click(d->findChild<QPushButton*>(QStringLiteral("downloadButton")));
    ASSERT_TRUE(waitFor([&] { return d->controller()->progress == 100; }, 15000));
    EXPECT_EQ(board([](BoardMusic& m) { return m.output(1).downloads; }), (std::vector<std::string>{"Artist - Title"}));
    ASSERT_TRUE(waitFor([&] {
        auto* b = d->findChild<QPushButton*>(QStringLiteral("downloadButton"));
        return b && b->isEnabled();
    }, 15000));

    // The volume sheet's Main slider reaches the board's record.
    showVolumeBottomSheet(app->context(), {.owner = d, .player = living});
    QApplication::processEvents();
    auto* sheet = dynamic_cast<MusicPlayerVolumeWidget*>(app->dialogs().top());
    ASSERT_NE(sheet, nullptr);
    QTest::mousePress(sheet->main(), Qt::LeftButton, {}, sheet->main()->pointFor(60));
    QTest::mouseRelease(sheet->main(), Qt::LeftButton, {}, sheet->main()->pointFor(60));
    ASSERT_TRUE(waitFor([&] { return board([](BoardMusic& m) { return m.output(1).volume["master"] == 63; }); }, 15000));
    sheet->dismiss();

    // The followers, on "Ok".
    openDialog<SyncPlayingItemsDialog>(d, app->context(), living);
    QApplication::processEvents();
    auto* sync = dynamic_cast<SyncPlayingItemsDialog*>(app->dialogs().top());
    ASSERT_NE(sync, nullptr);
    ASSERT_EQ(sync->rows().size(), 1);
    click(sync->rows()[0]);
    click(sync->okButton());
    ASSERT_TRUE(waitFor([&] {
        return board([](BoardMusic& m) { return m.output(1).syncedPlayers; }) == std::vector<std::int64_t>{132};
    }, 15000));
    if (GetParam() == Road::Broker) {
        for (const auto& f : brokerPeer->frames()) EXPECT_TRUE(f.topic.ends_with("/Music")) << f.topic;
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, MusicPageOnBothRoads, ::testing::Values(Road::Local, Road::Broker), roadName);

}  // namespace
}  // namespace mahal::test
