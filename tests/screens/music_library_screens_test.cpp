// Renders of the online library in Persian, English and Arabic at a desktop
// and a phone window, against the account-server peer's library (Persian and
// Latin titles, covers drawn by the peer): the home tab loaded and with every
// list still empty (its placeholders), the songs and artists tabs, the album
// and artist dialogs with a player playing, and every card kind (long titles
// elided, placeholders, the Follow button's states).
#include "peers/account_server.h"
#include "support/music_page_world.h"
#include "support/screen_renders.h"
#include "support/state_guards.h"
#include "support/wait.h"
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/music/library_dialogs.h"
#include "ui/music/music_cards.h"
#include "ui/music/music_controllers.h"
#include "ui/music/music_paging.h"
#include "ui/music/server_tabs.h"
#include "ui/theme/page_builders.h"
#include "ui/widgets/network_image.h"
#include "core/json.h"

#include <QScrollArea>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace mahal;

namespace {

using T = CommandTypes;

// Every card kind on one card over the page.
class CardsShowcase : public BaseDialogStructure {
public:
    // The window's width is handed in because the cards take it as a parameter. The texts are
    // picked while the dialog is being built, so the language must be set by then.
    explicit CardsShowcase(int windowWidth) : BaseDialogStructure({.title = QStringLiteral("Cards")}) {
        auto* col = page::column(content(), 10, QMargins(10, 10, 10, 10));
        auto* scroll = new QScrollArea(content());
        scroll->setFrameShape(QFrame::NoFrame);
        // The body follows the width of the scroll area, so the cards wrap to the window, and what
        // does not fit in height goes below the fold instead of stretching the dialog.
        scroll->setWidgetResizable(true);
        auto* body = new QWidget(scroll);
        scroll->setWidget(body);
        col->addWidget(scroll);
        auto* flow = new MusicCardFlow(body);
        auto* v = new QVBoxLayout(body);
        v->addWidget(flow);
        // Takes up the spare height, so the cards stay at the top when they do not fill the view.
        v->addStretch(1);
        auto say = [](const char* fa, const char* en, const char* ar) {
            return pick(Tr{fa, en, ar}, AppLocalizations::current().language());
        };
        // Far longer than a card is wide, so that the title must be elided; it is used as a title
        // and, on the third kind of card, as a subtitle.
        const QString longTitle = say("باران شب دریا آفتاب ماه کوه باد آتش سپیده گل باران شب دریا ۲۹۹۹",
                                      "River Night Glass Stone Wind Fire Moon Rain Sun Blue River Night 2999",
                                      "مطر الليل البحر الشمس القمر الجبل الريح النار الفجر الورد ٢٩٩٩");
        const int w = windowWidth;
        flow->addCard(new MusicFirstCardWidget({.id = 1, .title = longTitle, .subTitle = QStringLiteral("Blue Band 1"),
                                                .windowWidth = w}));
        flow->addCard(new MusicFirstCardWidget({.id = 2, .title = say("گروه باران ۲", "Rain Band 2", "فرقة المطر ٢"),
                                                .subTitle = QStringLiteral("گروه ۲"), .isCircle = true, .windowWidth = w}));
        flow->addCard(new MusicFirstCardWidget({.id = 3, .title = QStringLiteral("Moon"), .windowWidth = w}));
        // A placeholder gets a shimmer and no id or title. The placeholders share the shell's one
        // shimmer, so they move in step.
        flow->addCard(new MusicFirstCardWidget({.shimmer = test::shell().shimmer, .windowWidth = w}));
        flow->addCard(new MusicFirstCardWidget({.isCircle = true, .shimmer = test::shell().shimmer, .windowWidth = w}));
        flow->addCard(new MusicSecondCardWidget({.id = 4, .title = longTitle, .subTitle = QStringLiteral("کاربر ۳"),
                                                 .onPressed = [](std::int64_t) {}, .windowWidth = w}));
        flow->addCard(new MusicSecondCardWidget({.id = 5, .title = say("فهرست ۲", "List 2", "قائمة ٢"),
                                                 .onPressed = [](std::int64_t) {}, .windowWidth = w}));
        flow->addCard(new MusicSecondCardWidget({.shimmer = test::shell().shimmer, .windowWidth = w}));
        flow->addCard(new MusicThirdCardWidget({.id = 6, .title = say("آلبوم ۱", "Album 1", "ألبوم ١"),
                                                .subTitle = longTitle, .onPressed = [](std::int64_t) {}, .windowWidth = w}));
        // The width is capped at 340 and otherwise leaves 60 beside the card: a window 360 wide
        // gives 300, and from 400 upwards it stays at 340.
        flow->addCard(new MusicSpecialCardWidget({.id = 7, .title = longTitle, .subTitle = QStringLiteral("Blue Band 1"),
                                                  .width = std::min(340, w - 60)}));
        flow->addCard(new MusicSpecialCardWidget({.shimmer = test::shell().shimmer, .width = std::min(340, w - 60)}));
        // The three buttons run through the flag pairs false and false, false and true, true and
        // true. The pair true and false is not drawn.
        flow->addCard(new MusicFollowingButtonWidget(test::parts().session, false, false, {}));
        flow->addCard(new MusicFollowingButtonWidget(test::parts().session, false, true, {}));
        flow->addCard(new MusicFollowingButtonWidget(test::parts().session, true, true, {}));
        // Puts the shared shimmer at a known point of its sweep once the cards exist, so that the
        // placeholders look alike from one run to the next.
        test::shell().shimmer->setPhase(0.45);
    }
};

// Starts an account-server peer for each test and opens a player page against it in each window.
// page() does the whole preparation; tab(), rest() and pictures() then bring the page to a state
// that no longer changes before it is rendered.
class MusicLibraryScreens : public test::ScreenRenders, public test::MusicPageWorld {
protected:
    void SetUp() override {
        // The server writes its certificates into this directory, so the directory must exist
        // first. A failure here makes gtest skip the test body.
        ASSERT_TRUE(certDir.isValid());
        server = std::make_unique<test::AccountServer>(certDir.path().toStdString());
        ASSERT_TRUE(server->start());
    }
    // The windows go first, then the world behind them, and the server last, so that nothing is
    // still talking to it when it stops.
    void TearDown() override {
        test::ScreenRenders::TearDown();
        closeWorld();
        server->stop();
    }
    // Points the account and media hosts at the peer, or at port 1 of the loopback address, where
    // normally nothing listens. Connections are then refused at once, which gives failing requests
    // without a long wait.
    void serve(bool reachable) {
        const std::string host = reachable ? server->hostSetting().toStdString() : std::string("127.0.0.1:1");
        settings.set("account.mainHost", host);
        settings.set("account.crmHost", host);
        // The peer's certificate is signed by its own authority, so the client needs this file to
        // accept the connection.
        settings.set("account.extraCaFile", server->caFile().toStdString());
        settings.set("music.mediaHost", reachable ? server->hostSetting().toStdString() : host);
    }
    // The order matters: the hosts must be set before the log-in and the page, because the page
    // starts its requests as it opens, and the peer's token must be in place by then.
    MusicPlayerPage* page(MyApp& window, bool reachable = true) {
        serve(reachable);
        logInPlayers();
        nameItems({inLanguage("پذیرایی", "Living room", "غرفة المعيشة"), inLanguage("آشپزخانه", "Kitchen", "المطبخ"),
                   inLanguage("حیاط", "Yard", "الفناء")});
        takeTokenOf(*server);
        return openPage(window);
    }
    // Sends a report of a playing song, as a player would, so page() must have logged the players
    // in first. The name is put into the JSON as it is, without escaping, so it must not contain a
    // quote or a backslash.
    void playing() {
        const std::string name = toStd(inLanguage("آهنگ باران", "Song of the rain", "أغنية المطر"));
        frame(T::COMM_AUDIO_GET_INFO, R"({"source": 5, "name": ")" + name + R"(", "playState": 2, "onlineSongId": 3,
            "volume": {"input": 0, "master": 40, "bass": 6, "treble": 10, "ch1": 60, "ch2": 45, "ch3": 80, "ch4": 100},
            "port": 1})");
        settleWindow();
    }
    // Waits until the pictures of the cards under root have come (or failed).
    static void pictures(QWidget* root) {
        // The cards are looked up again on each pass, so those added during the wait count too. A
        // card without a network picture is passed over, and a failed picture counts as done,
        // since only the loading state holds the wait.
        test::waitFor([&] {
            for (MusicCard* c : root->findChildren<MusicCard*>())
                if (c->networkPicture() && c->networkPicture()->state() == NetworkImage::State::Loading) return false;
            return true;
        }, 10000);
        settleWindow();
    }
    // Waits for a list to come to rest. Asking for pagesAsked() above 0 keeps a list that has not
    // started from passing as finished. Laying out the first page may call for another, hence the
    // second wait after the settle.
    static void rest(MusicPaging* paging) {
        test::waitFor([&] { return paging->pagesAsked() > 0 && !paging->isLoading(); }, 15000);
        settleWindow();
        test::waitFor([&] { return !paging->isLoading(); }, 15000);
    }
    // The index and the Tab type must name the same tab: 1 goes with ServerMusicsTab and 2 with
    // ServerArtistsTab. With a wrong pair findChild() gives null, which the callers assert
    // against.
    template <class Tab>
    Tab* tab(MusicPlayerPage* p, int index) {
        p->controller()->changeTab(index);
        settleWindow();
        return p->modeView()->findChild<Tab*>();
    }

