// The online library's playlists and search against the account-server
// peer: the edit dialog's bodies and its failures, the search's requests,
// paging and generations, and the peer's playlists.
#include "support/music_page_world.h"

#include "ui/dialogs/dialog_host.h"

#include "peers/account_server.h"
#include "support/fake_login.h"
#include "support/state_guards.h"
#include "support/wait.h"
#include "ui/dialogs/dialog_stack.h"
#include "ui/music/music_controllers.h"
#include "ui/music/music_search.h"
#include "ui/music/playlist_edit_dialog.h"
#include "ui/widgets/two_part_switch.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <map>

using namespace mahal;

namespace {

using Params = std::map<std::string, std::string>;

class MusicPlaylists : public ::testing::Test, public test::MusicPageWorld {
protected:
    void SetUp() override {
        ASSERT_TRUE(certDir.isValid());
        server = std::make_unique<test::AccountServer>(certDir.path().toStdString());
        server->musicSongCount = 120;
        ASSERT_TRUE(server->start());
        settings.set("account.mainHost", server->hostSetting().toStdString());
        settings.set("account.crmHost", server->hostSetting().toStdString());
        settings.set("account.extraCaFile", server->caFile().toStdString());
        settings.set("music.mediaHost", server->hostSetting().toStdString());
        logInPlayers();
        server->account.mobile = user().mobile.toStdString();
        user().token = QString::fromStdString(test::AccountServer::sealToken(server->account.token, server->account.mobile));
        MyApp::Options o;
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

    std::vector<Params> sent(const std::string& endpoint) const {
        std::vector<Params> out;
        for (const auto& r : server->requestsTo("/api/musicManager/" + endpoint))
            out.emplace_back(r.query.begin(), r.query.end());
        return out;
    }
    const test::MusicCatalogue::List* peerList(std::int64_t id) {
        catalogue = server->musicCatalogue();
        for (const auto& l : catalogue.playlists)
            if (l.entry["id"] == id) return &l;
        return nullptr;
    }

    template <class D, class... A>
    D* open(A&&... args) {
        openDialog<D>(app.get(), std::forward<A>(args)...);
        settleWindow();
        return dynamic_cast<D*>(app->dialogs().top());
    }

    QTemporaryDir certDir;
    test::SettingsGuard settings;
    std::unique_ptr<test::AccountServer> server;
    test::FakeLogin login;
    std::unique_ptr<MyApp> app;
    test::MusicCatalogue catalogue;
};

// ---- the edit dialog ----------------------------------------------------------------

TEST_F(MusicPlaylists, ANewPlaylistIsCreatedFromTypedPersianTextAndThePublicSwitch) {
    std::vector<bool> done;
    auto* d = open<MusicEditPlaylistDialog>(std::nullopt, [&](bool saved) { done.push_back(saved); });
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->surface()->size(), QSize(450, 250));
    // A new playlist starts private: the switch on the cross.
    EXPECT_FALSE(d->publicSwitch()->firstChosen());
    EXPECT_EQ(d->nameField()->text(), QString());
    d->nameField()->setFocus();
    test::typeText(d->nameField(), QStringLiteral("سفر Trip"));
    QTest::mouseClick(d->publicSwitch()->first(), Qt::LeftButton);
    EXPECT_TRUE(d->isPublic());
    QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(d->isSaving());
    EXPECT_TRUE(d->spinner()->isVisibleTo(d));
    ASSERT_TRUE(test::waitFor([&] { return !done.empty(); }));
    EXPECT_EQ(done, std::vector<bool>{true});
    const auto bodies = sent("playlists/createPlaylist");
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0], (Params{{"name", "سفر Trip"}, {"public", "1"}}));
    catalogue = server->musicCatalogue();
    EXPECT_EQ(catalogue.playlists.back().entry["name"], "سفر Trip");
    EXPECT_TRUE(catalogue.playlists.back().mine);
    EXPECT_TRUE(catalogue.playlists.back().isPublic);
    EXPECT_EQ(app->dialogs().top(), nullptr);
}

