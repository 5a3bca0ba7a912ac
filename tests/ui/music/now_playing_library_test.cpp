// The now-playing dialog with the account-server peer's music library: the
// song a player's report names is looked up by its online id, the like
// mark is the server's answer, and the artist button finds the song's
// artist and hands it to the artist dialog's opener.
#include "support/music_page_world.h"

#include "peers/account_server.h"
#include "support/account_settings.h"
#include "support/fake_login.h"
#include "support/state_guards.h"
#include "support/wait.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/music/music_controllers.h"
#include "ui/music/now_playing_dialog.h"
#include "support/world.h"

#include <QPushButton>
#include <QTemporaryDir>

using namespace mahal;

namespace {

class NowPlayingLibrary : public ::testing::Test, public test::MusicPageWorld {
protected:
    void SetUp() override {
        ASSERT_TRUE(certDir.isValid());
        server = std::make_unique<test::AccountServer>(certDir.path().toStdString());
        server->musicSongCount = 40;
        ASSERT_TRUE(server->start());
        test::useAccountServer(settings, *server);
        settings.set("music.mediaHost", server->hostSetting().toStdString());
        logInPlayers();
        settleAfterReport = true;
        takeTokenOf(*server);
        MyApp::Options o;
        o.engine = test::parts();
        o.login = &login;
        app = std::make_unique<MyApp>(o);
        app->resize(1024, 700);
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    }
    void TearDown() override {
        app.reset();
        closeWorld();
        server->stop();
    }

    // The now-playing dialog over the page's player, playing the server's
    // song 3, once the song is looked up.
    MusicPlayingDialog* openOnOnlineSong() {
        openPage(*app);
        frame(CommandTypes::COMM_AUDIO_GET_INFO, R"({"source": 5, "name": "Online", "onlineSongId": 3, "playState": 2,
            "volume": {"input": 0, "master": 31, "bass": 8, "treble": 8, "ch1": 100, "ch2": 100, "ch3": 100, "ch4": 100},
            "port": 1})");
        openDialog<MusicPlayingDialog>(app->router().currentPage(), app->context());
        settleWindow();
        auto* d = dynamic_cast<MusicPlayingDialog*>(app->dialogs().top());
        EXPECT_NE(d, nullptr);
        if (!d) return nullptr;
        MusicPlayingDialogController* c = d->controller();
        EXPECT_TRUE(test::waitFor([&] { return c->song != nullptr && !c->isSongLoading; }, 15000));
        return d;
    }

    QTemporaryDir certDir;
    test::SettingsGuard settings;
    std::unique_ptr<test::AccountServer> server;
    test::FakeLogin login;
    std::unique_ptr<MyApp> app;
};

TEST_F(NowPlayingLibrary, TheSongIsLookedUpTheLikeIsTheServersAndTheArtistOpens) {
    MusicPlayingDialog* d = openOnOnlineSong();
    ASSERT_NE(d, nullptr);
    MusicPlayingDialogController* c = d->controller();
    ASSERT_NE(c->song, nullptr);
    const auto catalogue = server->musicCatalogue();
    EXPECT_EQ(c->song->id, 3);
    EXPECT_EQ(c->progress, -1);
    const bool likedBefore = catalogue.likedSongs.count(3) == 1;
    EXPECT_EQ(c->song->likedByUser, likedBefore);

    // Like: the mark follows the server's "liked".
    ASSERT_TRUE(test::waitFor([&] { return d->findChild<QPushButton*>(QStringLiteral("likeButton")) != nullptr; }, 5000));
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("likeButton")), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([&] { return !c->isLiking && c->song && c->song->likedByUser != likedBefore; }, 15000));
    EXPECT_EQ(server->musicCatalogue().likedSongs.count(3) == 1, c->song->likedByUser);

    // The artist: found on the server, the dialog closes and the artist's opens.
    std::vector<std::int64_t> opened;
    app->context().openers.music.artist = [&](Building&, const Artist& a, QWidget*) { opened.push_back(a.id); };
    auto* artist = d->findChild<QPushButton*>(QStringLiteral("artistButton"));
    ASSERT_NE(artist, nullptr);
    QTest::mouseClick(artist, Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([&] { return !opened.empty(); }, 15000));
    EXPECT_EQ(opened.front(), c->song->artistId);
    EXPECT_EQ(dynamic_cast<MusicPlayingDialog*>(app->dialogs().top()), nullptr);
}

// A song that names no artist (id 0): its artist button asks the server
// nothing, the artist found for the song before is no longer shown, and no
// artist dialog opens.
TEST_F(NowPlayingLibrary, ASongWithoutAnArtistIdAsksNothingAndShowsNoArtist) {
    MusicPlayingDialog* d = openOnOnlineSong();
    ASSERT_NE(d, nullptr);
    MusicPlayingDialogController* c = d->controller();
    ASSERT_NE(c->song, nullptr);
    std::vector<std::int64_t> opened;
    app->context().openers.music.artist = [&](Building&, const Artist& a, QWidget*) { opened.push_back(a.id); };
    // An artist shown from before, and the song naming none.
    c->artist = Artist{};
    c->artist->id = 7;
    c->song->artistId = 0;
    c->song->cachedArtist.reset();
    const std::size_t asked = server->requestsTo("/api/musicManager/artists/getArtists").size();
    ASSERT_TRUE(test::waitFor([&] { return d->findChild<QPushButton*>(QStringLiteral("artistButton")) != nullptr; }, 5000));
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("artistButton")), Qt::LeftButton);
    settleWindow();
    EXPECT_FALSE(c->isArtistLoading);
    EXPECT_FALSE(c->artist) << "the artist of before is not shown";
    EXPECT_EQ(server->requestsTo("/api/musicManager/artists/getArtists").size(), asked) << "nothing asked";
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(dynamic_cast<MusicPlayingDialog*>(app->dialogs().top()), d) << "the dialog stays";
}

}  // namespace