    // Declared before the server, so the directory is removed only after the server that uses its
    // files is destroyed.
    QTemporaryDir certDir;
    test::SettingsGuard settings;
    std::unique_ptr<test::AccountServer> server;
};

TEST_F(MusicLibraryScreens, TheHomeTabLoadedAndWhileItsListsAreEmpty) {
    renderAll("music_library", "home", QStringLiteral("/checkPhone"), [&](MyApp& w) {
        MusicPlayerPage* p = page(w);
        ASSERT_NE(p, nullptr);
        // Both conditions are needed: before the requests start nothing is loading either, so the
        // count of 4 shows that they were made, and the flag that they are over.
        ASSERT_TRUE(test::waitFor([&] { return p->controller()->homeRequests() == 4 && !p->controller()->homeLoading(); }));
        settleWindow();
        pictures(p);
    });
    renderAll("music_library", "home_placeholders", QStringLiteral("/checkPhone"), [&](MyApp& w) {
        // With the hosts out of reach the four requests still run and end, but bring nothing, so
        // the lists keep their placeholders.
        MusicPlayerPage* p = page(w, false);
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(test::waitFor([&] { return p->controller()->homeRequests() == 4 && !p->controller()->homeLoading(); }));
        // The failed requests may raise a message, which would cover part of the picture.
        w.snackbars().close();
        settleWindow();
    });
}