TEST_F(MusicPlaylists, EditingAPrivatePlaylistStartsOnTheCrossAndSendsANameOfSpacesUnchanged) {
    catalogue = server->musicCatalogue();
    const auto& mine = catalogue.playlists[1];  // the user's, private
    ASSERT_TRUE(mine.mine);
    ASSERT_FALSE(mine.isPublic);
    const Playlist p = Playlist::fromServer(Json::parse(mine.entry.dump()));
    std::vector<bool> done;
    auto* d = open<MusicEditPlaylistDialog>(p, [&](bool saved) { done.push_back(saved); });
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->publicSwitch()->firstChosen());
    EXPECT_EQ(d->nameField()->text(), p.name);
    d->nameField()->selectAll();
    QTest::keyClick(d->nameField(), Qt::Key_Backspace);
    test::typeText(d->nameField(), QStringLiteral("   "));
    QTest::keyClick(d->nameField(), Qt::Key_Return);
    ASSERT_TRUE(test::waitFor([&] { return !done.empty(); }));
    EXPECT_EQ(done, std::vector<bool>{true});
    EXPECT_EQ(sent("playlists/createPlaylist").back(),
              (Params{{"name", "   "}, {"public", "0"}, {"id", std::to_string(p.id)}}));
    EXPECT_EQ(peerList(p.id)->entry["name"], "   ");
}

TEST_F(MusicPlaylists, AnEmptyNameClosesTheEditDialogWithFalseAndSendsNothing) {
    std::vector<bool> done;
    auto* d = open<MusicEditPlaylistDialog>(std::nullopt, [&](bool saved) { done.push_back(saved); });
    ASSERT_NE(d, nullptr);
    QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    settleWindow();
    EXPECT_EQ(done, std::vector<bool>{false});
    EXPECT_TRUE(sent("playlists/createPlaylist").empty());
    EXPECT_EQ(app->dialogs().top(), nullptr);
}

// A save that does not come back with the record keeps the dialog open
// with what was typed and says what failed; nothing is reported.
TEST_F(MusicPlaylists, AFailedSaveKeepsTheEditDialogOpenAndSaysWhy) {
    struct Case {
        const char* name;
        std::function<void(test::AccountServer&)> fail;
        QString says;
    };
    const std::vector<Case> cases = {
        {"refused", [](test::AccountServer& s) { s.setReply("/api/musicManager/playlists/createPlaylist", 200,
                                                           R"({"msg": "limit reached"})"); },
         QStringLiteral("The playlist was not saved: limit reached")},
        {"broken", [](test::AccountServer& s) { s.setTruncated("/api/musicManager/playlists/createPlaylist"); },
         QStringLiteral("The playlist was not saved: The server did not answer")},
    };
    AppLocalizations::setCurrent(Language::En);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.fail(*server);
        std::vector<bool> done;
        auto* d = open<MusicEditPlaylistDialog>(std::nullopt, [&](bool saved) { done.push_back(saved); });
        ASSERT_NE(d, nullptr);
        test::typeText(d->nameField(), QStringLiteral("Road"));
        QTest::mouseClick(d->saveButton(), Qt::LeftButton);
        ASSERT_TRUE(test::waitFor([&] { return !d->isSaving(); }));
        settleWindow();
        EXPECT_TRUE(done.empty());
        EXPECT_EQ(app->dialogs().top(), d);
        EXPECT_EQ(d->nameField()->text(), QStringLiteral("Road"));
        EXPECT_TRUE(d->message()->isVisibleTo(d));
        EXPECT_EQ(d->message()->text(), c.says);
        EXPECT_TRUE(d->saveButton()->isVisibleTo(d));
        app->dialogs().closeAll();
        server->clearReplies();
    }
    AppLocalizations::setCurrent(Language::Fa);
}

// ---- the search -----------------------------------------------------------------------

