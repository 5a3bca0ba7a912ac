// The online library's playlists and search against the account-server
// peer: the edit dialog's bodies and its failures, the search's requests,
// paging and generations, and the peer's playlists.
#include "support/music_page_world.h"

#include "ui/dialogs/dialog_host.h"

#include "peers/account_server.h"
#include "support/account_settings.h"
#include "support/fake_login.h"
#include "support/state_guards.h"
#include "support/wait.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/music/music_controllers.h"
#include "ui/music/music_search.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/music/music_cards.h"
#include "ui/music/music_carousel.h"
#include "ui/music/music_paging.h"
#include "ui/music/playlist_dialogs.h"
#include "ui/music/playlist_edit_dialog.h"
#include "ui/music/playlist_tabs.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/widgets/two_part_switch.h"
#include "support/world.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <map>

using namespace mahal;

namespace {

using Params = std::map<std::string, std::string>;

// Google Test builds a new fixture object for each test, so the peer, its request record and the
// app start afresh. The checks read what the peer recorded and compare it with the state of the
// dialogs and controllers.
class MusicPlaylists : public ::testing::Test, public test::MusicPageWorld {
protected:
    // The order matters. The peer must run before the settings are pointed at it, and settings,
    // user and token are in place before the app is built. A failed ASSERT leaves SetUp at once,
    // and Google Test then skips the test body.
    void SetUp() override {
        ASSERT_TRUE(certDir.isValid());
        server = std::make_unique<test::AccountServer>(certDir.path().toStdString());
        // Set before start(). The search tab's test needs a catalogue large enough for one word to
        // fill more than one page of songs.
        server->musicSongCount = 120;
        ASSERT_TRUE(server->start());
        test::useAccountServer(settings, *server);
        settings.set("music.mediaHost", server->hostSetting().toStdString());
        logInPlayers();
        // The logged-in user gets the id that owns the peer's catalogue. The tests compare the
        // app's owner buttons and isOwn() with the peer's `mine` flag, and the two agree only when
        // both sides mean the same user.
        user().id = server->musicCatalogue().userId;
        takeTokenOf(*server);
        MyApp::Options o;
        o.engine = test::parts();
        // The app gets the address of a fixture member, so login must outlive it. It is declared
        // before app, and TearDown resets app first.
        o.login = &login;
        app = std::make_unique<MyApp>(o);
        app->resize(1024, 700);
        app->show();
        // The tests send mouse and key events and ask what is visible, so the window has to be on
        // the screen before any of them begins.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    }
    // The app goes first, while the peer it talks to and the login it points at still exist. The
    // peer is stopped last.
    void TearDown() override {
        app.reset();
        closeWorld();
        server->stop();
    }

    // Gives the query parameters of the requests to one endpoint, in the order of the peer's
    // record. Each becomes a sorted map, so tests can compare a whole request with == whatever the
    // order of its parameters. The vector is built anew on each call: keep a copy, not a reference
    // into the result.
    std::vector<Params> sent(const std::string& endpoint) const {
        std::vector<Params> out;
        for (const auto& r : server->requestsTo("/api/musicManager/" + endpoint))
            out.emplace_back(r.query.begin(), r.query.end());
        return out;
    }
    // The requests of one kind: those holding key (with value, when given).
    std::vector<Params> sentWith(const std::string& endpoint, const std::string& key, const std::string& value = {}) const {
        std::vector<Params> out;
        // An empty value means "any value", so this cannot pick out the requests that sent the key
        // with an empty text.
        for (const Params& p : sent(endpoint))
            if (p.count(key) && (value.empty() || p.at(key) == value)) out.push_back(p);
        return out;
    }
    // Takes a fresh copy of the peer's catalogue into the fixture's member and returns a pointer
    // into that copy, or null when the peer has no such playlist. The next call, or any other
    // assignment to `catalogue`, replaces the copy, so earlier pointers and references into it
    // must not be used afterwards.
    const test::MusicCatalogue::List* peerList(std::int64_t id) {
        catalogue = server->musicCatalogue();
        for (const auto& l : catalogue.playlists)
            if (l.entry["id"] == id) return &l;
        return nullptr;
    }

    // Wheel turns over the area until its end is in sight.
    static void wheelToEnd(QScrollArea* area) {
        // The maximum is read again on each turn because it can move while the area's content
        // changes. The 200 turns bound the loop if the bar does not advance. This reaches the end
        // as it is now; callers that expect more pages wait and wheel again.
        for (int i = 0; i < 200 && area->verticalScrollBar()->value() < area->verticalScrollBar()->maximum(); ++i) {
            const QPoint at = area->viewport()->rect().center();
            // Qt counts wheel angles in eighths of a degree, so 120 is one usual notch of 15
            // degrees, and the minus sign scrolls down.
            QWheelEvent e(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(area->viewport(), &e);
        }
        settleWindow();
    }
    // Null when i is past the end or the widget is not a MusicCard. A negative i is not checked,
    // and loops that stay below count() use the result directly.
    static MusicCard* cardAt(MusicCardFlow* flow, int i) {
        return i < flow->count() ? qobject_cast<MusicCard*>(flow->showCard(i)) : nullptr;
    }
    // A long press as the mouse's secondary button gives it, at the card's middle.
    static void longPress(QWidget* w) { QTest::mouseClick(w, Qt::RightButton, {}, w->rect().center()); }

    // Opens the dialog through the app and, once the window has settled, reads it back from the
    // top of the stack. The result is null when the top dialog is not a D, so tests assert on it
    // before use.
    template <class D, class... A>
    D* open(A&&... args) {
        openDialog<D>(app.get(), std::forward<A>(args)...);
        settleWindow();
        return dynamic_cast<D*>(app->dialogs().top());
    }

    // Members are destroyed in reverse order, so the directory, which QTemporaryDir deletes with
    // itself, outlasts the server that was given its path.
    QTemporaryDir certDir;
    test::SettingsGuard settings;
    std::unique_ptr<test::AccountServer> server;
    test::FakeLogin login;
    std::unique_ptr<MyApp> app;
    // A copy taken at one moment, not a live view. After the peer's data changes it must be
    // fetched again, directly or through peerList().
    test::MusicCatalogue catalogue;
};

// ---- the edit dialog ----------------------------------------------------------------

TEST_F(MusicPlaylists, ANewPlaylistIsCreatedFromTypedPersianTextAndThePublicSwitch) {
    // A list rather than one flag: comparing it with {true} shows both the value reported and that
    // the callback ran exactly once.
    std::vector<bool> done;
    // No playlist given means a new one; the editing test below passes an existing playlist
    // instead.
    auto* d = open<MusicEditPlaylistDialog>(app->context().account(), std::nullopt, [&](bool saved) { done.push_back(saved); });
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
    // Asked right after the click and before any wait, because the reply that ends the saving
    // state can be handled once waitFor runs.
    EXPECT_TRUE(d->isSaving());
    EXPECT_TRUE(d->spinner()->isVisibleTo(d));
    ASSERT_TRUE(test::waitFor([&] { return !done.empty(); }));
    EXPECT_EQ(done, std::vector<bool>{true});
    const auto bodies = sent("playlists/createPlaylist");
    ASSERT_EQ(bodies.size(), 1u);
    // The whole map is compared, so an extra parameter would fail too. In particular a new
    // playlist sends no "id".
    EXPECT_EQ(bodies[0], (Params{{"name", "سفر Trip"}, {"public", "1"}}));
    catalogue = server->musicCatalogue();
    // The peer adds a new playlist at the end of its list, so back() is the one just made.
    EXPECT_EQ(catalogue.playlists.back().entry["name"], "سفر Trip");
    EXPECT_TRUE(catalogue.playlists.back().mine);
    EXPECT_TRUE(catalogue.playlists.back().isPublic);
    EXPECT_EQ(app->dialogs().top(), nullptr);
}

TEST_F(MusicPlaylists, EditingAPrivatePlaylistStartsOnTheCrossAndSendsANameOfSpacesUnchanged) {
    catalogue = server->musicCatalogue();
    // A reference into the fixture's catalogue, which peerList() replaces at the end of this test.
    // What is needed later is therefore copied into p.
    const auto& mine = catalogue.playlists[1];  // the user's, private
    ASSERT_TRUE(mine.mine);
    ASSERT_FALSE(mine.isPublic);
    // The peer's entry goes through text into the app's own Json and then through fromServer, so
    // the dialog gets a playlist built the way one from a reply is.
    const Playlist p = Playlist::fromServer(Json::parse(mine.entry.dump()), mahal::test::engine().settings());
    std::vector<bool> done;
    auto* d = open<MusicEditPlaylistDialog>(app->context().account(), p, [&](bool saved) { done.push_back(saved); });
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->publicSwitch()->firstChosen());
    EXPECT_EQ(d->nameField()->text(), p.name);
    d->nameField()->selectAll();
    QTest::keyClick(d->nameField(), Qt::Key_Backspace);
    // Three spaces are not an empty name: they are saved as typed, neither trimmed nor treated
    // like the empty field of the next test.
    test::typeText(d->nameField(), QStringLiteral("   "));
    // Return in the name field saves just as the save button does.
    QTest::keyClick(d->nameField(), Qt::Key_Return);
    ASSERT_TRUE(test::waitFor([&] { return !done.empty(); }));
    EXPECT_EQ(done, std::vector<bool>{true});
    // The endpoint is the one used for a new playlist; the "id" in the request is what makes it a
    // change of an existing one.
    EXPECT_EQ(sent("playlists/createPlaylist").back(),
              (Params{{"name", "   "}, {"public", "0"}, {"id", std::to_string(p.id)}}));
    EXPECT_EQ(peerList(p.id)->entry["name"], "   ");
}

// An empty name counts as closing without saving: the callback gets false. That differs from a
// failed save, where the dialog stays and the callback does not run at all.
TEST_F(MusicPlaylists, AnEmptyNameClosesTheEditDialogWithFalseAndSendsNothing) {
    std::vector<bool> done;
    auto* d = open<MusicEditPlaylistDialog>(app->context().account(), std::nullopt, [&](bool saved) { done.push_back(saved); });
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
    // `fail` prepares the peer's answer before the dialog is used, and `says` is the whole text
    // the dialog must then show.
    struct Case {
        const char* name;
        std::function<void(test::AccountServer&)> fail;
        QString says;
    };
    // The refusal comes with status 200, so success is judged by the record in the reply and not
    // by the status; its "msg" becomes the end of the shown text. A reply cut short has no message
    // of its own and gets the general one.
    const std::vector<Case> cases = {
        {"refused", [](test::AccountServer& s) { s.setReply("/api/musicManager/playlists/createPlaylist", 200,
                                                           R"({"msg": "limit reached"})"); },
         QStringLiteral("The playlist was not saved: limit reached")},
        {"broken", [](test::AccountServer& s) { s.setTruncated("/api/musicManager/playlists/createPlaylist"); },
         QStringLiteral("The playlist was not saved: The server did not answer")},
    };
    // The expected texts are English, so the language has to be set before the dialogs produce
    // their messages.
    AppLocalizations::setCurrent(Language::En);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.fail(*server);
        std::vector<bool> done;
        auto* d = open<MusicEditPlaylistDialog>(app->context().account(), std::nullopt, [&](bool saved) { done.push_back(saved); });
        ASSERT_NE(d, nullptr);
        test::typeText(d->nameField(), QStringLiteral("Road"));
        QTest::mouseClick(d->saveButton(), Qt::LeftButton);
        // The end of saving is awaited, not the callback, since in these cases the callback must
        // not come.
        ASSERT_TRUE(test::waitFor([&] { return !d->isSaving(); }));
        settleWindow();
        // Not even false may be reported, as the user can still try again in the same dialog.
        EXPECT_TRUE(done.empty());
        EXPECT_EQ(app->dialogs().top(), d);
        EXPECT_EQ(d->nameField()->text(), QStringLiteral("Road"));
        EXPECT_TRUE(d->message()->isVisibleTo(d));
        EXPECT_EQ(d->message()->text(), c.says);
        EXPECT_TRUE(d->saveButton()->isVisibleTo(d));
        // The dialog stays open by design, so it is closed here. Its callback refers to this
        // round's `done`, which ends with the loop body, and the next case must find its own
        // dialog on top. The prepared reply is cleared for the same reason.
        app->dialogs().closeAll();
        server->clearReplies();
    }
    // Back to Persian, the language in which other tests compare texts, such as the song menu's.
    AppLocalizations::setCurrent(Language::Fa);
}

// ---- the search -----------------------------------------------------------------------

TEST_F(MusicPlaylists, TheSearchAsksEachCategoryWithTheQueryAndPagesToTheEnd) {
    // The controller is driven without opening the music page, so the song requests counted below
    // are its own.
    MSearchController s(app->context().account(), building->id);
    // An empty query asks nothing and still ends the step.
    s.newSearch();
    EXPECT_FALSE(s.isSearching);
    EXPECT_TRUE(s.hasSearched);
    EXPECT_TRUE(sent("songs/getSongs").empty());

    // Setting the query sends nothing by itself: after this and newSearch() exactly one request is
    // on record.
    s.setQuery(QStringLiteral("Blue"));
    s.newSearch();
    EXPECT_TRUE(s.isSearching);
    EXPECT_FALSE(s.hasSearched);
    ASSERT_TRUE(test::waitFor([&] { return !s.isSearching; }));
    auto songs = sent("songs/getSongs");
    ASSERT_EQ(songs.size(), 1u);
    // Songs are asked in the order "newest", while the other three categories below are asked in
    // the order "top".
    EXPECT_EQ(songs[0]["name"], "Blue");
    EXPECT_EQ(songs[0]["type"], "newest");
    EXPECT_EQ(songs[0]["page"], "1");
    ASSERT_GT(s.songsModel.models.size(), 0u);
    for (const Song& song : s.songsModel.models) EXPECT_TRUE(song.enName.contains(QStringLiteral("Blue")));
    // Paging, one page at a time, until an empty page ends the list.
    int pages = 1;
    // `pages` counts requests, including the one whose empty answer ends the list: with two pages
    // of hits it ends at 3. The limit of 20 keeps a list that does not end from looping for good.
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
    // On an ended list loadMore() is without effect, so the number of requests stays the same.
    s.loadMore();
    EXPECT_EQ(sent("songs/getSongs").size(), std::size_t(pages));

    // Each other category: its request with the query.
    struct Category {
        // The position in the category row, as sortChanged() and categorySelection() take it.
        // Songs are 0, the category the controller starts with, and so are not in this list.
        int index;
        const char* endpoint;
        Params expected;
    };
    for (const Category& c : {Category{1, "artists/getArtists", {{"type", "top"}, {"name", "Blue"}}},
                              Category{2, "albums/getAlbums", {{"type", "top"}, {"name", "Blue"}}},
                              Category{3, "playlists/getPlaylists", {{"type", "top"}, {"name", "Blue"}}}}) {
        SCOPED_TRACE(c.endpoint);
        // A category change starts its own search with the query already set; newSearch() is not
        // called here.
        s.sortChanged(c.index);
        EXPECT_TRUE(s.isSearching);
        ASSERT_TRUE(test::waitFor([&] { return !s.isSearching; }));
        const auto bodies = sent(c.endpoint);
        ASSERT_FALSE(bodies.empty());
        // Only the named parameters are checked, so a request may carry others. A missing one
        // makes at() throw, which fails the test.
        for (const auto& [k, v] : c.expected) EXPECT_EQ(bodies.back().at(k), v) << k;
        EXPECT_EQ(bodies.back().at("page"), "1");
        EXPECT_EQ(s.categorySelection()[std::size_t(c.index)], true);
        // The songs of the earlier category are gone.
        EXPECT_TRUE(s.songsModel.models.empty());
    }
    // The selected category again: nothing.
    const auto before = server->requests().size();
    // 3 is the category the loop above ended on, so it is still the selected one.
    s.sortChanged(3);
    EXPECT_FALSE(s.isSearching);
    // Counts the requests to all endpoints, so a repeated search of any kind would show.
    EXPECT_EQ(server->requests().size(), before);
}

TEST_F(MusicPlaylists, AnEarlierSearchsReplyNeverLandsAmongTheNewResults) {
    MSearchController s(app->context().account(), building->id);
    s.setQuery(QStringLiteral("River"));
    s.newSearch();
    s.setQuery(QStringLiteral("Moon"));
    s.newSearch();  // before River's reply
    // Both requests must have reached the peer before the results mean anything. The settling
    // afterwards gives a late reply to River the chance to arrive and do harm.
    ASSERT_TRUE(test::waitFor([&] { return sent("songs/getSongs").size() == 2 && !s.isSearching; }));
    settleWindow();
    ASSERT_FALSE(s.songsModel.models.empty());
    for (const Song& song : s.songsModel.models) EXPECT_TRUE(song.enName.contains(QStringLiteral("Moon"))) << song.enName.toStdString();
    // The page to ask for next. Moon's first page moves it from 1 to 2; had River's reply been
    // counted as well, it would be 3.
    EXPECT_EQ(s.songsModel.page, 2);
}

// Failure and end of list are different states. The failed request ends the step but leaves the
// list open, so a later loadMore() can still bring the albums.
TEST_F(MusicPlaylists, AFailedAlbumRequestStillEndsTheSearchStep) {
    server->setReply("/api/musicManager/albums/getAlbums", 500, R"({"message": "down"})");
    MSearchController s(app->context().account(), building->id);
    s.setQuery(QStringLiteral("Album"));
    s.sortChanged(2);
    ASSERT_TRUE(test::waitFor([&] { return !s.isSearching; }));
    EXPECT_TRUE(s.hasSearched);
    EXPECT_TRUE(s.albumsModel.models.empty());
    // Only an answer with no records ends a list. Were it marked as ended here, the loadMore()
    // below would send nothing.
    EXPECT_FALSE(s.albumsModel.isEnded);
    server->clearReplies();
    s.loadMore();
    ASSERT_TRUE(test::waitFor([&] { return !s.isLoadingMore; }));
    EXPECT_FALSE(s.albumsModel.models.empty());
}

// With records chosen (no card mode chooses any today) a category change
// waits for the confirmation; without, it is made at once.
TEST_F(MusicPlaylists, ACategoryChangeWithChosenRecordsWaitsForItsConfirmation) {
    MSearchController s(app->context().account(), building->id);
    auto chosen = std::make_shared<Song>(QStringLiteral("x"));
    chosen->id = 5;
    s.selectListChanged(chosen, true);
    s.selectListChanged(chosen, true);  // once only
    ASSERT_EQ(s.selectedList.size(), 1u);
    std::function<void()> pending;
    // The second argument receives the change as a function and decides when it runs. Keeping it
    // in `pending` stands for a confirmation that has not been answered yet.
    s.sortChanged(2, [&](std::function<void()> change) { pending = std::move(change); });
    // Asserted before the call, because calling an empty std::function throws.
    ASSERT_TRUE(pending);
    EXPECT_EQ(s.category(), SearchCategory::songs);
    pending();
    EXPECT_EQ(s.category(), SearchCategory::albums);
    // Making the change drops the chosen records, which is why the next change needs no
    // confirmation.
    EXPECT_TRUE(s.selectedList.empty());
    // Emptied by hand: a std::function still holds its target after being called, and the check
    // below would then see the old change.
    pending = {};
    s.sortChanged(1, [&](std::function<void()> change) { pending = std::move(change); });
    EXPECT_FALSE(pending);
    EXPECT_EQ(s.category(), SearchCategory::artists);
}

TEST_F(MusicPlaylists, TheQueryIsCutAtSeventyCharacters) {
    MSearchController s(app->context().account(), building->id);
    // 90 letters of one UTF-16 unit each, so size() counts letters here and the surplus must be
    // gone from the stored query.
    s.setQuery(QString(90, QChar(u'ب')));
    EXPECT_EQ(s.query().size(), MSearchController::kQueryLimit);
}

// ---- the playlists tab --------------------------------------------------------------------

TEST_F(MusicPlaylists, ThePlaylistsTabListsBothOrdersWithTheFavouritesFirstAndOwnerButtonsOnlyOnOwnPlaylists) {
    MusicPlayerPage* page = openPage(*app);
    ASSERT_NE(page, nullptr);
    // In these tests button 3 of the page opens the playlists tab and button 4 the search tab.
    QTest::mouseClick(page->tabButtons()[3], Qt::LeftButton);
    settleWindow();
    auto* tab = page->findChild<ServerPlaylistsTab*>();
    ASSERT_NE(tab, nullptr);
    // The first page and the specials are on their way: "Add" waits.
    EXPECT_TRUE(tab->isBusy());
    EXPECT_FALSE(tab->addButton()->isEnabled());
    // All three are needed: the requests are done, the placeholders are gone and there are cards,
    // so that what is read below are real playlists.
    ASSERT_TRUE(test::waitFor([&] { return !tab->isBusy() && !tab->list()->showsPlaceholders() && !tab->list()->cards().isEmpty(); }));
    // (The home tab asked its own, of the order "exclusive".)
    // The two go side by side; either may arrive first.
    auto lists = sentWith("playlists/getPlaylists", "type", "top");
    ASSERT_EQ(lists.size(), 2u);
    // "0" sorts before "1", so lists[0] becomes the ordinary page and lists[1] the specials,
    // whichever was sent first.
    std::sort(lists.begin(), lists.end(), [](const Params& a, const Params& b) { return a.at("only_specials") < b.at("only_specials"); });
    // The favourites are requested with the ordinary first page alone; the specials beside it ask
    // without them, so they are not asked for twice.
    EXPECT_EQ(lists[0], (Params{{"type", "top"}, {"only_specials", "0"}, {"with_favorites", "1"}, {"page", "1"},
                                {"limitation", "24"}}));
    EXPECT_EQ(lists[1], (Params{{"type", "top"}, {"only_specials", "1"}, {"with_favorites", "0"}, {"page", "1"},
                                {"limitation", "24"}}));
    EXPECT_TRUE(tab->addButton()->isEnabled());
    EXPECT_GT(tab->carousel()->pages().size(), 1);
    // The favourites first, without owner buttons; the user's own playlists
    // with them, the others' without.
    MusicCard* first = cardAt(tab->list(), 0);
    ASSERT_NE(first, nullptr);
    // The favourites have no record of their own among the peer's playlists and are known by the
    // id 0, which the loop over "My Lists" uses to skip them.
    EXPECT_EQ(first->id(), 0);
    EXPECT_EQ(ServerPlaylistsTab::editButton(first), nullptr);
    catalogue = server->musicCatalogue();
    int own = 0, others = 0;
    // Starts at 1 to pass over the favourites, which could not be looked up on the peer.
    for (int i = 1; i < tab->list()->count(); ++i) {
        MusicCard* c = cardAt(tab->list(), i);
        // The pointer holds until the next peerList() call, which is long enough for this round.
        const auto* l = peerList(c->id());
        ASSERT_NE(l, nullptr);
        const bool buttons = ServerPlaylistsTab::editButton(c) && ServerPlaylistsTab::deleteButton(c);
        EXPECT_EQ(buttons, l->mine) << c->id();
        (l->mine ? own : others)++;
    }
    // Without at least one playlist of either kind, the comparison in the loop would have proved
    // nothing about that kind.
    EXPECT_GT(own, 0);
    EXPECT_GT(others, 0);

    // "My Lists": the user's and the followed ones, the others' still
    // without buttons; paging by the wheel asks the next page in "mine"
    // without the favourites.
    QTest::mouseClick(tab->toggleButton(1), Qt::LeftButton);
    EXPECT_EQ(tab->selectedToggle(), 1);
    // The cards shown until then are the first order's: the new order's
    // first page is asked for first. (A page of the first order asked just
    // before the click may reach the server after it.)
    auto mineAsked = [&] { return sentWith("playlists/getPlaylists", "type", "mine"); };
    ASSERT_TRUE(test::waitFor([&] { return !mineAsked().empty(); }));
    ASSERT_TRUE(test::waitFor([&] { return !tab->isBusy() && !tab->list()->showsPlaceholders() && !tab->list()->cards().isEmpty(); }));
    settleWindow();
    // The first request in this order, not the last: further pages may already have been asked for
    // by now.
    auto mine = mineAsked().front();
    EXPECT_EQ(mine["page"], "1");
    EXPECT_EQ(mine["with_favorites"], "1");
    // Set by a playlist in "My Lists" that is not the user's own, which shows that followed ones
    // are listed as well.
    bool followedShown = false;
    for (int i = 0; i < tab->list()->count(); ++i) {
        MusicCard* c = cardAt(tab->list(), i);
        if (c->id() == 0) continue;
        const auto* l = peerList(c->id());
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(ServerPlaylistsTab::editButton(c) != nullptr, l->mine);
        followedShown = followedShown || !l->mine;
    }
    EXPECT_TRUE(followedShown);
    wheelToEnd(tab->scroll());
    ASSERT_TRUE(test::waitFor([&] { return tab->playlists().isEnded; }));
    // Read after the list has ended, so the last request is a later page. Favourites come with
    // page 1 and must not be asked for again.
    auto later = sent("playlists/getPlaylists");
    EXPECT_EQ(later.back()["type"], "mine");
    EXPECT_EQ(later.back()["with_favorites"], "0");
    EXPECT_NE(later.back()["page"], "1");
}

TEST_F(MusicPlaylists, ADeletionAsksFirstAndAnEditReloadsTheListInTheSelectedOrder) {
    MusicPlayerPage* page = openPage(*app);
    QTest::mouseClick(page->tabButtons()[3], Qt::LeftButton);
    auto* tab = page->findChild<ServerPlaylistsTab*>();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(test::waitFor([&] { return !tab->isBusy() && !tab->list()->showsPlaceholders() && !tab->list()->cards().isEmpty(); }));
    QTest::mouseClick(tab->toggleButton(1), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([&] { return !tab->isBusy() && !tab->list()->showsPlaceholders() && !tab->list()->cards().isEmpty(); }));
    settleWindow();
    MusicCard* own = nullptr;
    // Takes the first card with a delete button, so the test does not depend on where the user's
    // own playlists stand.
    for (int i = 0; i < tab->list()->count() && !own; ++i)
        if (ServerPlaylistsTab::deleteButton(cardAt(tab->list(), i))) own = cardAt(tab->list(), i);
    ASSERT_NE(own, nullptr);
    // Kept apart from the card, since the reload after the deletion rebuilds the list and the card
    // may be gone.
    const std::int64_t id = own->id();

    // Cancelled: nothing is sent.
    QTest::mouseClick(ServerPlaylistsTab::deleteButton(own), Qt::LeftButton);
    settleWindow();
    auto* ask = dynamic_cast<ConfirmationDialog*>(app->dialogs().top());
    ASSERT_NE(ask, nullptr);
    // Dismissing the question counts as a no. The list is not reloaded, so the same card can be
    // used again below.
    app->dialogs().top()->dismiss();
    settleWindow();
    EXPECT_TRUE(sent("playlists/deletePlaylist").empty());

    // Confirmed: "id", then the list again from page 1 in "mine".
    const auto asked = sent("playlists/getPlaylists").size();
    QTest::mouseClick(ServerPlaylistsTab::deleteButton(own), Qt::LeftButton);
    settleWindow();
    ask = dynamic_cast<ConfirmationDialog*>(app->dialogs().top());
    ASSERT_NE(ask, nullptr);
    QPushButton* ok = ask->findChild<QPushButton*>(QStringLiteral("confirmButton"));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([&] { return !sent("playlists/deletePlaylist").empty(); }));
    EXPECT_EQ(sent("playlists/deletePlaylist").back(), (Params{{"id", std::to_string(id)}}));
    ASSERT_TRUE(test::waitFor([&] { return sent("playlists/getPlaylists").size() > asked && !tab->isBusy(); }));
    // The record only grows, so the count taken before the deletion is the index of the first
    // request after it: with 5 on record, [5] is the sixth. The wait above makes sure that it
    // exists.
    EXPECT_EQ(sent("playlists/getPlaylists")[asked]["type"], "mine");
    EXPECT_EQ(sent("playlists/getPlaylists")[asked]["page"], "1");
    EXPECT_EQ(tab->selectedToggle(), 1);
    EXPECT_EQ(peerList(id), nullptr);
    ASSERT_TRUE(test::waitFor([&] { return !tab->list()->cards().isEmpty(); }));
    for (int i = 0; i < tab->list()->count(); ++i) EXPECT_NE(cardAt(tab->list(), i)->id(), id);

