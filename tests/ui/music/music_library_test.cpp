// The online library's tabs and dialogs against the account-server peer's
// music library, with real mouse and key events: the home tab's four
// requests (once per page controller), its counts and placeholders, "See
// all", and its taps playing their own lists; the songs and artists tabs'
// orders, paging at the very end (wheel and End), one request at a time, a
// page of an old order never shown, the end of the list, and a short list
// loading on in a large window; the album and artist dialogs' requests,
// paging, Follow from the server's word, an album over its artist, the play
// bar from the first report naming a song, and a press with no player.
#include "support/music_page_world.h"

#include "peers/account_server.h"
#include "protocol/commands/audio/audio_play.h"
#include "support/fake_login.h"
#include "support/state_guards.h"
#include "support/wait.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/music/library_dialogs.h"
#include "ui/music/library_screens.h"
#include "ui/music/music_cards.h"
#include "ui/music/music_carousel.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/music/music_controllers.h"
#include "ui/music/music_paging.h"
#include "ui/music/music_play_bar.h"
#include "ui/widgets/fade_label.h"
#include "ui/music/server_tabs.h"
#include "ui/shell/snackbar_host.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWheelEvent>

using namespace mahal;

namespace {

using Params = std::map<std::string, std::string>;

// Runs the library's tabs and dialogs in an application window, with records served by a local
// account server and player commands caught by a recording sender. The MusicLibrary tests call
// serve() to point the settings at the server, then open() for the window, then act on the
// widgets. They compare what shows with two logs: the server's requests, read through calls() and
// paramsOf(), and the sent plays, read through plays(). Answers arrive asynchronously, so a test
// waits with waitFor or restingCards before it counts cards or requests.
Params paramsOf(const test::RecordedRequest& r) {
    Params out;
    // A sorted map makes two requests equal whatever the order of their parameters; a name sent
    // twice keeps its last value.
    for (const auto& [k, v] : r.query) out[k] = v;
    return out;
}

// Holds one test's server, settings and application, and the helpers that press widgets and read
// the two logs.
class MusicLibrary : public ::testing::Test, public test::MusicPageWorld {
protected:
    // The server is given the certificate directory's path, so that directory is checked first. A
    // failed ASSERT here skips the test body.
    void SetUp() override {
        ASSERT_TRUE(certDir.isValid());
        server = std::make_unique<test::AccountServer>(certDir.path().toStdString());
        ASSERT_TRUE(server->start());
        logInPlayers();
        settleAfterReport = true;
        takeTokenOf(*server);
    }
    // The application goes first, while the world and the server it talks to still exist; the
    // server stops last.
    void TearDown() override {
        app.reset();
        closeWorld();
        server->stop();
    }
    // Call it before open(), because the home tab sends its requests as the page comes up. With
    // reachable false both API hosts point at local port 1, where no server is expected to listen,
    // so the API requests fail; the media host and the certificate file remain the real server's.
    void serve(bool reachable = true) {
        const std::string host = reachable ? server->hostSetting().toStdString() : std::string("127.0.0.1:1");
        settings.set("account.mainHost", host);
        settings.set("account.crmHost", host);
        settings.set("account.extraCaFile", server->caFile().toStdString());
        settings.set("music.mediaHost", server->hostSetting().toStdString());
    }
    // The size matters to the tests: it decides how many cards show and whether a first page fills
    // the view. standIns lets a test put its own functions into the Openers, as the songs tab's
    // test does with songPlaylists.
    MusicPlayerPage* open(QSize size = {1024, 700}, const std::function<void(Openers&)>& standIns = {}) {
        return test::openMusicWindow(app, login, *building, size, standIns);
    }
    // Adds the common path, so a test names only the end, such as songs/getSongs. The result is a
    // copy: requests that arrive later are not in it, and a test must call again to see them.
    std::vector<test::RecordedRequest> calls(const std::string& endpoint) const {
        return server->requestsTo("/api/musicManager/" + endpoint);
    }
    // Presses the middle of the widget and then runs the waiting events, so what the press queued
    // can happen before the test looks. A null widget is recorded as a failure and not pressed,
    // but the calling test goes on.
    static void click(QWidget* w, Qt::MouseButton button = Qt::LeftButton) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, button, {}, w->rect().center());
        QApplication::processEvents();
    }
    // The tabs are 0 for home, 1 for songs, 2 for artists and 3 for playlists. value() gives null
    // for a button that is not there, which click() reports instead of crashing.
    void showTab(MusicPlayerPage* page, int tab) {
        click(page->tabButtons().value(tab));
        settleWindow();
    }
    // Finds the tab by its type in the view shown now, and gives null when that view has none. Ask
    // for it after showTab, since the pointer lasts only as long as the view does.
    template <class T>
    T* tabOf(MusicPlayerPage* page) {
        return page->modeView()->findChild<T*>();
    }
    // Parses the recorded play commands back into their type, so size() is the number of plays and
    // each can be checked field by field.
    std::vector<COMM_AUDIO_PLAY> plays() const {
        std::vector<COMM_AUDIO_PLAY> out;
        for (const auto& s : sender.ofType(CommandTypes::COMM_AUDIO_PLAY)) out.push_back(COMM_AUDIO_PLAY::fromJson(s.json));
        return out;
    }
    // The paged list's cards (made or not) once the paging rests.
    static int restingCards(MusicPaging* paging, MusicCardFlow* flow, int atLeast) {
        // Waits twice, because a list too short for the window asks for its next page once the
        // layout has settled. A timeout is not reported here; it shows as a wrong count in the
        // caller. With atLeast 0 it waits for the loading alone, which suits a last page of
        // unknown size.
        test::waitFor([&] { return !paging->isLoading() && flow->count() >= atLeast; }, 15000);
        settleWindow();
        test::waitFor([&] { return !paging->isLoading(); }, 15000);
        return flow->count();
    }
    // 120 is one notch of a wheel in Qt's angle units, and negative steps go down the list: -10
    // sends -1200. The event is sent and not posted, so it has been handled when this returns.
    static void wheel(QScrollArea* scroll, int steps) {
        QWidget* w = scroll->viewport();
        const QPointF at = QRectF(w->rect()).center();
        QWheelEvent e(at, w->mapToGlobal(at), {}, QPoint(0, 120 * steps), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    }
    // Takes the bar to its maximum in one go, the place where the paging asks for its next page.
    // The tests also use it while a page loads or after the list has ended, to show that nothing
    // more is asked.
    static void endKey(QScrollArea* scroll) {
        scroll->setFocus();
        QTest::keyClick(scroll, Qt::Key_End);
    }

    // Declared before the server, so it is destroyed after it and the certificate files last as
    // long as the server may need them.
    QTemporaryDir certDir;
    test::SettingsGuard settings;
    std::unique_ptr<test::AccountServer> server;
    test::FakeLogin login;
    std::unique_ptr<MyApp> app;
};

