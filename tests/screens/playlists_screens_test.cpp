// Renders of the online library's playlists and search in Persian, English
// and Arabic at a desktop and a phone window, against the account-server
// peer's library: the playlists tab in both orders, the edit dialog of a
// private playlist, a playlist of the user's own with its songs, a song's
// playlists, and the search with results and with none.
#include "peers/account_server.h"
#include "support/account_settings.h"
#include "support/music_page_world.h"
#include "support/screen_renders.h"
#include "support/state_guards.h"
#include "support/wait.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/music/music_controllers.h"
#include "ui/music/music_paging.h"
#include "ui/music/music_search.h"
#include "ui/music/playlist_dialogs.h"
#include "ui/music/playlist_edit_dialog.h"
#include "ui/music/playlist_tabs.h"
#include "ui/widgets/network_image.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace mahal;

namespace {

// Runs a local account server with a music library and renders the playlist and search screens
// against what it returns. SetUp() starts the server and points the settings at it; page() then
// logs in as the library's user and opens the music page. Content arrives asynchronously, so each
// render waits for its loading flags to clear and then for the pictures before it ends. The
// catalogue read from the server in SetUp() supplies the ids, playlists and songs that the tests
// open directly.
class PlaylistScreens : public test::ScreenRenders, public test::MusicPageWorld {
protected:
    void SetUp() override {
        ASSERT_TRUE(certDir.isValid());
        server = std::make_unique<test::AccountServer>(certDir.path().toStdString());
        // The library size is set before start(), and the catalogue is read further down, once the
        // server runs with it.
        server->musicSongCount = 200;
        ASSERT_TRUE(server->start());
        test::useAccountServer(settings, *server);
        // Media requests go to the same server as the account requests, so pictures are asked of
        // it too.
        settings.set("music.mediaHost", server->hostSetting().toStdString());
        catalogue = server->musicCatalogue();
    }
    // The server stops last, after the screens and the world that talk to it have been closed.
    void TearDown() override {
        test::ScreenRenders::TearDown();
        closeWorld();
        server->stop();
    }
    // The user takes the catalogue's id and the server's token before the page opens, so the page
    // starts out as the library's own user. The id can only be set once logInPlayers() has
    // provided a user.
    MusicPlayerPage* page(MyApp& w) {
        logInPlayers();
        user().id = catalogue.userId;
        takeTokenOf(*server);
        return openPage(w);
    }
    // Until every picture under root has come (or failed).
    static void pictures(QWidget* root) {
        // The children are looked up anew on each poll, so a picture widget created during the
        // wait is counted too. A failed picture ends the wait like a loaded one. The result of
        // waitFor() is dropped, so a picture that stays in Loading does not fail the test here.
        test::waitFor([&] {
            for (NetworkImage* n : root->findChildren<NetworkImage*>())
                if (n->state() == NetworkImage::State::Loading) return false;
            return true;
        });
        settleWindow();
    }
    // Toggle 0 keeps the order the tab opens with, and 1 switches to the other one. The checks are
    // EXPECTs because an ASSERT cannot be used in a function that returns a value; a missing tab
    // gives null, which callers assert on.
    ServerPlaylistsTab* playlistsTab(MyApp& w, int toggle) {
        MusicPlayerPage* p = page(w);
        p->controller()->changeTab(3);
        settleWindow();
        auto* tab = p->findChild<ServerPlaylistsTab*>();
        EXPECT_NE(tab, nullptr);
        if (!tab) return nullptr;
        if (toggle == 1) {
            // Lets the first load finish before switching, so that it is not still running when
            // the second one starts.
            EXPECT_TRUE(test::waitFor([&] { return !tab->isBusy(); }));
            tab->selectToggle(1);
        }
        EXPECT_TRUE(test::waitFor([&] { return !tab->isBusy() && !tab->paging()->isLoading(); }));
        pictures(tab);
        return tab;
    }
    // Writes the catalogue entry out as text and parses it again to get the Json that fromServer()
    // takes. The index must lie within the catalogue's playlists.
    Playlist peerPlaylist(std::size_t i) const { return Playlist::fromServer(Json::parse(catalogue.playlists[i].entry.dump()), mahal::test::engine().settings()); }