    // An edit dialog closed without saving reloads nothing.
    const auto before = sent("playlists/getPlaylists").size();
    QTest::mouseClick(tab->addButton(), Qt::LeftButton);
    settleWindow();
    auto* edit = dynamic_cast<MusicEditPlaylistDialog*>(app->dialogs().top());
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit->closeButton(), Qt::LeftButton);
    settleWindow();
    // `before` was taken with the list at rest, so any reload would raise the count. It also
    // serves as the index of the reload after the saved dialog.
    EXPECT_EQ(sent("playlists/getPlaylists").size(), before);
    // A saved one reloads "mine" from page 1, and shows the new playlist.
    QTest::mouseClick(tab->addButton(), Qt::LeftButton);
    settleWindow();
    edit = dynamic_cast<MusicEditPlaylistDialog*>(app->dialogs().top());
    ASSERT_NE(edit, nullptr);
    test::typeText(edit->nameField(), QStringLiteral("شب Night"));
    QTest::mouseClick(edit->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([&] { return sent("playlists/getPlaylists").size() > before && !tab->isBusy(); }));
    EXPECT_EQ(sent("playlists/getPlaylists")[before]["type"], "mine");
    EXPECT_EQ(sent("playlists/getPlaylists")[before]["page"], "1");
    wheelToEnd(tab->scroll());
    // The new playlist may stand on a later page. Each look that does not find it wheels to the
    // end again, which brings the next page until the title turns up.
    ASSERT_TRUE(test::waitFor([&] {
        for (QWidget* c : tab->list()->cards())
            if (qobject_cast<MusicCard*>(c)->title() == QStringLiteral("شب Night")) return true;
        wheelToEnd(tab->scroll());
        return false;
    }));
}