// The rows hold the edges of the steps: 12 cards down to a width of 226, 6 from 225 to 113, and
// none from 112. The widest windows get fewer, 7 at 1300 and 2000. The rows leave open where
// between 1000 and 1300 that change falls.
TEST(ServerHomeCount, NewSongCardsByWindowWidth) {
    const std::pair<int, int> rows[] = {{2000, 7}, {1300, 7}, {1000, 12}, {800, 12}, {768, 12}, {767, 12},
                                        {700, 12}, {300, 12}, {226, 12}, {225, 6}, {200, 6}, {113, 6}, {112, 0}, {0, 0}};
    for (auto [width, count] : rows) EXPECT_EQ(ServerHomeTab::newSongCount(width), count) << width;
}

TEST_F(MusicLibrary, TheHomeAsksItsFourListsOnceAndPlaysEachCardsOwnList) {
    serve();
    MusicPlayerPage* page = open();
    ASSERT_NE(page, nullptr);
    auto* home = tabOf<ServerHomeTab>(page);
    ASSERT_NE(home, nullptr);
    MusicPlayerPageController* c = page->controller();
    // Waits for the records of all four lists and not just for the requests, as the card counts
    // below need them.
    ASSERT_TRUE(test::waitFor([&] {
        return !c->topSongsModel.models.empty() && !c->specialSongsModel.models.empty() &&
               !c->playListsModel.models.empty() && !c->topArtistsModel.models.empty();
    }, 20000));
    settleWindow();
    const auto songs = calls("songs/getSongs"), lists = calls("playlists/getPlaylists"), artists = calls("artists/getArtists");
    // getSongs is asked twice, for the new songs and for the carousel's special songs; with one
    // request each for playlists and artists that makes the home's four.
    ASSERT_EQ(songs.size(), 2u);
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(artists.size(), 1u);
    const Params newSongs{{"type", "newest"}, {"only_specials", "0"}, {"only_favorites", "0"},
                          {"only_new_musics", "1"}, {"page", "1"}, {"limitation", "24"}};
    const Params specials{{"type", "top"}, {"only_specials", "1"}, {"only_favorites", "0"},
                          {"only_new_musics", "0"}, {"page", "1"}, {"limitation", "24"}};
    // The two song requests may reach the server in either order, so each expected set is looked
    // for in both places.
    EXPECT_TRUE(paramsOf(songs[0]) == newSongs || paramsOf(songs[1]) == newSongs);
    EXPECT_TRUE(paramsOf(songs[0]) == specials || paramsOf(songs[1]) == specials);
    EXPECT_EQ(paramsOf(lists[0]), (Params{{"type", "exclusive"}, {"only_specials", "0"}, {"with_favorites", "0"},
                                          {"page", "1"}, {"limitation", "6"}}));
    EXPECT_EQ(paramsOf(artists[0]),
              (Params{{"type", "top"}, {"only_specials", "0"}, {"page", "1"}, {"limitation", "12"}}));

    // What shows: 12 new songs at 1024, the six playlists, the twelve artists, the carousel.
    EXPECT_EQ(home->flow(ServerHomeTab::newSongs)->cards().size(), 12);
    EXPECT_FALSE(home->flow(ServerHomeTab::newSongs)->showsPlaceholders());
    EXPECT_EQ(home->flow(ServerHomeTab::playlists)->cards().size(), 6);
    EXPECT_EQ(home->flow(ServerHomeTab::artists)->cards().size(), 12);
    EXPECT_EQ(home->carousel()->pages().size(), qsizetype(c->specialSongsModel.models.size()));
    auto* artist = qobject_cast<MusicFirstCardWidget*>(home->flow(ServerHomeTab::artists)->cards().front());
    ASSERT_NE(artist, nullptr);
    EXPECT_TRUE(artist->isCircle());

    // A tap on the third new song plays the new songs from it, on the selected player.
    auto* third = qobject_cast<MusicCard*>(home->flow(ServerHomeTab::newSongs)->cards()[2]);
    home->scroll()->ensureWidgetVisible(third);
    click(third);
    ASSERT_EQ(plays().size(), 1u);
    // The play carries all the loaded new songs, not just the 12 that have a card at this width,
    // so its length is compared with the model and not with the flow.
    std::vector<std::int64_t> newIds;
    for (const Song& s : c->topSongsModel.models) newIds.push_back(s.id);
    EXPECT_EQ(plays()[0].length, std::int64_t(newIds.size()));
    EXPECT_EQ(sender.ofType(CommandTypes::COMM_AUDIO_PLAY)[0].json.value("onlineSongId", std::int64_t(0)), third->id());
    EXPECT_EQ(sender.ofType(CommandTypes::COMM_AUDIO_PLAY)[0].board, living->getDevice());
    // A carousel card plays the special songs.
    home->scroll()->verticalScrollBar()->setValue(0);
    settleWindow();
    // The carousel moves on with time, so the card to press is the one it shows now, which need
    // not be the first.
    auto* special = home->carousel()->pages()[home->carousel()->currentPage()];
    click(special);
    ASSERT_EQ(plays().size(), 2u);
    EXPECT_EQ(plays()[1].length, std::int64_t(c->specialSongsModel.models.size()));

    // "See all": songs, playlists, artists.
    const int tabs[] = {1, 3, 2};
    // The sections and the tabs have different orders: section 1, playlists, leads to tab 3, and
    // section 2, artists, to tab 2. Each press leaves the home tab, so every round first goes back
    // to tab 0.
    for (int s = 0; s < 3; ++s) {
        c->changeTab(0);
        settleWindow();
        home->scroll()->ensureWidgetVisible(home->seeAll(ServerHomeTab::Section(s)));
        click(home->seeAll(ServerHomeTab::Section(s)));
        EXPECT_EQ(c->tab(), tabs[s]);
    }
    // Back home, and the page opened again: no request more.
    if (auto* artistsTab = tabOf<ServerArtistsTab>(page)) restingCards(artistsTab->paging(), artistsTab->list(), 24);
    // The last "See all" left the artists tab loading its own first page. That page has to rest
    // before the count below is taken, or its request would be counted as one made by the home
    // tab.
    const int before = int(server->requests().size());
    showTab(page, 0);
    openMusicPage(app->context(), *building);
    settleWindow();
    // The page is fetched again because it was opened anew, while c is kept: the same controller
    // still reports 4 home requests.
    page = qobject_cast<MusicPlayerPage*>(app->router().currentPage());
    showTab(page, 0);
    EXPECT_EQ(c->homeRequests(), 4);
    int music = 0;
    const auto all = server->requests();
    // Counts the music requests logged since the count above. Those with /tabs in their path are
    // left out, so opening the page again may still send them.
    for (std::size_t i = std::size_t(before); i < all.size(); ++i)
        music += all[i].path.rfind("/api/musicManager/", 0) == 0 &&
                 all[i].path.find("/tabs") == std::string::npos;
    EXPECT_EQ(music, 0);
}