TEST_F(MusicLibraryScreens, TheSongsAndArtistsTabs) {
    renderAll("music_library", "songs", QStringLiteral("/checkPhone"), [&](MyApp& w) {
        MusicPlayerPage* p = page(w);
        auto* t = tab<ServerMusicsTab>(p, 1);
        ASSERT_NE(t, nullptr);
        rest(t->paging());
        // The special cards page apart from the main list, so they get a wait of their own, until
        // their page counter has moved past 1.
        test::waitFor([&] { return t->specials().page > 1; }, 15000);
        settleWindow();
        pictures(p);
    });
    renderAll("music_library", "artists", QStringLiteral("/checkPhone"), [&](MyApp& w) {
        MusicPlayerPage* p = page(w);
        auto* t = tab<ServerArtistsTab>(p, 2);
        ASSERT_NE(t, nullptr);
        rest(t->paging());
        test::waitFor([&] { return t->specials().page > 1; }, 15000);
        settleWindow();
        pictures(p);
    });
}

TEST_F(MusicLibraryScreens, TheAlbumAndArtistDialogs) {
    renderAll("music_library", "artist_dialog", QStringLiteral("/checkPhone"), [&](MyApp& w) {
        MusicPlayerPage* p = page(w);
        playing();
        // Built from the peer's own catalogue, so the id is one that the peer knows when the
        // dialog asks for the artist's songs. The followed flag is changed on this copy only, not
        // in the catalogue.
        Artist a = Artist::fromServer(server->musicCatalogue().artists[1], mahal::test::engine().settings());
        a.followed = true;
        auto* d = openDialog<MusicArtistDialog>(p, w.context(), *building, a);
        // The dialog must have its own data before its list is waited for; the pictures come last,
        // as the cards that hold them exist only then.
        ASSERT_TRUE(test::waitFor([&] { return d->isLoaded(); }));
        rest(d->paging());
        pictures(d);
    });
    renderAll("music_library", "album_dialog", QStringLiteral("/checkPhone"), [&](MyApp& w) {
        MusicPlayerPage* p = page(w);
        playing();
        Album a = Album::fromServer(server->musicCatalogue().albums[3], mahal::test::engine().settings());
        // Only the name is replaced, after the album was read, so its id still leads the peer to
        // the right songs while the header has a title too long to fit.
        a.name = inLanguage("آلبومی با نامی بسیار بلند که در سرصفحه جا نمی شود ۴",
                            "An album with a very long name that does not fit its header 4",
                            "ألبوم باسم طويل جدا لا يتسع في رأسه ٤");
        auto* d = openDialog<MusicAlbumDialog>(p, w.context(), *building, a);
        ASSERT_TRUE(test::waitFor([&] { return d->isLoaded(); }));
        rest(d->paging());
        pictures(d);
    });
}

TEST_F(MusicLibraryScreens, EveryCardKind) {
    renderAll("music_library", "cards", QStringLiteral("/checkPhone"), [&](MyApp& w) {
        // No player page is opened here: the cards are filled from fixed texts, so they need
        // neither the log-in nor the peer's library.
        openDialog<CardsShowcase>(w.router().currentPage(), w.width());
        settleWindow();
    });
}

}  // namespace