// ---- the playlist dialog ------------------------------------------------------------------

TEST_F(MusicPlaylists, AnothersPlaylistFollowsByTheServersWordAndALongPressOpensTheSongsPlaylists) {
    // `theirs` points into this copy, so the catalogue must not be fetched again before p has been
    // made from it.
    catalogue = server->musicCatalogue();
    const test::MusicCatalogue::List* theirs = nullptr;
    // A playlist that is public, not the user's and not yet followed, so that the follow mark is
    // known to start off.
    for (const auto& l : catalogue.playlists)
        if (!l.mine && l.isPublic && !catalogue.followedPlaylists.count(l.entry["id"].get<std::int64_t>())) {
            theirs = &l;
            break;
        }
    ASSERT_NE(theirs, nullptr);
    const Playlist p = Playlist::fromServer(Json::parse(theirs->entry.dump()), mahal::test::engine().settings());
    auto* d = open<MusicPlaylistDialog>(app->context(), *building, p);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(test::waitFor([&] { return d->isLoaded(); }));
    EXPECT_EQ(sent("songs/getSongs").front().at("playlist_id"), std::to_string(p.id));
    // at() would throw on a missing parameter. With count() asked first, a missing one gives an
    // empty text and fails as a plain comparison.
    EXPECT_EQ(sent("songs/getSongs").front().count("only_favorites") ? sent("songs/getSongs").front().at("only_favorites") : "", "0");
    ASSERT_NE(d->followButton(), nullptr);
    EXPECT_FALSE(d->followButton()->isFollowing());
    QTest::mouseClick(d->followButton(), Qt::LeftButton);
    EXPECT_TRUE(d->isFollowLoading());
    ASSERT_TRUE(test::waitFor([&] { return !d->isFollowLoading(); }));
    // The request names the playlist and not the wanted state, so whether it is now followed can
    // be known from the answer alone.
    EXPECT_EQ(sent("playlists/followChanged").back(), (Params{{"id", std::to_string(p.id)}}));
    EXPECT_TRUE(d->followButton()->isFollowing());
    EXPECT_EQ(server->musicCatalogue().followedPlaylists.count(p.id), 1u);
    // A refused follow leaves the mark.
    server->setReply("/api/musicManager/playlists/followChanged", 200, R"({"msg": "no", "following": false})");
    // The prepared answer holds a "msg" as well as "following": false. The mark stays on, so the
    // false beside a message is not taken over.
    QTest::mouseClick(d->followButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([&] { return !d->isFollowLoading(); }));
    EXPECT_TRUE(d->followButton()->isFollowing());
    server->clearReplies();

    // Not the user's: a long press opens the song's playlists dialog.
    ASSERT_FALSE(d->songCards()->cards().isEmpty());
    longPress(d->songCards()->cards()[0]);
    settleWindow();
    auto* sp = dynamic_cast<MusicSongPlaylistsDialog*>(app->dialogs().top());
    ASSERT_NE(sp, nullptr);
    // The menu with the removal belongs to one's own playlists, and must not appear along with
    // this dialog.
    EXPECT_EQ(d->songMenu(), nullptr);
}