TEST_F(MusicLibrary, WithoutTheServerTheHomeHoldsItsPlaceholders) {
    serve(false);
    MusicPlayerPage* page = open();
    auto* home = tabOf<ServerHomeTab>(page);
    ASSERT_NE(home, nullptr);
    MusicPlayerPageController* c = page->controller();
    // homeRequests() counts the requests made, not the answers, so it reaches 4 even with no
    // server.
    ASSERT_TRUE(test::waitFor([&] { return c->homeRequests() == 4; }, 5000));
    // Each failed request ends; the placeholders stay.
    ASSERT_TRUE(test::waitFor([&] { return !c->homeLoading(); }, 15000));
    settleWindow();
    // The carousel keeps a single shimmering page, and each section holds as many placeholders as
    // it would show cards at this width: 12, 6 and 12.
    EXPECT_EQ(home->carousel()->pages().size(), 1);
    EXPECT_TRUE(qobject_cast<MusicSpecialCardWidget*>(home->carousel()->pages()[0])->shimmer());
    EXPECT_EQ(home->flow(ServerHomeTab::newSongs)->placeholders().size(), 12);
    EXPECT_EQ(home->flow(ServerHomeTab::playlists)->placeholders().size(), 6);
    EXPECT_EQ(home->flow(ServerHomeTab::artists)->placeholders().size(), 12);
    // A placeholder does nothing when tapped.
    click(home->flow(ServerHomeTab::newSongs)->placeholders()[0]);
    EXPECT_TRUE(plays().empty());
}