    // Members are destroyed in reverse order, so the certificate directory outlives the server
    // that was given its path.
    QTemporaryDir certDir;
    test::SettingsGuard settings;
    std::unique_ptr<test::AccountServer> server;
    test::MusicCatalogue catalogue;
};

TEST_F(PlaylistScreens, ThePlaylistsTabInBothOrdersAndTheEditDialog) {
    renderAll("playlists", "tab_best", QStringLiteral("/checkPhone"), [&](MyApp& w) { ASSERT_NE(playlistsTab(w, 0), nullptr); });
    renderAll("playlists", "tab_mine", QStringLiteral("/checkPhone"), [&](MyApp& w) { ASSERT_NE(playlistsTab(w, 1), nullptr); });
    renderAll("playlists", "edit", QStringLiteral("/checkPhone"), [&](MyApp& w) {
        ServerPlaylistsTab* tab = playlistsTab(w, 1);
        ASSERT_NE(tab, nullptr);
        // Passing an existing playlist to addPlaylist() brings up the edit dialog, as the cast
        // below checks.
        tab->addPlaylist(peerPlaylist(1));  // the user's, private
        settleWindow();
        ASSERT_NE(dynamic_cast<MusicEditPlaylistDialog*>(w.dialogs().top()), nullptr);
    });
}

TEST_F(PlaylistScreens, APlaylistAndASongsPlaylists) {
    renderAll("playlists", "playlist", QStringLiteral("/checkPhone"), [&](MyApp& w) {
        page(w);
        openDialog<MusicPlaylistDialog>(w.router().currentPage(), w.context(), *building, peerPlaylist(0));
        settleWindow();
        auto* d = dynamic_cast<MusicPlaylistDialog*>(w.dialogs().top());
        ASSERT_NE(d, nullptr);
        // Two loads must end: the playlist itself and the page of its songs.
        ASSERT_TRUE(test::waitFor([&] { return d->isLoaded() && !d->paging()->isLoading(); }));
        pictures(d);
    });
    renderAll("playlists", "song_playlists", QStringLiteral("/checkPhone"), [&](MyApp& w) {
        page(w);
        // Song numbers in a playlist count from 1 and the vector from 0, so number 1 is songs[0].
        // The entry is a parsed copy, so setting the like flag below leaves the catalogue
        // unchanged.
        Json entry = Json::parse(catalogue.songs[std::size_t(catalogue.playlists[0].songs.front() - 1)].dump());
        entry["is_liked_by_user"] = 0;
        openDialog<MusicSongPlaylistsDialog>(w.router().currentPage(), w.context(), Song::fromServer(entry, SongListType::song, 0, mahal::test::engine().settings()));
        settleWindow();
        auto* d = dynamic_cast<MusicSongPlaylistsDialog*>(w.dialogs().top());
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(test::waitFor([&] { return d->isLoaded(); }));
        pictures(d);
    });
}

TEST_F(PlaylistScreens, TheSearchWithResultsAndWithNone) {
    // The third value is the result category: 0 stays on the one the search starts with, 1
    // switches to artists.
    for (auto [what, query, category] : {std::tuple{"search_songs", "Blue", 0}, std::tuple{"search_artists", "Band", 1},
                                         std::tuple{"search_empty", "ناپیدا", 0}})
        renderAll("playlists", what, QStringLiteral("/checkPhone"), [&, query = query, category = category](MyApp& w) {
            MusicPlayerPage* p = page(w);
            p->controller()->changeTab(MusicPlayerPageController::kSearchTab);
            settleWindow();
            auto* tab = p->findChild<MusicSearchTab*>();
            ASSERT_NE(tab, nullptr);
            MSearchController* s = tab->controller();
            tab->queryField()->setText(QString::fromUtf8(query));
            // Setting the text is followed by the Return key, which submits the query as a user
            // would.
            QTest::keyClick(tab->queryField(), Qt::Key_Return);
            ASSERT_TRUE(test::waitFor([&] { return !s->isSearching; }));
            // Changing the category starts another search, so the wait has to be repeated before
            // results are read.
            if (category != 0) {
                s->sortChanged(category);
                ASSERT_TRUE(test::waitFor([&] { return !s->isSearching; }));
            }
            ASSERT_TRUE(test::waitFor([&] { return !s->isLoadingMore; }));
            // Compared as std::string because what is a character pointer, and == on two pointers
            // would compare addresses. The empty search skips the checks that need results.
            if (std::string(what) != "search_empty") {
                EXPECT_GT(s->currentCount(), 0u);
                EXPECT_FALSE(tab->getCurrentWidgetList().isEmpty());
            }
            pictures(tab);
        });
}

}  // namespace