TEST_F(MusicPlaylists, InOnesOwnPlaylistTheMenuAtThePressRemovesTheSongAndTheListReloadsWhateverTheAnswer) {
    catalogue = server->musicCatalogue();
    const auto& mine = catalogue.playlists[0];
    ASSERT_TRUE(mine.mine);
    const Playlist p = Playlist::fromServer(Json::parse(mine.entry.dump()), mahal::test::engine().settings());
    auto* d = open<MusicPlaylistDialog>(app->context(), *building, p);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(test::waitFor([&] { return d->isLoaded(); }));
    settleWindow();
    // Ownership decides what a press on a song does: here the menu, in another's playlist the
    // song's playlists dialog.
    ASSERT_TRUE(d->isOwn());
    MusicCard* card = cardAt(d->songCards(), 1);
    ASSERT_NE(card, nullptr);
    const std::int64_t songId = card->id();
    // Off the middle on purpose: a menu placed at the card's centre instead of the press would be
    // 7 pixels out and fail the check of x.
    const QPoint at = card->rect().center() + QPoint(7, 3);
    QTest::mouseClick(card, Qt::RightButton, {}, at);
    settleWindow();
    QMenu* menu = d->songMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(dynamic_cast<MusicSongPlaylistsDialog*>(app->dialogs().top()), nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("حذف"));
    // At the press (the screen may push it up to fit).
    EXPECT_EQ(menu->pos().x(), card->mapToGlobal(at).x());
    const auto songsAsked = sent("songs/getSongs").size();
    // Clicked where the menu draws its entry, so the choice runs through the menu's own mouse
    // handling.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[0]).center());
    EXPECT_TRUE(d->isRemoving());
    // The removing state has to last until the reloaded songs are in, because the request and the
    // cards are read right after this without another wait.
    ASSERT_TRUE(test::waitFor([&] { return !d->isRemoving(); }));
    EXPECT_EQ(sent("playlists/removeFromPlaylist").back(),
              (Params{{"playlist_id", std::to_string(p.id)}, {"song_id", std::to_string(songId)}}));
    EXPECT_EQ(sent("songs/getSongs")[songsAsked].at("page"), "1");
    for (int i = 0; i < d->songCards()->count(); ++i) EXPECT_NE(cardAt(d->songCards(), i)->id(), songId);
    // Guards the loop above, which would also pass on an empty list.
    EXPECT_FALSE(d->songCards()->cards().isEmpty());

    // A refused removal: the list comes again all the same.
    server->setReply("/api/musicManager/playlists/removeFromPlaylist", 200, R"({"msg": "refused"})");
    const int shown = d->songCards()->count();
    // The card is looked up anew, as the reload has replaced the cards of before.
    longPress(cardAt(d->songCards(), 0));
    settleWindow();
    ASSERT_NE(d->songMenu(), nullptr);
    QTest::mouseClick(d->songMenu(), Qt::LeftButton, {}, d->songMenu()->actionGeometry(d->songMenu()->actions()[0]).center());
    ASSERT_TRUE(test::waitFor([&] { return !d->isRemoving(); }));
    settleWindow();
    // The peer refused and kept the song, so the list shows as many songs as before.
    EXPECT_EQ(d->songCards()->count(), shown);
    EXPECT_TRUE(d->scroll()->isVisible());
}