TEST_F(MusicLibrary, TheSongsTabPagesAtTheEndOneRequestAtATimeAndOrdersAnew) {
    serve();
    std::vector<std::int64_t> longPressed;
    MusicPlayerPage* page = open({1024, 700}, [&](Openers& openers) {
        // Records the song's id in place of opening anything, so the right click further down
        // leaves no dialog over the list.
        openers.music.songPlaylists = [&](const Song& s, QWidget*) { longPressed.push_back(s.id); };
    });
    ASSERT_TRUE(test::waitFor([&] { return page->controller()->homeRequests() == 4 && !page->controller()->homeLoading(); }));
    // The number of song requests the home tab made. The home must have finished first, or a late
    // request of its own would be taken for one of this tab's.
    const std::size_t home = calls("songs/getSongs").size();
    showTab(page, 1);
    auto* tab = tabOf<ServerMusicsTab>(page);
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->list()->showsPlaceholders());
    // One placeholder for each song of a page, which has 24.
    EXPECT_EQ(tab->list()->placeholders().size(), 24);
    EXPECT_EQ(restingCards(tab->paging(), tab->list(), 24), 24) << "the first page fills the window: no second";
    ASSERT_TRUE(test::waitFor([&] { return tab->carousel()->pages().size() > 1; }, 15000));
    // The requests of this tab's list alone: it skips those made by the home, and those with
    // only_specials 1, which the carousel sends to the same endpoint.
    auto pageRequests = [&] {
        std::vector<Params> out;
        const auto all = calls("songs/getSongs");
        for (std::size_t i = home; i < all.size(); ++i)
            if (paramsOf(all[i]).at("only_specials") == "0") out.push_back(paramsOf(all[i]));
        return out;
    };
    ASSERT_EQ(pageRequests().size(), 1u);
    EXPECT_EQ(pageRequests()[0], (Params{{"type", "newest"}, {"only_specials", "0"}, {"only_favorites", "0"},
                                         {"only_new_musics", "1"}, {"page", "1"}, {"limitation", "24"}}));
    EXPECT_EQ(tab->sortButton()->text(), musicSortTitle(MusicSortType::newest));

    // The wheel to the very end asks page 2, once, with the spinner; more
    // wheel and End while it loads ask nothing.
    QScrollArea* scroll = tab->scroll();
    // 30 short of the maximum asks nothing, as only the very end does. The ten notches below cover
    // the rest.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() - 30);
    EXPECT_EQ(pageRequests().size(), 1u) << "short of the end";
    wheel(scroll, -10);
    ASSERT_EQ(scroll->verticalScrollBar()->value(), scroll->verticalScrollBar()->maximum());
    EXPECT_TRUE(tab->paging()->isLoading());
    EXPECT_TRUE(tab->spinner()->isVisibleTo(tab));
    endKey(scroll);
    wheel(scroll, -10);
    // 48 and not 72: the End and the wheel sent during the loading did not leave a request behind
    // to run afterwards.
    EXPECT_EQ(restingCards(tab->paging(), tab->list(), 48), 48);
    EXPECT_FALSE(tab->spinner()->isVisibleTo(tab));
    ASSERT_EQ(pageRequests().size(), 2u);
    EXPECT_EQ(pageRequests()[1].at("page"), "2");

    // A tap plays with the 48 loaded; a right click is the long press.
    auto* card = qobject_cast<MusicCard*>(tab->list()->showCard(30));
    // Counted from 0, card 30 belongs to the second page, so the tap reaches a song that came with
    // the paging.
    ASSERT_NE(card, nullptr);
    scroll->ensureWidgetVisible(card);
    click(card);
    ASSERT_EQ(plays().size(), 1u);
    EXPECT_EQ(plays()[0].length, 48);
    click(card, Qt::RightButton);
    EXPECT_EQ(longPressed, std::vector<std::int64_t>{card->id()});

    // A page asked for (End) and a new order meanwhile: the old page is never shown.
    endKey(scroll);
    // Page 3 must still be on its way when the order changes, or there would be no old page to
    // drop.
    ASSERT_TRUE(tab->paging()->isLoading());
    click(tab->sortButton());
    auto* picker = dynamic_cast<PickerDialogBase*>(app->dialogs().top());
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->choices().size(), 4);
    EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("مرتب سازی بر اساس"));
    click(picker->choices()[0]);  // Best
    EXPECT_EQ(tab->sortType(), MusicSortType::top);
    EXPECT_TRUE(tab->list()->showsPlaceholders()) << "the list empties at once";
    EXPECT_EQ(restingCards(tab->paging(), tab->list(), 24), 24);
    // The four are pages 1 and 2, the old order's page 3 and the new order's page 1. The settling
    // after the wait gives a late page 3 the chance to appear if it were not dropped.
    ASSERT_TRUE(test::waitFor([&] { return pageRequests().size() == 4; }, 15000));
    settleWindow();
    EXPECT_EQ(tab->list()->count(), 24) << "the old order's page 3 was dropped";
    EXPECT_EQ(tab->songs().models.size(), 24u);
    // The old order's page and the new order's first are both in flight,
    // on connections of their own: the server may see either first.
    const std::vector<Params> four = pageRequests();
    // Entries 2 and 3 are the two requests in flight. If entry 2 asks for the top order it is the
    // new one and entry 3 the old; otherwise it is the other way round.
    const bool newFirst = four[2].at("type") == "top";
    const Params& oldPage = four[newFirst ? 3 : 2];
    const Params& newPage = four[newFirst ? 2 : 3];
    EXPECT_EQ(oldPage.at("type"), "newest");
    EXPECT_EQ(oldPage.at("page"), "3");
    EXPECT_EQ(newPage.at("type"), "top");
    EXPECT_EQ(newPage.at("page"), "1");
    EXPECT_EQ(newPage.at("only_new_musics"), "1");
    const auto catalogue = server->musicCatalogue();
    // songNew runs parallel to songs, so the first i marked there gives the first new song, and
    // its index field is the id the tab's first record must have.
    std::int64_t firstNew = 0;
    for (std::size_t i = 0; i < catalogue.songs.size(); ++i)
        if (catalogue.songNew[i]) {
            firstNew = catalogue.songs[i]["index"].get<std::int64_t>();
            break;
        }
    EXPECT_EQ(tab->songs().models.front().id, firstNew) << "the first of the new order";

    // To the end of the list: 300 new songs, 13 pages, then nothing more.
    for (int i = 0; i < 20 && !tab->songs().isEnded; ++i) {
        // The limit of 20 rounds makes a list that never ends fail at the check below instead of
        // looping for ever. Twelve pages of 24 make 288 songs and the 13th brings the last 12. The
        // wait asks for no minimum, as a round may add less than a full page.
        endKey(scroll);
        restingCards(tab->paging(), tab->list(), 0);
    }
    ASSERT_TRUE(tab->songs().isEnded);
    EXPECT_EQ(tab->list()->count(), 300);
    // Only the cards near the end are made; the first ones come back with
    // the scroll.
    EXPECT_LT(tab->list()->cards().size(), 150);
    // count() is the length of the list, while card() gives null for a place whose card is not
    // made now.
    EXPECT_EQ(tab->list()->card(0), nullptr);
    EXPECT_NE(tab->list()->card(299), nullptr);
    const auto asked = pageRequests().size();
    scroll->verticalScrollBar()->setValue(0);
    // Read straight after the scroll with no settling between, so the card has to be made by the
    // scroll itself.
    auto* first = qobject_cast<MusicCard*>(tab->list()->card(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id(), tab->songs().models.front().id);
    EXPECT_EQ(first->title(), tab->songs().models.front().name);
    endKey(scroll);
    settleWindow();
    // Another End on a finished list sends no request and shows no spinner.
    EXPECT_EQ(pageRequests().size(), asked);
    EXPECT_FALSE(tab->spinner()->isVisibleTo(tab));
}