TEST_F(MusicPlaylists, TheSearchAsksEachCategoryWithTheQueryAndPagesToTheEnd) {
    MSearchController s(building->id);
    // An empty query asks nothing and still ends the step.
    s.newSearch();
    EXPECT_FALSE(s.isSearching);
    EXPECT_TRUE(s.hasSearched);
    EXPECT_TRUE(sent("songs/getSongs").empty());

    s.setQuery(QStringLiteral("Blue"));
    s.newSearch();
    EXPECT_TRUE(s.isSearching);
    EXPECT_FALSE(s.hasSearched);
    ASSERT_TRUE(test::waitFor([&] { return !s.isSearching; }));
    auto songs = sent("songs/getSongs");
    ASSERT_EQ(songs.size(), 1u);
    EXPECT_EQ(songs[0]["name"], "Blue");
    EXPECT_EQ(songs[0]["type"], "newest");
    EXPECT_EQ(songs[0]["page"], "1");
    ASSERT_GT(s.songsModel.models.size(), 0u);
    for (const Song& song : s.songsModel.models) EXPECT_TRUE(song.enName.contains(QStringLiteral("Blue")));
    // Paging, one page at a time, until an empty page ends the list.
    int pages = 1;
    while (!s.songsModel.isEnded && pages < 20) {
        s.loadMore();
        EXPECT_TRUE(s.isLoadingMore);
        s.loadMore();  // one at a time
        ASSERT_TRUE(test::waitFor([&] { return !s.isLoadingMore; }));
        ++pages;
        EXPECT_EQ(sent("songs/getSongs").size(), std::size_t(pages));
        EXPECT_EQ(sent("songs/getSongs").back()["page"], std::to_string(pages));
    }
    ASSERT_TRUE(s.songsModel.isEnded);
    s.loadMore();
    EXPECT_EQ(sent("songs/getSongs").size(), std::size_t(pages));

    // Each other category: its request with the query.
    struct Category {
        int index;
        const char* endpoint;
        Params expected;
    };
    for (const Category& c : {Category{1, "artists/getArtists", {{"type", "top"}, {"name", "Blue"}}},
                              Category{2, "albums/getAlbums", {{"type", "top"}, {"name", "Blue"}}},
                              Category{3, "playlists/getPlaylists", {{"type", "top"}, {"name", "Blue"}}}}) {
        SCOPED_TRACE(c.endpoint);
        s.sortChanged(c.index);
        EXPECT_TRUE(s.isSearching);
        ASSERT_TRUE(test::waitFor([&] { return !s.isSearching; }));
        const auto bodies = sent(c.endpoint);
        ASSERT_FALSE(bodies.empty());
        for (const auto& [k, v] : c.expected) EXPECT_EQ(bodies.back().at(k), v) << k;
        EXPECT_EQ(bodies.back().at("page"), "1");
        EXPECT_EQ(s.categorySelection()[std::size_t(c.index)], true);
        // The songs of the earlier category are gone.
        EXPECT_TRUE(s.songsModel.models.empty());
    }
    // The selected category again: nothing.
    const auto before = server->requests().size();
    s.sortChanged(3);
    EXPECT_FALSE(s.isSearching);
    EXPECT_EQ(server->requests().size(), before);
}

TEST_F(MusicPlaylists, AnEarlierSearchsReplyNeverLandsAmongTheNewResults) {
    MSearchController s(building->id);
    s.setQuery(QStringLiteral("River"));
    s.newSearch();
    s.setQuery(QStringLiteral("Moon"));
    s.newSearch();  // before River's reply
    ASSERT_TRUE(test::waitFor([&] { return sent("songs/getSongs").size() == 2 && !s.isSearching; }));
    settleWindow();
    ASSERT_FALSE(s.songsModel.models.empty());
    for (const Song& song : s.songsModel.models) EXPECT_TRUE(song.enName.contains(QStringLiteral("Moon"))) << song.enName.toStdString();
    EXPECT_EQ(s.songsModel.page, 2);
}

TEST_F(MusicPlaylists, AFailedAlbumRequestStillEndsTheSearchStep) {
    server->setReply("/api/musicManager/albums/getAlbums", 500, R"({"message": "down"})");
    MSearchController s(building->id);
    s.setQuery(QStringLiteral("Album"));
    s.sortChanged(2);
    ASSERT_TRUE(test::waitFor([&] { return !s.isSearching; }));
    EXPECT_TRUE(s.hasSearched);
    EXPECT_TRUE(s.albumsModel.models.empty());
    EXPECT_FALSE(s.albumsModel.isEnded);
    server->clearReplies();
    s.loadMore();
    ASSERT_TRUE(test::waitFor([&] { return !s.isLoadingMore; }));
    EXPECT_FALSE(s.albumsModel.models.empty());
}

TEST_F(MusicPlaylists, TheQueryIsCutAtSeventyCharacters) {
    MSearchController s(building->id);
    s.setQuery(QString(90, QChar(u'ب')));
    EXPECT_EQ(s.query().size(), MSearchController::kQueryLimit);
}

}  // namespace