TEST_F(MusicPlaylists, TheFavouritesAskOnlyFavouritesAndHaveNoFollowButton) {
    auto* d = open<MusicPlaylistDialog>(app->context(), *building, Playlist::favourites(mahal::test::engine().settings()));
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(test::waitFor([&] { return d->isLoaded(); }));
    // A copy, since sent() returns a temporary whose first element is gone after this line.
    const auto q = sent("songs/getSongs").front();
    EXPECT_EQ(q.at("only_favorites"), "1");
    // The favourites are asked for by their flag alone; their id 0 must not be sent as a
    // playlist's.
    EXPECT_EQ(q.count("playlist_id"), 0u);
    EXPECT_EQ(d->followButton(), nullptr);
    EXPECT_FALSE(d->songCards()->cards().isEmpty());
}

// ---- the song's playlists -----------------------------------------------------------------

TEST_F(MusicPlaylists, TheSongsPlaylistsAreAskedByItsUuidChangedByItsIdAndShowTheServersMarks) {
    catalogue = server->musicCatalogue();
    const auto& mine = catalogue.playlists[0];
    ASSERT_TRUE(mine.mine);
    ASSERT_FALSE(mine.songs.empty());
    // The songs are numbered from 1 while the catalogue's list starts at 0, hence the -1 below:
    // song 1 is songs[0].
    const std::int64_t index = mine.songs.front();
    Json entry = Json::parse(catalogue.songs[std::size_t(index - 1)].dump());
    // Changes the parsed copy alone; the peer's own song stays as it is.
    entry["is_liked_by_user"] = 0;
    const Song song = Song::fromServer(entry, SongListType::song, 0, mahal::test::engine().settings());
    auto* d = open<MusicSongPlaylistsDialog>(app->context(), song);
    ASSERT_NE(d, nullptr);
    AppLocalizations::setCurrent(Language::Fa);
    ASSERT_TRUE(test::waitFor([&] { return d->isLoaded(); }));
    // The song goes by its uuid here, while the removal below sends its numeric id, though both
    // parameters are called "song_id". The comparison is of the whole request, so it also shows
    // that no "page" is sent.
    EXPECT_EQ(sent("playlists/getPlaylists").back(),
              (Params{{"type", "mine"}, {"only_specials", "0"}, {"with_favorites", "0"},
                      {"song_id", song.uuid.toStdString()}, {"limitation", "24"}}));
    // Stays -1 when the playlist is not listed, which the assertion below catches before the index
    // is used.
    int at = -1;
    for (int i = 0; i < int(d->playlists().size()); ++i)
        if (d->playlists()[std::size_t(i)].id == mine.entry["id"].get<std::int64_t>()) at = i;
    ASSERT_GE(at, 0);
    ASSERT_TRUE(d->playlists()[std::size_t(at)].inPlaylist);
    // The object name tells which of the two actions the row's button now has, and it must follow
    // the mark in the server's answer.
    EXPECT_EQ(d->tailButton(at)->objectName(), QStringLiteral("songPlaylistRemove"));
    QTest::mouseClick(d->tailButton(at), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([&] { return !sent("playlists/removeFromPlaylist").empty(); }));
    EXPECT_EQ(sent("playlists/removeFromPlaylist").back(),
              (Params{{"playlist_id", mine.entry["id"].dump()}, {"song_id", std::to_string(song.id)}}));
    // isLoaded() may still be true from the first load, so the second request is awaited too. The
    // index is used again after the reload, which relies on the peer keeping its order.
    ASSERT_TRUE(test::waitFor([&] { return d->isLoaded() && sent("playlists/getPlaylists").size() == 2; }));
    EXPECT_FALSE(d->playlists()[std::size_t(at)].inPlaylist);
    EXPECT_EQ(d->tailButton(at)->objectName(), QStringLiteral("songPlaylistAdd"));
    // And back in.
    QTest::mouseClick(d->tailButton(at), Qt::LeftButton);
    // The third request: the first load, the reload after the removal and the one after the
    // adding.
    ASSERT_TRUE(test::waitFor([&] { return d->isLoaded() && sent("playlists/getPlaylists").size() == 3; }));
    EXPECT_EQ(sent("playlists/addToPlaylist").size(), 1u);
    EXPECT_TRUE(d->playlists()[std::size_t(at)].inPlaylist);
}