TEST_F(MusicLibrary, AShortListLoadsOnUntilItFillsALargeWindow) {
    serve();
    MusicPlayerPage* page = open({1600, 1500});
    showTab(page, 1);
    auto* tab = tabOf<ServerMusicsTab>(page);
    ASSERT_NE(tab, nullptr);
    // The 24 cards of the first page do not fill this window, so the second page has to come with
    // no scroll at all.
    const int cards = restingCards(tab->paging(), tab->list(), 48);
    EXPECT_GE(cards, 48);
    EXPECT_GT(tab->scroll()->verticalScrollBar()->maximum(), 0) << "it stops once the list fills the window";
    // Each page asked for brought its 24 cards, so 48 cards mean 2 pages; a page asked twice or
    // lost would break the match.
    EXPECT_EQ(tab->paging()->pagesAsked(), cards / 24);
}

TEST_F(MusicLibrary, TheArtistsTabOrdersAndOpensTheArtistOverWhichAnAlbumOpens) {
    serve();
    MusicPlayerPage* page = open();
    showTab(page, 2);
    auto* tab = tabOf<ServerArtistsTab>(page);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(restingCards(tab->paging(), tab->list(), 24), 24);
    std::vector<Params> pages;
    for (const auto& r : calls("artists/getArtists")) pages.push_back(paramsOf(r));
    ASSERT_TRUE(test::waitFor([&] { return tab->carousel()->pages().size() > 1; }, 15000));
    // Read again now that the carousel has its pages, because its request for special artists may
    // have reached the server after the first reading.
    pages.clear();
    for (const auto& r : calls("artists/getArtists")) pages.push_back(paramsOf(r));
    const Params first{{"type", "newest"}, {"only_specials", "0"}, {"page", "1"}, {"limitation", "24"}};
    const Params special{{"type", "top"}, {"only_specials", "1"}, {"page", "1"}, {"limitation", "24"}};
    // At least two, and searched for by content, since the home tab's request for 12 top artists
    // is in the same log.
    ASSERT_GE(pages.size(), 2u);
    EXPECT_NE(std::find(pages.begin(), pages.end(), first), pages.end());
    EXPECT_NE(std::find(pages.begin(), pages.end(), special), pages.end());
    click(tab->sortButton());
    auto* picker = dynamic_cast<PickerDialogBase*>(app->dialogs().top());
    ASSERT_NE(picker, nullptr);
    // The songs tab's picker offers four orders.
    EXPECT_EQ(picker->choices().size(), 3) << "no \"My Lists\" for artists";
    click(picker->choices()[2]);  // popular
    EXPECT_EQ(restingCards(tab->paging(), tab->list(), 24), 24);
    EXPECT_EQ(calls("artists/getArtists").back().queryValue("type"), "popular");

    // An artist's tap opens its dialog: songs and the first albums page.
    auto* card = qobject_cast<MusicCard*>(tab->list()->cards()[0]);
    const std::int64_t artistId = card->id();
    click(card);
    auto* dialog = dynamic_cast<MusicArtistDialog*>(app->dialogs().top());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(test::waitFor([&] { return dialog->isLoaded(); }, 15000));
    settleWindow();
    // No songs tab was opened in this test, so the latest song request is the dialog's.
    const auto songs = calls("songs/getSongs").back();
    EXPECT_EQ(songs.queryValue("artist_id"), std::to_string(artistId));
    EXPECT_EQ(songs.queryValue("type"), "newest");
    EXPECT_EQ(songs.queryValue("page"), "1");
    const auto albums = calls("albums/getAlbums");
    ASSERT_EQ(albums.size(), 1u);
    EXPECT_EQ(paramsOf(albums[0]),
              (Params{{"type", "top"}, {"artist_id", std::to_string(artistId)}, {"page", "1"}, {"limitation", "24"}}));
    ASSERT_NE(dialog->albumsTitle(), nullptr);
    EXPECT_EQ(dialog->albumsTitle()->text(), QStringLiteral("آلبوم ها"));
    EXPECT_EQ(dialog->albumCards()->cards().size(), 3);
    EXPECT_EQ(dialog->header()->title(), dialog->artist().name);
    EXPECT_EQ(dialog->playBar(), nullptr) << "nothing plays yet";

    // Follow: the mark is the server's "following".
    const bool before = server->musicCatalogue().followedArtists.count(artistId) == 1;
    // The starting mark is taken from the server's catalogue, so the checks hold whether or not
    // this artist is followed at first; the press must turn it to the opposite.
    EXPECT_EQ(dialog->artist().followed, before);
    click(dialog->followButton());
    EXPECT_TRUE(dialog->isFollowLoading());
    click(dialog->followButton());
    ASSERT_TRUE(test::waitFor([&] { return !dialog->isFollowLoading(); }, 15000));
    EXPECT_EQ(calls("artists/artistFollowChanged").size(), 1u) << "a second press while busy sends nothing";
    EXPECT_EQ(calls("artists/artistFollowChanged")[0].queryValue("id"), std::to_string(artistId));
    EXPECT_EQ(dialog->artist().followed, !before);
    EXPECT_EQ(dialog->followButton()->isFollowing(), !before);

    // An album card opens the album over the artist.
    auto* albumCard = qobject_cast<MusicCard*>(dialog->albumCards()->cards()[1]);
    dialog->scroll()->ensureWidgetVisible(albumCard);
    click(albumCard);
    auto* album = dynamic_cast<MusicAlbumDialog*>(app->dialogs().top());
    ASSERT_NE(album, nullptr);
    // Two dialogs: the artist's stays open under the album's.
    EXPECT_EQ(app->dialogs().depth(), 2);
    EXPECT_EQ(album->album().id, albumCard->id());
    ASSERT_TRUE(test::waitFor([&] { return album->isLoaded(); }, 15000));
    EXPECT_EQ(calls("songs/getSongs").back().queryValue("album_id"), std::to_string(albumCard->id()));

    // The first report naming a song brings the play bar to both dialogs.
    frame(CommandTypes::COMM_AUDIO_GET_INFO, R"({"source": 5, "name": "باران", "playState": 2, "onlineSongId": 3,
        "volume": {"input": 0, "master": 31, "bass": 8, "treble": 8, "ch1": 100, "ch2": 100, "ch3": 100, "ch4": 100},
        "port": 1})");
    settleWindow();
    ASSERT_NE(album->playBar(), nullptr);
    ASSERT_NE(dialog->playBar(), nullptr) << "the artist under the album still follows the player";
    EXPECT_EQ(album->playBar()->title()->text(), QStringLiteral("باران"));

    // A song of the album plays with the album's loaded songs.
    ASSERT_FALSE(album->songCards()->cards().isEmpty());
    auto* song = qobject_cast<MusicCard*>(album->songCards()->cards()[0]);
    album->scroll()->ensureWidgetVisible(song);
    click(song);
    // The first play of the test: the presses on the artist's card and the album's card opened
    // dialogs and sent no play.
    ASSERT_EQ(plays().size(), 1u);
    EXPECT_EQ(plays()[0].length, std::int64_t(album->songs().models.size()));
    EXPECT_EQ(plays()[0].listType, std::int64_t(SongListType::album));
}

