// The online library playing on the board peer's player, on the local road
// and through the broker, its records from the account-server peer: a tap
// on a new song of the home tab sends one play to the selected player's
// board with the new songs around it, and a song pressed in an artist
// dialog plays the artist's loaded songs; the board's report of the play
// brings the dialog's play bar.
#include "ui/items/items_on_both_roads.h"

#include "support/music_page_world.h"

#include "model/items/music_player/music_player.h"
#include "peers/account_server.h"
#include "peers/board_music.h"
#include "services/auth.h"
#include "support/fake_login.h"
#include "support/state_guards.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/music/library_dialogs.h"
#include "ui/music/music_cards.h"
#include "ui/music/music_controllers.h"
#include "ui/music/music_paging.h"
#include "ui/music/music_play_bar.h"
#include "ui/widgets/fade_label.h"
#include "ui/music/music_player_page.h"
#include "ui/music/server_tabs.h"
#include "ui/shell/my_app.h"
#include "ui/context/router.h"

#include <QLabel>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

namespace mahal::test {
namespace {

class MusicLibraryOnBothRoads : public ItemsOnBothRoads {
protected:
    void SetUp() override {
        ItemsOnBothRoads::SetUp();
        if (HasFatalFailure()) return;
        if (GetParam() == Road::Broker) boardA->deviceMode = DeviceMode::Independent;
        ASSERT_TRUE(certDir.isValid());
        server = std::make_unique<AccountServer>(certDir.path().toStdString());
        server->musicSongCount = 400;
        ASSERT_TRUE(server->start());
        for (const char* key : {"account.mainHost", "account.crmHost", "music.mediaHost"})
            settings.set(key, server->hostSetting().toStdString());
        settings.set("account.extraCaFile", server->caFile().toStdString());
        User* u = test::engine().auth().user();
        ASSERT_NE(u, nullptr);
        server->account.mobile = u->mobile.isEmpty() ? server->account.mobile : u->mobile.toStdString();
        u->token = QString::fromStdString(AccountServer::sealToken(server->account.token, server->account.mobile));
        living = add<MusicPlayer>(ItemTypes::MUSIC_PLAYER, 131, QStringLiteral("Living"), Json{{"spk1_volume", 100}});
        ASSERT_TRUE(living);
        living->on = 1;
    }
    void TearDown() override {
        app.reset();
        living.reset();
        if (server) server->stop();
        ItemsOnBothRoads::TearDown();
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

    QTemporaryDir certDir;
    SettingsGuard settings;
    std::unique_ptr<AccountServer> server;
    FakeLogin login;
    std::unique_ptr<MyApp> app;
    std::shared_ptr<MusicPlayer> living;
};

TEST_P(MusicLibraryOnBothRoads, LibrarySongsPlayOnTheSelectedPlayersBoard) {
    logIn();
    if (HasFatalFailure()) return;
    auto* page = openMusicWindow(app, login, *building);
    ASSERT_NE(page, nullptr);
    // The page is built again as its window settles: the home tab of now.
    auto homeTab = [&] { return page->modeView() ? page->modeView()->findChild<ServerHomeTab*>() : nullptr; };
    MusicPlayerPageController* c = page->controller();
    ASSERT_TRUE(waitFor([&] {
        return !c->homeLoading() && homeTab() && !homeTab()->flow(ServerHomeTab::newSongs)->cards().isEmpty();
    }, 20000));
    QApplication::processEvents();
    ServerHomeTab* home = homeTab();

    // The home's fourth new song: one play, the new songs around it.
    auto* card = qobject_cast<MusicCard*>(home->flow(ServerHomeTab::newSongs)->showCard(3));
    home->scroll()->ensureWidgetVisible(card);
    click(card);
    ASSERT_TRUE(waitFor([&] { return board([](BoardMusic& m) { return m.output(1).onlineSongId; }) == card->id(); }, 15000));
    const auto length = board([](BoardMusic& m) { return m.output(1).length; });
    const auto list = board([](BoardMusic& m) { return m.output(1).listArray; });
    EXPECT_EQ(length, std::int64_t(c->topSongsModel.models.size()));
    std::vector<std::int64_t> ids;
    for (const Song& s : c->topSongsModel.models) ids.push_back(s.id);
    EXPECT_EQ(list, ids) << "a page of new songs goes whole";
    EXPECT_EQ(board([](BoardMusic& m) { return m.output(1).source; }), 5);

    // An artist's dialog: its song plays the artist's songs; the board's
    // report brings the play bar.
    Artist artist;
    artist.id = c->topSongsModel.models[0].artistId;
    artist.name = QStringLiteral("Artist");
    auto* d = openDialog<MusicArtistDialog>(page, app->context(), *building, artist);
    ASSERT_TRUE(waitFor([&] { return d->isLoaded() && !d->paging()->isLoading(); }, 15000));
    ASSERT_FALSE(d->songCards()->cards().isEmpty());
    auto* song = qobject_cast<MusicCard*>(d->songCards()->cards()[0]);
    d->scroll()->ensureWidgetVisible(song);
    click(song);
    ASSERT_TRUE(waitFor([&] { return board([](BoardMusic& m) { return m.output(1).onlineSongId; }) == song->id(); }, 15000));
    EXPECT_EQ(board([](BoardMusic& m) { return m.output(1).length; }), std::int64_t(d->songs().models.size()));
    const QString name = qobject_cast<MusicCard*>(song)->title();
    ASSERT_TRUE(waitFor([&] { return d->playBar() && d->playBar()->title()->text() == name; }, 15000))
        << "the board's report of the play";
}

INSTANTIATE_TEST_SUITE_P(Roads, MusicLibraryOnBothRoads, ::testing::Values(Road::Local, Road::Broker), roadName);

}  // namespace
}  // namespace mahal::test