// ---- the search tab -----------------------------------------------------------------------

TEST_F(MusicPlaylists, TheSearchTabSearchesTypedTextPagesByTheWheelAndSwitchesCategories) {
    MusicPlayerPage* page = openPage(*app);
    QTest::mouseClick(page->tabButtons()[4], Qt::LeftButton);
    settleWindow();
    auto* tab = page->findChild<MusicSearchTab*>();
    ASSERT_NE(tab, nullptr);
    // The category row stays hidden until a search has ended, and is hidden again while another
    // runs.
    EXPECT_FALSE(tab->categoryRow()->isVisibleTo(tab));
    tab->queryField()->setFocus();
    test::typeText(tab->queryField(), QStringLiteral("Rain"));
    QTest::keyClick(tab->queryField(), Qt::Key_Return);
    EXPECT_TRUE(tab->controller()->isSearching);
    EXPECT_FALSE(tab->categoryRow()->isVisibleTo(tab));
    EXPECT_TRUE(tab->searchingSpinner()->isVisibleTo(tab));
    ASSERT_TRUE(test::waitFor([&] { return !tab->controller()->isSearching; }));
    settleWindow();
    EXPECT_TRUE(tab->categoryRow()->isVisibleTo(tab));
    // Filtered by "name", so that song requests of the page's other tabs, sent without a query, do
    // not count.
    EXPECT_EQ(sentWith("songs/getSongs", "name").front().at("name"), "Rain");
    ASSERT_FALSE(tab->getCurrentWidgetList().isEmpty());
    EXPECT_NE(qobject_cast<MusicFirstCardWidget*>(tab->getCurrentWidgetList()[0]), nullptr);
    // Further pages by the wheel, one at a time, to the end.
    wheelToEnd(tab->scroll());
    // Each page that arrives moves the end further down, so the wheel is turned again at every
    // look until the empty page ends the list.
    ASSERT_TRUE(test::waitFor([&] {
        wheelToEnd(tab->scroll());
        return tab->controller()->songsModel.isEnded;
    }));
    const auto pages = sentWith("songs/getSongs", "name", "Rain");
    EXPECT_GT(pages.size(), 1u);
    // Pages 1, 2, 3 and so on without a gap or a repeat, although the wheel went on turning while
    // pages were loading.
    for (std::size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i].at("page"), std::to_string(i + 1));
    // One card for each song loaded, so none is lost or shown twice when pages are added.
    EXPECT_EQ(std::size_t(tab->results()->count()), tab->controller()->songsModel.models.size());

    // The artists: third cards, from page 1, the field kept.
    QTest::mouseClick(tab->categoryButton(1), Qt::LeftButton);
    EXPECT_FALSE(tab->categoryRow()->isVisibleTo(tab));
    ASSERT_TRUE(test::waitFor([&] { return !tab->controller()->isSearching; }));
    settleWindow();
    EXPECT_EQ(sentWith("artists/getArtists", "name").front().at("name"), "Rain");
    EXPECT_EQ(tab->queryField()->text(), QStringLiteral("Rain"));
    EXPECT_FALSE(tab->controller()->artistsModel.models.empty());
    ASSERT_FALSE(tab->getCurrentWidgetList().isEmpty());
    for (QWidget* c : tab->getCurrentWidgetList()) EXPECT_NE(qobject_cast<MusicThirdCardWidget*>(c), nullptr);

    // A Persian query with nothing to find.
    tab->queryField()->selectAll();
    QTest::keyClick(tab->queryField(), Qt::Key_Backspace);
    test::typeText(tab->queryField(), QStringLiteral("ناپیدا"));
    // The button this time; the first search was started with Return.
    QTest::mouseClick(tab->searchButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([&] { return !tab->controller()->isSearching; }));
    settleWindow();
    // The new query goes to the artists, as the chosen category outlasts a change of the text.
    EXPECT_EQ(sentWith("artists/getArtists", "name").back().at("name"), "ناپیدا");
    EXPECT_TRUE(tab->getCurrentWidgetList().isEmpty());
    EXPECT_TRUE(tab->nothingFound()->isVisibleTo(tab));
    // The field takes no more than 70 characters.
    test::typeText(tab->queryField(), QString(80, QChar(u'x')));
    // At least 80 characters were offered, so the field itself must have stopped taking them at
    // the limit.
    EXPECT_EQ(tab->queryField()->text().size(), MSearchController::kQueryLimit);
}

TEST_F(MusicPlaylists, APageSearchFillsTheFieldSwitchesToTheTabAndSearches) {
    MusicPlayerPage* page = openPage(*app);
    // Called as other parts of the page would, without touching the tab: the text, the tab change
    // and the request must all follow from this one call.
    page->controller()->search(QStringLiteral("Stone"));
    settleWindow();
    EXPECT_EQ(page->controller()->tab(), MusicPlayerPageController::kSearchTab);
    auto* tab = page->findChild<MusicSearchTab*>();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->queryField()->text(), QStringLiteral("Stone"));
    // Not searching is also true before a search begins, so hasSearched is needed to know that one
    // has ended.
    ASSERT_TRUE(test::waitFor([&] { return !tab->controller()->isSearching && tab->controller()->hasSearched; }));
    EXPECT_EQ(sentWith("songs/getSongs", "name").front().at("name"), "Stone");
    settleWindow();
    EXPECT_FALSE(tab->getCurrentWidgetList().isEmpty());
}

}  // namespace