TEST_F(MusicLibrary, TheAlbumDialogPagesOnScrollToItsEnd) {
    serve();
    // The page serves only as the dialog's parent and is reached through the router below.
    open();
    // The album of the most songs.
    const auto catalogue = server->musicCatalogue();
    // songAlbum holds an album id for each song, so counting equal ids gives the albums' sizes. On
    // a tie max_element keeps the first, which in this map is the lowest id.
    std::map<std::int64_t, int> count;
    for (std::int64_t a : catalogue.songAlbum) ++count[a];
    auto most = std::max_element(count.begin(), count.end(), [](auto& x, auto& y) { return x.second < y.second; });
    // With 24 songs or fewer there would be no second page to scroll for.
    ASSERT_GT(most->second, 24);
    Album a;
    a.id = most->first;
    a.name = QStringLiteral("Album with a very long name that cannot fit in the header of its dialog at all");
    auto* d = openDialog<MusicAlbumDialog>(app->router().currentPage(), app->context(), *building, a);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(test::waitFor([&] { return d->isLoaded(); }, 15000));
    int cards = restingCards(d->paging(), d->songCards(), 24);
    // Kept so that the check after the two End presses can show that they added exactly one
    // request.
    const int pagesAtRest = d->paging()->pagesAsked();
    QScrollBar* bar = d->scroll()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "24 songs fill the dialog";
    {
        EXPECT_EQ(cards, 24) << "a first page that fills asks no more";
        endKey(d->scroll());
        EXPECT_TRUE(d->isLoadingMore());
        EXPECT_TRUE(d->pagingSpinner()->isVisibleTo(d));
        endKey(d->scroll());
        // 25 is one more than the first page holds, so the wait cannot end on the cards already
        // there.
        cards = restingCards(d->paging(), d->songCards(), 25);
        EXPECT_EQ(d->paging()->pagesAsked(), pagesAtRest + 1);
    }
    // Five rounds at most, so a list that does not end fails at the next check instead of hanging.
    for (int i = 0; i < 5 && !d->songs().isEnded; ++i) {
        endKey(d->scroll());
        restingCards(d->paging(), d->songCards(), 0);
    }
    EXPECT_TRUE(d->songs().isEnded);
    EXPECT_EQ(d->songCards()->count(), most->second);
    const auto asked = calls("songs/getSongs").size();
    endKey(d->scroll());
    settleWindow();
    EXPECT_EQ(calls("songs/getSongs").size(), asked) << "nothing after the end";
    int albumPages = 0;
    // Counted by album id, because the home tab's song requests are in the same log. The total
    // must equal the pages the dialog says it asked for.
    for (const auto& r : calls("songs/getSongs")) albumPages += r.queryValue("album_id") == std::to_string(a.id);
    EXPECT_EQ(albumPages, d->paging()->pagesAsked());
}

TEST_F(MusicLibrary, FailedAlbumsAndFollowRequestsEndTheirWaits) {
    serve();
    open();
    // Set after open(), and for these two endpoints only, so the dialog's songs still load.
    server->musicFailing = {"albums/getAlbums", "artists/artistFollowChanged"};
    Artist artist;
    artist.id = 4;
    artist.name = QStringLiteral("Stone Band 4");
    // Starts as followed, so a failed request that changed the mark anyway would show as false
    // below.
    artist.followed = true;
    auto* d = openDialog<MusicArtistDialog>(app->router().currentPage(), app->context(), *building, artist);
    ASSERT_TRUE(test::waitFor([&] { return d->isLoaded(); }, 15000)) << "the albums' failure ends the loading";
    settleWindow();
    EXPECT_EQ(d->albumsTitle(), nullptr) << "no albums, no title";
    EXPECT_FALSE(d->songCards()->cards().isEmpty());
    click(d->followButton());
    ASSERT_TRUE(test::waitFor([&] { return !d->isFollowLoading(); }, 15000));
    EXPECT_TRUE(d->artist().followed) << "a failed request leaves the mark";
    EXPECT_TRUE(d->followButton()->isFollowing());
    EXPECT_FALSE(d->followButton()->spinner()->isVisible());
}

TEST_F(MusicLibrary, ASongPressedWithNoPlayerChosenSaysSo) {
    serve();
    open();
    Artist artist;
    artist.id = 2;
    artist.name = QStringLiteral("River Band 2");
    // Taken away after the window is up and before the dialog is made, so the press finds no
    // player chosen.
    building->musicPlayer.reset();
    auto* d = openDialog<MusicArtistDialog>(app->router().currentPage(), app->context(), *building, artist);
    ASSERT_TRUE(test::waitFor([&] { return d->isLoaded(); }, 15000));
    settleWindow();
    ASSERT_FALSE(d->songCards()->cards().isEmpty());
    click(d->songCards()->cards()[0]);
    EXPECT_TRUE(plays().empty());
    // current() must be checked before its message is read, as it is null when no snackbar shows.
    ASSERT_NE(app->snackbars().current(), nullptr);
    EXPECT_EQ(app->snackbars().current()->message(), QStringLiteral("هیچ پخش کننده ای انتخاب نشده است"));
}

}  // namespace
