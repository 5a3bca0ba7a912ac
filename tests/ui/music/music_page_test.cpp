// The music player page, its play bar, the volume sheet, the synchronised
// players and the now-playing dialogs, driven with real mouse clicks, drags
// and keys in the program's window: what each sends to the player's board
// (a table of commands), what shows for which player state, and the faults
// mended (a rename reported only on "ok", a report redrawing only what
// shows the player, a page for another building with new controllers, a
// search outside server mode, a leader that is no player, a building
// without a main board).
#include "support/music_page_world.h"

#include "core/clock.h"
#include "support/fake_login.h"
#include "model/knx_device.h"
#include "protocol/commands/audio/audio_play.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/items/item_dialog.h"
#include "ui/music/music_controllers.h"
#include "ui/music/music_play_bar.h"
#include "ui/music/music_widgets.h"
#include "ui/music/now_playing_dialog.h"
#include "ui/music/sync_players_dialog.h"
#include "ui/music/volume_sheet.h"
#include "ui/scenarios/scenario_music_dialogs.h"
#include "ui/widgets/fade_label.h"
#include "ui/dialogs/hero_dialog_route.h"
#include "support/world.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

using namespace mahal;

namespace {

using T = CommandTypes;

// Fixture for the tests below. SetUp logs in, opens the window and stops there, so each test opens
// the page itself with openPage(). A test acts through click() and drag(), plays the board's part
// with frame() or reportSong(), and reads what was sent with take(). The players, the building,
// the board and the recording sender come from MusicPageWorld.
class MusicPage : public ::testing::Test, public test::MusicPageWorld {
protected:
    void SetUp() override {
        // The clock is set before anything else is built, so the progress tests can move it by
        // exact seconds instead of waiting.
        Clock::setForTest(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000));
        logInPlayers();
        settleAfterReport = true;
        openWindow();
        if (HasFatalFailure()) return;
    }
    // Undoes in order what outlives a test. The rename request is static and may hold a lambda
    // over a finished test's locals, so it goes first. The window is destroyed while the players
    // it shows still exist, then the world is closed, and the system clock comes back last.
    void TearDown() override {
        ItemDialog::setRenameRequest({});
        app.reset();
        closeWorld();
        Clock::useSystemClock();
    }

    // The commands sent since the last call: type, board, road, and the
    // body's keys after "port" where asked.
    std::vector<RecordingSender::Sent> take() {
        // Copies the tail of the sender's record from the mark and then moves the mark to the end,
        // so a second call straight after returns an empty list. Tests also call it just to drop
        // what earlier steps sent. The record must only grow between calls: were it cleared, the
        // mark would point past its end.
        auto out = std::vector<RecordingSender::Sent>(sender.sent.begin() + std::ptrdiff_t(seen), sender.sent.end());
        seen = sender.sent.size();
        return out;
    }
    // Reduces the commands to their types in sending order, so one comparison checks number, kind
    // and order together.
    static std::vector<T> types(const std::vector<RecordingSender::Sent>& s) {
        std::vector<T> out;
        for (const auto& x : s) out.push_back(x.type);
        return out;
    }
    DialogOverlay* top() const { return app->dialogs().top(); }
    // Null both when no dialog is open and when the top one is of another type, so one assertion
    // on the result covers both.
    template <class D>
    D* topAs() const { return dynamic_cast<D*>(top()); }
    // The visibility check makes a click on a hidden button fail here by its object name. An
    // ASSERT leaves this helper alone, not the test that called it. Since the click may rebuild
    // widgets, tests fetch pages, dialogs and buttons again where that can happen.
    static void click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        settleWindow();
    }
    // Moves in four equal steps between press and release: from 0 to 600 the slider sees 150, 300,
    // 450 and 600. The last move is already at the end, so the release brings no new place. A
    // slider that sends on each change may therefore send several commands for one drag, while one
    // that sends at the end sends one.
    static void drag(MusicSlider* s, double from, double to) {
        ASSERT_NE(s, nullptr);
        QTest::mousePress(s, Qt::LeftButton, {}, s->pointFor(from));
        for (int i = 1; i <= 4; ++i) {
            const QPoint p = s->pointFor(from + (to - from) * i / 4);
            // Built by hand so that the move says the left button is held. A move without it would
            // be hovering, not dragging.
            QMouseEvent move(QEvent::MouseMove, p, s->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(s, &move);
        }
        QTest::mouseRelease(s, Qt::LeftButton, {}, s->pointFor(to));
        settleWindow();
    }
    // The full report of output 1, which is Living's. The name is put into the JSON unescaped, so
    // it must hold no quote or backslash, and extra goes just before the closing brace, so it must
    // begin with a comma. Play state 2 is playing. Master 31 is the level that the volume sheet's
    // Main slider shows at 7, a number later tests rely on.
    void reportSong(const char* name = "Song one", int source = 1, int playState = 2, const char* extra = "") {
        frame(T::COMM_AUDIO_GET_INFO,
              std::string(R"({"source": )") + std::to_string(source) + R"(, "name": ")" + name +
                  R"(", "playState": )" + std::to_string(playState) + R"(, "volume": {"input": 0, "master": 31,
                  "bass": 8, "treble": 8, "ch1": 100, "ch2": 100, "ch3": 100, "ch4": 100}, "port": 1)" + extra + "}");
    }
    // Looked up at each call, not kept, because opening the page for another building replaces the
    // controller.
    MusicPlayerPageController* controller() { return musicPageController(app->controllers()); }
    // The default width is above 500, so the page shows its actions as buttons. The options take
    // the login by pointer, and openUrl does nothing, so a test can't start a browser.
    void openWindow(QSize size = {1024, 700}) {
        MyApp::Options o;
        o.engine = test::parts();
        o.login = &login;
        o.openUrl = [](const QUrl&) {};
        app = std::make_unique<MyApp>(o);
        app->resize(size);
        app->show();
        // ASSERT leaves only this method, so a caller that goes on afterwards has to ask
        // HasFatalFailure() itself.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    }
    MusicPlayerPage* openPage() { return MusicPageWorld::openPage(*app); }

    // Declared before the window that points to it, so it is destroyed after the window even
    // without TearDown.
    test::FakeLogin login;
    std::unique_ptr<MyApp> app;
    // How many of the sender's records take() has already handed out, and so the index of the
    // first new one.
    std::size_t seen = 0;
};

TEST_F(MusicPage, OpeningAsksTheMainBoardLocallyAndThePlayerAndChoosingAnotherAsksOnlyIt) {
    MusicPlayerPage* page = openPage();
    ASSERT_NE(page, nullptr);
    // The mark is still 0 here, so this list holds whatever the sender has recorded so far.
    // Exactly two commands means that opening the window before the page added none.
    const auto sent = take();
    ASSERT_EQ(types(sent), (std::vector<T>{T::COMM_SYS_NET_DEVICES, T::COMM_AUDIO_GET_INFO}));
    EXPECT_EQ(sent[0].board, board);
    EXPECT_EQ(sent[0].road, ConnectionMode::Local) << "the network devices on the local road only";
    EXPECT_EQ(sent[1].json["port"], 1) << "the first player, none being active";
    EXPECT_EQ(building->musicPlayer.lock(), living);
    EXPECT_EQ(page->titleButton()->text(), QStringLiteral("Living"));
    EXPECT_EQ(page->tabButtons().size(), 5);
    EXPECT_EQ(controller()->tab(), 0);

    click(page->titleButton());
    auto* picker = topAs<PickerDialogBase>();
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->choices().size(), 3);
    EXPECT_EQ(picker->choices()[1]->text(), QStringLiteral("Kitchen"));
    click(picker->choices()[1]);
    const auto chosen = take();
    ASSERT_EQ(types(chosen), (std::vector<T>{T::COMM_AUDIO_GET_INFO}));
    EXPECT_EQ(chosen[0].json["port"], 2);
    // The choice is kept on the building, not in the page. That is why the page opened again below
    // starts with Kitchen, although its widgets are new.
    EXPECT_EQ(building->musicPlayer.lock(), kitchen);

    // Back, and the page again: the chosen player.
    app->router().back();
    settleWindow();
    page = openPage();
    EXPECT_EQ(page->titleButton()->text(), QStringLiteral("Kitchen"));
    // Opening again asks both once more, unlike choosing a player, which asked only for the new
    // player's state.
    EXPECT_EQ(types(take()), (std::vector<T>{T::COMM_SYS_NET_DEVICES, T::COMM_AUDIO_GET_INFO}));
}

TEST_F(MusicPage, WithoutAMainBoardThePlayerIsStillAskedAndTheTabsSetUp) {
    // Id 0 leaves the building with no main board. The request for the network devices is
    // addressed to that board and drops out; the player's own request must still go, and the five
    // tabs of server mode must still be set up.
    building->device_id = 0;
    ASSERT_EQ(building->getDevice(), nullptr);
    MusicPlayerPage* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(types(take()), (std::vector<T>{T::COMM_AUDIO_GET_INFO}));
    EXPECT_EQ(controller()->tabCount(), 5);
}

TEST_F(MusicPage, APageForAnotherBuildingGetsNewControllersAndTheSameBuildingKeepsThem) {
    MusicPlayerPage* page = openPage();
    MusicPlayerPageController* first = page->controller();
    // Mode state is made by the given function and kept by the controller under its key. A bare
    // QObject is enough here, since the test follows only its lifetime.
    QObject* search = first->modeState("search", [] { return std::make_unique<QObject>(); });
    app->router().back();
    page = openPage();
    EXPECT_EQ(page->controller(), first) << "the same building: the home lists stay";
    // Another building: its own controller, and the mode state anew.
    Building other;
    other.id = 99;
    // QPointer turns null when its object is destroyed. The raw pointers would dangle after the
    // replacement below and must not be read from then on.
    QPointer<QObject> gone(search);
    QPointer<MusicPlayerPageController> old(first);
    auto c = openMusicPageController(app->context(), *building);
    EXPECT_EQ(c, first);
    // Controllers are matched by the building's id. The items are moved to 6 as well, so that the
    // players still belong to the building when the new controller looks for them.
    building->id = 6;  // the user's building now answers to another id
    for (const auto& i : building->items) i->building_id = 6;
    auto* fresh = openMusicPageController(app->context(), *building);
    // The test runs no events between the call and this check, so the old controller has to be
    // destroyed within the call itself; one left to a deferred delete would still be seen here.
    EXPECT_TRUE(old.isNull());
    EXPECT_TRUE(gone.isNull()) << "the search controller goes with its page controller";
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->buildingId(), 6);
}

TEST_F(MusicPage, TheStoragePickerOffersMyStorageOnlyOnTheLocalRoadAndTheTabsFollowTheMode) {
    MusicPlayerPage* page = openPage();
    take();
    // With the server connection alone the picker has two choices, server and card. The network
    // connection set further down adds My Storage between them, so index 1 is the card in the
    // first picker and My Storage in the second.
    board->setServerConnected(true);
    click(page->storageButton());
    auto* picker = topAs<PickerDialogBase>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->choices().size(), 2);
    EXPECT_EQ(picker->choices()[1]->text(), QStringLiteral("کارت حافظه"));
    click(picker->choices()[1]);
    EXPECT_EQ(living->usingStorage, UsingStorage::sd);
    // The change of mode may have put another page in place, so it is taken from the router again
    // before its tab bar is read.
    page = qobject_cast<MusicPlayerPage*>(app->router().currentPage());
    EXPECT_EQ(page->tabBar(), nullptr) << "no tab bar on the card";
    EXPECT_EQ(controller()->tabCount(), 0);
    // Nothing is sent for the mode itself; the card view, made now, lists
    // the card's root.
    const auto sent = take();
    ASSERT_EQ(types(sent), std::vector<T>{T::COMM_FTP_SCAN_PATH});
    EXPECT_EQ(sent[0].json["path"], "/1:");

    board->setNetworkConnected(true);
    click(page->storageButton());
    picker = topAs<PickerDialogBase>();
    ASSERT_EQ(picker->choices().size(), 3);
    click(picker->choices()[1]);
    // The number of tabs tells the modes apart: 5 for the server, 4 for My Storage and 0 for the
    // card. Coming back from 4 to 5 also starts at the first tab again.
    EXPECT_EQ(controller()->tabCount(), 4);
    click(page->storageButton());
    click(topAs<PickerDialogBase>()->choices()[0]);
    EXPECT_EQ(controller()->tabCount(), 5);
    EXPECT_EQ(controller()->tab(), 0);
    click(page->tabButtons()[2]);
    EXPECT_EQ(controller()->tab(), 2);
    EXPECT_TRUE(page->tabButtons()[2]->isChecked());
}

TEST_F(MusicPage, ASearchFromOutsideServerModeSwitchesToItsSearchTab) {
    openPage();
    std::vector<QString> searched;
    // Stands in for the search itself and notes the term. The controller is left to do the rest:
    // switch the storage to the server, choose the search tab and pass the term on.
    app->context().openers.music.search = [&](MusicPlayerPageController&, const QString& t) { searched.push_back(t); };
    controller()->changeUsingStorage(UsingStorage::sd);
    controller()->search(QStringLiteral("پاپ"));
    // The hook holds a reference to the local list, so it is cleared before the list goes out of
    // scope.
    app->context().openers.music.search = {};
    EXPECT_EQ(living->usingStorage, UsingStorage::server);
    EXPECT_EQ(controller()->tab(), MusicPlayerPageController::kSearchTab);
    EXPECT_EQ(searched, (std::vector<QString>{QStringLiteral("پاپ")}));
}

TEST_F(MusicPage, ActionsAreButtonsInAWideWindowAndAMoreMenuUpTo500WithBluetoothForAdminsOfAPlayerWithIt) {
    struct Case {
        int width;
        bool admin, hasBT;
        bool buttons;
        int actions;
    };
    // The widths stand on both sides of the limit: 501 still has buttons, 500 already has the
    // menu. Bluetooth makes the fourth action and needs both an admin and a player that has it: at
    // 501 the user is no admin, at 480 the player has none, and both give 3.
    for (const Case c : {Case{1024, true, true, true, 4}, Case{501, false, true, true, 3}, Case{500, true, true, false, 4},
                         Case{480, true, false, false, 3}}) {
        // Rights, the Bluetooth flag and the width are set before the page is opened, so that it
        // is built for the case. The page is left again at the end of the loop, and the next case
        // starts afresh.
        building->isAdmin = c.admin;
        living->hasBT = c.hasBT;
        app->resize(c.width, 700);
        MusicPlayerPage* page = openPage();
        settleWindow();
        page = qobject_cast<MusicPlayerPage*>(app->router().currentPage());
        SCOPED_TRACE(c.width);
        EXPECT_EQ(page->moreButton() == nullptr, c.buttons);
        if (c.buttons) {
            EXPECT_EQ(page->actionButton(MusicPlayerPageButton::bluetooth) != nullptr, c.actions == 4);
        } else {
            ASSERT_NE(page->moreMenu(), nullptr);
            EXPECT_EQ(page->moreMenu()->actions().size(), c.actions);
            // Rename is the last entry with Bluetooth and without it, so the optional action must
            // be put in before it.
            EXPECT_EQ(page->moreMenu()->actions().last()->text(), QStringLiteral("تغییر نام"));
        }
        app->router().back();
        settleWindow();
    }
}

TEST_F(MusicPage, AReportRedrawsOnlyWhatShowsThePlayerAndThePlayBarComesWithASongName) {
    // Set before the page opens, because the first tab's view is made during the opening. The
    // plain label takes the place of the real tab, so nothing but the reports can cause a rebuild.
    app->context().openers.music.serverTab = [](MusicPlayerPageController&, int tab, QWidget* parent) {
        auto* w = new QLabel(QStringLiteral("tab %1").arg(tab), parent);
        w->setObjectName(QStringLiteral("standIn"));
        return w;
    };
    MusicPlayerPage* page = openPage();
    app->context().openers.music.serverTab = {};
    EXPECT_EQ(page->playBar(), nullptr);
    // Counted after the opening and before the first report. From here the play bar may appear and
    // change its text, but neither the count nor the tab's widget may change.
    const int builds = page->builds();
    QWidget* view = page->modeView();
    reportSong("First song");
    ASSERT_NE(page->playBar(), nullptr);
    EXPECT_EQ(page->playBar()->title()->text(), QStringLiteral("First song"));
    for (int i = 0; i < 5; ++i) frame(T::COMM_AUDIO_PROGRESS, R"({"source": 1, "position": 100, "id": 0, "port": 1})");
    reportSong("Second");
    EXPECT_EQ(page->builds(), builds) << "the page is not built again";
    EXPECT_EQ(page->modeView(), view);
    EXPECT_EQ(page->playBar()->title()->text(), QStringLiteral("Second"));
    // The empty name makes a wrong routing visible: were this report of output 2 applied to
    // Living, the bar would lose its title.
    frame(T::COMM_AUDIO_GET_INFO, R"({"source": 1, "name": "", "port": 2})");
    EXPECT_EQ(page->playBar()->title()->text(), QStringLiteral("Second")) << "another output's report";
}

TEST_F(MusicPage, ThePlayBarSendsItsCommandsAndFollowsSourceSyncAndRecording) {
    MusicPlayerPage* page = openPage();
    reportSong();
    take();
    MusicPlayBarWidget* bar = page->playBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->layoutDirection(), Qt::LeftToRight) << "left to right in Persian too";
    EXPECT_LT(bar->songArea()->x(), bar->previous()->x());
    // Previous and next are the same command, told apart by its "next" key: 0 goes back, 1 goes
    // on. Play/pause depends on the state: the report said playing, so the first click sends
    // PAUSE.
    click(bar->previous());
    click(bar->playPause());
    click(bar->next());
    // The board's own PAUSE report puts the player in the paused state, and the same button must
    // then send RESUME.
    frame(T::COMM_AUDIO_PAUSE, R"({"port": 1})");
    click(bar->playPause());
    const auto sent = take();
    ASSERT_EQ(types(sent), (std::vector<T>{T::COMM_AUDIO_NEXT, T::COMM_AUDIO_PAUSE, T::COMM_AUDIO_NEXT,
                                           T::COMM_AUDIO_RESUME}));
    EXPECT_EQ(sent[0].json["next"], 0);
    EXPECT_EQ(sent[2].json["next"], 1);
    EXPECT_EQ(sent[3].json["id"], 0);
    for (const auto& s : sent) EXPECT_EQ(s.json["port"], 1);

    // 62 is Kitchen's item id. A follower can't skip songs itself, so next is disabled, but the
    // song area stays usable, since the dialog can still be opened from it.
    reportSong("Song one", 1, 2, R"(, "syncedItem": 62)");
    EXPECT_FALSE(bar->next()->isEnabled()) << "following another player";
    EXPECT_TRUE(bar->songArea()->isEnabled());
    for (int source : {3, 6}) {
        reportSong("Live", source);
        EXPECT_FALSE(bar->next()->isVisible()) << source;
    }
    // The report after the flag makes the bar draw itself again and so read the new mode. Setting
    // the flag alone would not be enough to rely on.
    building->scenarioMode = true;
    reportSong();
    EXPECT_FALSE(bar->songArea()->isEnabled());
    building->scenarioMode = false;
}

TEST_F(MusicPage, RenameIsReportedOnlyOnOkAndAnEmptyNameIsRefused) {
    MusicPlayerPage* page = openPage();
    QString answer = R"({"msg": "no"})";
    std::vector<Json> asked;
    // Takes the place of the server. It answers at once, before the click on confirm returns, and
    // reads the answer by reference, so changing that variable changes the next reply. The locals
    // it refers to are why TearDown clears the request.
    ItemDialog::setRenameRequest([&](Urls, Json p, std::function<void(const QString&)> done) {
        asked.push_back(p);
        done(answer);
    });
    const auto renameTo = [&](const QString& name) {
        page->handleButtonClick(MusicPlayerPageButton::rename);
        auto* d = topAs<RenameDialog>();
        ASSERT_NE(d, nullptr);
        // The field opens with the present name. Selecting and deleting it first makes the typed
        // text the whole new name instead of an addition to it.
        d->nameController()->selectAll();
        QTest::keyClick(d->nameController(), Qt::Key_Backspace);
        QTest::keyClicks(d->nameController(), name);
        click(d->confirmButton());
    };
    renameTo(QStringLiteral("Salon"));
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0], Json::parse(R"({"id": "61", "name": "Salon", "building_id": "5"})"));
    EXPECT_EQ(living->name(), QStringLiteral("Living")) << "refused";
    answer = R"({"msg": "ok"})";
    renameTo(QStringLiteral("Salon"));
    EXPECT_EQ(living->name(), QStringLiteral("Salon"));
    EXPECT_EQ(page->titleButton()->text(), QStringLiteral("Salon"));
    renameTo(QStringLiteral("   "));
    // Two requests came from the refused and the accepted "Salon". The count staying at 2 shows
    // that the three spaces were stopped before any request.
    EXPECT_EQ(asked.size(), 2U) << "a blank name is not sent";
}

TEST_F(MusicPage, TheVolumeSheetSetsToneAndRegionsWithOneCommandPerChange) {
    openPage();
    take();
    ASSERT_TRUE(showVolumeBottomSheet(app->context(), {.owner = app->router().currentPage(), .player = living}));
    settleWindow();
    auto* sheet = topAs<MusicPlayerVolumeWidget>();
    ASSERT_NE(sheet, nullptr);
    // A bottom sheet: on the window's foot, centred across it.
    const QRect frame = sheet->surface()->geometry();
    // QRect::bottom() and right() are the last pixel inside, hence the 1 taken off. The next line
    // compares the left margin with the right one.
    EXPECT_EQ(frame.bottom(), app->height() - 1);
    EXPECT_EQ(frame.left(), app->width() - 1 - frame.right());
    ASSERT_EQ(sheet->regionSliders().size(), 2) << "regions 5 and 7; output 4 has none";
    // Main to 10: master 35, still at 10 at the next tick.
    drag(sheet->main(), 0, 10);
    EXPECT_EQ(living->volume.master, 35);
    // The tick is called by hand, so the test needn't wait for the timer. It draws the sliders
    // from the player's levels, and the thumb has to stay where the drag left it.
    sheet->tick();
    EXPECT_EQ(sheet->main()->value(), 10);
    auto sent = take();
    ASSERT_FALSE(sent.empty());
    for (const auto& s : sent) EXPECT_EQ(s.type, T::COMM_AUDIO_SET_OPTIONS);
    EXPECT_EQ(sent.back().json["master"], 35);
    // Region 5 to half: its outputs at half their caps, one command.
    MusicSlider* hall = sheet->regionSliders()[0];
    // Pressed and released at one point, not dragged, so there is one change and exactly one
    // command can be asked for. The caps are 80 and 60, so 50 percent gives 40 and 30. Output 3
    // belongs to the other region and keeps its 100. Read back, 40 of 80 and 30 of 60 both make
    // the 50 shown.
    QTest::mousePress(hall, Qt::LeftButton, {}, hall->pointFor(50));
    QTest::mouseRelease(hall, Qt::LeftButton, {}, hall->pointFor(50));
    settleWindow();
    sent = take();
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(living->volume.ch1, 40);
    EXPECT_EQ(living->volume.ch2, 30);
    EXPECT_EQ(living->volume.ch3, 100);
    EXPECT_EQ(sent[0].json["ch1"], 40);
    EXPECT_EQ(sheet->channelValues()[0], 50);
    drag(sheet->bass(), 8, 15);
    EXPECT_EQ(living->volume.bass, 15);
    // A report moves master, bass and treble at the next tick.
    reportSong();
    // The sheet takes up a report at its tick, not on arrival. The reported bass 8 replaces the 15
    // just dragged, and master 31 shows at 7.
    sheet->tick();
    EXPECT_EQ(sheet->bass()->value(), 8);
    EXPECT_EQ(sheet->main()->value(), 7);
    EXPECT_TRUE(sheet->timer().isActive());
    sheet->dismiss();
    settleWindow();
}

// The sheet's Main slider: each key and each click on its groove moves it
// by its step or to the place clicked, sends the level, and the next tick,
// which redraws from the level, leaves it there (positions 1 and 2 are
// levels 0 and 10, and level 10 is shown at 1 when drawn from the level
// alone; 58 to 60 are levels 62 and 63).
TEST_F(MusicPage, TheSheetsMainSliderMovesByItsStepForKeysAndClicksAndStays) {
    openPage();
    // Set before the sheet opens, because the sheet draws its first position from it. Positions 0
    // and 1 are both level 0, and a level drawn without a known position takes the 1.
    living->volume.master = 0;
    ASSERT_TRUE(showVolumeBottomSheet(app->context(), {.owner = app->router().currentPage(), .player = living}));
    settleWindow();
    auto* sheet = topAs<MusicPlayerVolumeWidget>();
    ASSERT_NE(sheet, nullptr);
    MusicSlider* s = sheet->main();
    EXPECT_EQ(s->value(), 1) << "level 0 shows at 1";
    s->setFocus();
    struct Move {
        const char* what;
        std::function<void()> act;
        double to;
    };
    // Makes a step that presses the key later, when the loop runs it. The slider and the key are
    // copied into it, so the step doesn't depend on this call's arguments.
    const auto key = [s](Qt::Key k) { return [s, k] { QTest::keyClick(s, k); }; };
    const auto groove = [s](double at) {
        return [s, at] { QTest::mouseClick(s, Qt::LeftButton, {}, s->pointFor(at)); };
    };
    // One walk, not separate cases: each row starts where the one before ended, so rows can't be
    // moved or dropped alone. From 1 it goes 2, 3, then a page of 6 (a tenth of 0 to 60) to 9,
    // back over 8, 2 and 1, by a click to 2, and then 60, 59, 58 and 0.
    const Move moves[] = {
        {"Up", key(Qt::Key_Up), 2},
        {"Right", key(Qt::Key_Right), 3},
        {"Page Up, a tenth of the range", key(Qt::Key_PageUp), 9},
        {"Down", key(Qt::Key_Down), 8},
        {"Page Down", key(Qt::Key_PageDown), 2},
        {"Left", key(Qt::Key_Left), 1},
        {"a click on the groove", groove(2), 2},
        {"End", key(Qt::Key_End), 60},
        {"Down at the top", key(Qt::Key_Down), 59},
        {"a click within level 62", groove(58), 58},
        {"Home", key(Qt::Key_Home), 0},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        take();
        m.act();
        settleWindow();
        // The expected level comes from the model's own conversion of the position. The test thus
        // checks that slider, player and command agree, not the curve itself.
        Volume expected;
        expected.setMasterLog(m.to);
        EXPECT_EQ(s->value(), m.to);
        EXPECT_EQ(living->volume.master, expected.master);
        const auto sent = take();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().json["master"], expected.master);
        // The hard case is position 2. Its level 10, drawn from the level alone, would come out at
        // 1 and pull the thumb back after each key, so the sheet has to remember the position as
        // long as the level still matches it.
        sheet->tick();
        EXPECT_EQ(s->value(), m.to) << "redrawn from the level";
    }
    // A report's level shows at its own position.
    reportSong();
    // The slider stood at 0 after Home. The reported level 31 no longer matches that place, so the
    // remembered position gives way to the level's own, 7.
    sheet->tick();
    EXPECT_EQ(s->value(), 7);
    sheet->dismiss();
    settleWindow();
}

TEST_F(MusicPage, TheSheetLimitedToARegionAndAStepsSheetWorkOnTheirOwn) {
    openPage();
    take();
    // A region limits the sheet to that region's slider. Region 9 has no outputs on this player,
    // so the sheet must open with no region slider at all instead of failing.
    showVolumeBottomSheet(app->context(), {.owner = app->router().currentPage(), .player = living, .reg = 7});
    settleWindow();
    ASSERT_EQ(topAs<MusicPlayerVolumeWidget>()->regionSliders().size(), 1);
    top()->dismiss();
    showVolumeBottomSheet(app->context(), {.owner = app->router().currentPage(), .player = living, .reg = 9});
    settleWindow();
    EXPECT_TRUE(topAs<MusicPlayerVolumeWidget>()->regionSliders().empty());
    top()->dismiss();

    // A scene step's record: the step's levels go to the board, its ticks
    // send nothing, and the player's own record stays the board's.
    Volume step;
    // Output 3 belongs to region 7, so its tick must be off when the sheet opens, while region 5,
    // with outputs 1 and 2 enabled, is ticked.
    step.ch3Enabled = false;
    int changes = 0;
    showVolumeBottomSheet(
        app->context(),
        {.owner = app->router().currentPage(), .player = living, .scenarioMode = true, .volume = &step, .changed = [&] {
             ++changes;
         }});
    settleWindow();
    auto* sheet = topAs<MusicPlayerVolumeWidget>();
    ASSERT_EQ(sheet->regionTicks().size(), 2);
    EXPECT_TRUE(sheet->regionTicks()[0]->isChecked());
    EXPECT_FALSE(sheet->regionTicks()[1]->isChecked());
    take();
    // One tick stands for the whole region, so this click turns off both outputs 1 and 2 in the
    // step.
    click(sheet->regionTicks()[0]);
    EXPECT_FALSE(step.ch1Enabled);
    EXPECT_FALSE(step.ch2Enabled);
    EXPECT_TRUE(take().empty()) << "a tick sends nothing";
    drag(sheet->treble(), 8, 12);
    EXPECT_EQ(step.treble, 12);
    EXPECT_EQ(living->volume.treble, 8) << "the player's own record is not the step's";
    const auto sent = take();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().json["treble"], 12);
    // At least one call for the tick and one for the drag. The drag may bring more, as it passes
    // several positions.
    EXPECT_GE(changes, 2);
}

TEST_F(MusicPage, TheSynchronisedPlayersEditACopyAppliedAndSentOnOkOnly) {
    openPage();
    // Rows follow the order of syncSupportItems: row 0 is player 62, row 1 is 63. The list names
    // what can follow, and syncedPlayers what follows now, hence the second row's tick.
    reportSong("Song", 1, 2, R"(, "syncSupportItems": [62, 63, 99], "syncedPlayers": [63])");
    take();
    openDialog<SyncPlayingItemsDialog>(app->router().currentPage(), app->context(), living);
    settleWindow();
    auto* d = topAs<SyncPlayingItemsDialog>();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->rows().size(), 2) << "99 is no player of the building";
    EXPECT_FALSE(d->rows()[0]->isChecked());
    EXPECT_TRUE(d->rows()[1]->isChecked());
    // The ticks edit a copy: closed without Ok, nothing is sent and the
    // player's list is as it was.
    click(d->rows()[0]);
    // The copy now holds 62 alone, the opposite of the player's 63, so any leak from the copy into
    // the player would show in the next line.
    click(d->rows()[1]);
    EXPECT_EQ(living->syncedPlayers, (std::vector<std::int64_t>{63})) << "not the player's own list";
    d->closeButton()->click();
    settleWindow();
    EXPECT_TRUE(take().empty()) << "closed without Ok";
    EXPECT_EQ(living->syncedPlayers, (std::vector<std::int64_t>{63}));

    // Ok puts the copy in the player's list and sends it.
    openDialog<SyncPlayingItemsDialog>(app->router().currentPage(), app->context(), living);
    settleWindow();
    d = topAs<SyncPlayingItemsDialog>();
    EXPECT_FALSE(d->rows()[0]->isChecked()) << "the ticks of before were given up";
    EXPECT_TRUE(d->rows()[1]->isChecked());
    click(d->rows()[0]);
    click(d->okButton());
    auto sent = take();
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].type, T::COMM_AUDIO_SYNC);
    std::vector<std::string> keys;
    // The keys are compared in the order of the body. They are not alphabetical ("sync" stands
    // before "r"), so this also holds the JSON type to keeping the order of insertion.
    for (const auto& [k, v] : sent[0].json.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"port", "sync", "r", "syncedPlayers", "tick", "user"}));
    EXPECT_EQ(sent[0].json["sync"], true);
    // A newly ticked player goes to the end of the list: 63 was there, 62 is added behind it.
    EXPECT_EQ(sent[0].json["syncedPlayers"], Json::parse("[63, 62]"));
    EXPECT_EQ(living->syncedPlayers, (std::vector<std::int64_t>{63, 62}));

    // Every follower unticked and confirmed: "sync" false, an empty list.
    openDialog<SyncPlayingItemsDialog>(app->router().currentPage(), app->context(), living);
    settleWindow();
    d = topAs<SyncPlayingItemsDialog>();
    click(d->rows()[0]);
    click(d->rows()[1]);
    click(d->okButton());
    sent = take();
    ASSERT_EQ(sent.size(), 1U);
    // "sync" follows from the list: true with at least one follower, false with none. The empty
    // list is still sent as an array, not left out, which tells the board to let its followers go.
    EXPECT_EQ(sent[0].json["sync"], false);
    EXPECT_EQ(sent[0].json["syncedPlayers"], Json::array());
    EXPECT_TRUE(living->syncedPlayers.empty());
}

// Fixture for the now-playing dialog. Its clock, window and recorder are those of MusicPage.
class NowPlaying : public MusicPage {
protected:
    // The report must come before the click, since the play bar exists only once a song has a
    // name. What the opening sent is dropped, so the tests see only the dialog's own commands. The
    // click starts a flight, and land() ends it at once, because the dialog isn't on the stack
    // before then. The result is null if the dialog did not open.
    MusicPlayingDialog* open() {
        MusicPlayerPage* page = openPage();
        reportSong();
        take();
        click(page->playBar()->songArea());
        if (auto* flight = HeroDialogRoute::flightIn(app.get())) flight->land();
        settleWindow();
        return topAs<MusicPlayingDialog>();
    }
};

TEST_F(NowPlaying, OpensByTheFlightAndSendsItsTransportCommands) {
    MusicPlayingDialog* d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->isDismissible());
    // Finds the button anew at each use, so a redraw after a report can't leave the test with a
    // pointer to a deleted one.
    const auto button = [&](const char* name) { return d->findChild<QPushButton*>(QString::fromLatin1(name)); };
    // The play modes' cycle, from the board's reported mode.
    struct Mode {
        const char* report;
        std::int64_t playMode, shuffle;
    };
    // The next mode is worked out from the one the board reported, and shuffle comes after the
    // last play mode: (0, 0) to (1, 0), (2, 0), then (0, 1) and back to (0, 0). Each row's report
    // sets its start, so the rows don't lean on one another.
    for (const Mode& m : {Mode{R"({"playMode": 0, "shuffle": 0, "port": 1})", 1, 0},
                          Mode{R"({"playMode": 1, "shuffle": 0, "port": 1})", 2, 0},
                          Mode{R"({"playMode": 2, "shuffle": 0, "port": 1})", 0, 1},
                          Mode{R"({"playMode": 0, "shuffle": 1, "port": 1})", 0, 0}}) {
        frame(T::COMM_AUDIO_PLAY_MODE, m.report);
        click(button("playModeButton"));
        const auto sent = take();
        ASSERT_EQ(sent.size(), 1U) << m.report;
        EXPECT_EQ(sent[0].type, T::COMM_AUDIO_PLAY_MODE);
        EXPECT_EQ(sent[0].json["playMode"], m.playMode) << m.report;
        EXPECT_EQ(sent[0].json["shuffle"], m.shuffle) << m.report;
    }
    click(button("nextButton"));
    click(button("playButton"));
    EXPECT_EQ(types(take()), (std::vector<T>{T::COMM_AUDIO_NEXT, T::COMM_AUDIO_PAUSE}));

    // A drag of the seek bar sends one SEEK, at its end.
    drag(d->seekBar(), 0, 600);
    auto sent = take();
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].type, T::COMM_AUDIO_SEEK);
    EXPECT_EQ(sent[0].json["position"], 600);
    EXPECT_EQ(living->position, 600);

    // The master volume: each change; the slider stays where it was left
    // (0 and 1 are both level 0).
    drag(d->volumeSlider(), 30, 0);
    sent = take();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().type, T::COMM_AUDIO_SET_OPTIONS);
    EXPECT_EQ(living->volume.master, 0);
    settleWindow();
    // Level 0 drawn by itself would show at 1, as the volume sheet does on opening. Staying at 0
    // shows that the place under the finger is kept.
    EXPECT_EQ(d->volumeSlider()->value(), 0);
}

TEST_F(NowPlaying, ThePictureTitleAndControlsFlyIntoTheDialogAndBackWhenItCloses) {
    // A wide window and a narrow one lay the dialog out differently, and the landing places must
    // be right in both. The second pass uses the same window, so the first has to leave no dialog
    // or flight behind.
    for (const QSize size : {QSize(1024, 700), QSize(480, 800)}) {
        app->resize(size);
        MusicPlayerPage* page = openPage();
        reportSong();
        settleWindow();
        MusicPlayBarWidget* bar = page->playBar();
        ASSERT_NE(bar, nullptr);
        // Rectangles in the window's coordinates, so that places in the bar, in the dialog and in
        // the flight can be compared directly.
        const auto inWindow = [&](const QWidget* w) { return QRect(w->mapTo(app.get(), QPoint()), w->size()); };
        // Taken before the click, as the places the flight has to start from. The tags are what
        // join a widget in the bar to its counterpart in the dialog.
        const std::vector<std::pair<QString, QRect>> barPlaces{
            {QStringLiteral("playingImage"), inWindow(bar->findChild<QWidget*>(QStringLiteral("playingImage")))},
            {QStringLiteral("playingName"), inWindow(bar->title())},
            {QStringLiteral("prevButton"), inWindow(bar->previous())},
            {QStringLiteral("playButton"), inWindow(bar->playPause())},
            {QStringLiteral("nextButton"), inWindow(bar->next())}};
        click(bar->songArea());
        HeroDialogRoute* flight = HeroDialogRoute::flightIn(app.get());
        ASSERT_NE(flight, nullptr);
        EXPECT_FALSE(flight->returning());
        EXPECT_EQ(top(), nullptr) << "not before the flight lands";
        ASSERT_EQ(flight->elements().size(), barPlaces.size());
        for (const auto& [tag, place] : barPlaces) {
            const auto e = std::find_if(flight->elements().begin(), flight->elements().end(),
                                        [&](const HeroDialogRoute::Element& x) { return x.tag == tag; });
            ASSERT_NE(e, flight->elements().end()) << tag.toStdString();
            EXPECT_EQ(e->from, place) << tag.toStdString();
        }
        // Halfway each element is between its two places; a press waits.
        flight->setProgress(0.5);
        for (const auto& e : flight->elements()) {
            const QRectF mid = HeroDialogRoute::flightRect(e.from, e.to, flight->progress());
            EXPECT_NE(mid, QRectF(e.from)) << e.tag.toStdString();
            EXPECT_NE(mid, QRectF(e.to)) << e.tag.toStdString();
        }
        click(bar->songArea());
        // Flights of the earlier pass may still wait for their deferred deletion, and findChildren
        // would count them along with the one this click must not double.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the last size's
        EXPECT_EQ(app->findChildren<HeroDialogRoute*>().size(), 1);
        // Where it lands is where the dialog shows each element.
        std::vector<HeroDialogRoute::Element> landing(flight->elements().begin(), flight->elements().end());
        flight->land();
        settleWindow();
        auto* d = topAs<MusicPlayingDialog>();
        ASSERT_NE(d, nullptr);
        for (const auto& e : landing) {
            QWidget* there = nullptr;
            // Widgets are found by their heroTag property. Hidden ones are passed over, since more
            // than one widget in the dialog may carry the same tag.
            for (QWidget* w : d->findChildren<QWidget*>())
                if (w->property("heroTag").toString() == e.tag && w->isVisible()) there = w;
            ASSERT_NE(there, nullptr) << e.tag.toStdString();
            EXPECT_EQ(inWindow(there), e.to) << e.tag.toStdString() << " at " << size.width();
        }
        // Closing it flies them back to the bar.
        click(d->closeButton());
        HeroDialogRoute* back = HeroDialogRoute::flightIn(app.get());
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->returning());
        EXPECT_EQ(back->elements().size(), barPlaces.size());
        // The way back is the same flight with its ends exchanged: it starts where the first one
        // landed and ends where that one began.
        for (const auto& e : back->elements()) {
            const auto there = std::find_if(landing.begin(), landing.end(),
                                            [&](const HeroDialogRoute::Element& x) { return x.tag == e.tag; });
            ASSERT_NE(there, landing.end());
            EXPECT_EQ(e.from, there->to) << e.tag.toStdString();
            EXPECT_EQ(e.to, there->from) << e.tag.toStdString();
        }
        back->setProgress(1);
        settleWindow();
        // Deletes the finished flight for certain, so the lookup after it can't find one that is
        // only waiting to be deleted.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(HeroDialogRoute::flightIn(app.get()), nullptr);
        EXPECT_EQ(top(), nullptr);
        // A dialog closed while its flight back runs: the bar opens it again at once.
        click(bar->songArea());
        HeroDialogRoute::flightIn(app.get())->land();
        settleWindow();
        click(topAs<MusicPlayingDialog>()->closeButton());
        ASSERT_TRUE(HeroDialogRoute::flightIn(app.get()) && HeroDialogRoute::flightIn(app.get())->returning());
        // Clicking while the return flight runs must replace it by one going out. If it were
        // ignored as a second press, as during the way out above, the bar would seem dead until
        // the dialog had flown home.
        click(bar->songArea());
        HeroDialogRoute* again = HeroDialogRoute::flightIn(app.get());
        ASSERT_NE(again, nullptr);
        EXPECT_FALSE(again->returning());
        again->land();
        settleWindow();
        ASSERT_NE(topAs<MusicPlayingDialog>(), nullptr);
        // Clears up for the next size: the dismissal may start a flight back, which is landed here
        // so that the next pass begins with none.
        top()->dismiss();
        settleWindow();
        if (auto* f = HeroDialogRoute::flightIn(app.get())) f->land();
        settleWindow();
    }
}

TEST_F(MusicPage, TheSceneEditorsFolderChooserShowsThePlayersPlayBar) {
    openPage();
    reportSong("Song one", 1, 2);
    take();
    // The chooser of the kitchen's card folder: the page's controller is
    // set to that player, and its bar sends to it.
    kitchen->songName.clear();
    auto* chooser = openDialog<ScenarioMusicOfflineDialog>(app->router().currentPage(), app->context(), kitchen, [] {});
    ASSERT_NE(chooser, nullptr);
    settleWindow();
    ASSERT_NE(chooser->cardView(), nullptr);
    auto* bar = chooser->cardView()->findChild<MusicPlayBarWidget*>();
    ASSERT_NE(bar, nullptr) << "the real play bar under the card's folders";
    EXPECT_EQ(controller()->player(), kitchen);
    EXPECT_FALSE(bar->isVisible()) << "nothing plays";
    // Reported on output 2, Kitchen's. The bar was made while the player had no song, so this
    // checks that it follows later reports too.
    frame(T::COMM_AUDIO_GET_INFO, R"({"source": 1, "name": "Kitchen song", "playState": 2, "volume": {"input": 0,
          "master": 31, "bass": 8, "treble": 8, "ch1": 100, "ch2": 100, "ch3": 100, "ch4": 100}, "port": 2})");
    settleWindow();
    ASSERT_EQ(kitchen->songName, QStringLiteral("Kitchen song"));
    ASSERT_TRUE(chooser->isVisible());
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->title()->text(), QStringLiteral("Kitchen song"));
    take();
    click(bar->next());
    const auto sent = take();
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].type, T::COMM_AUDIO_NEXT);
    // Port 2 is the point of the test: the page below was opened for Living on port 1, but the bar
    // in the chooser must steer the player it was opened for.
    EXPECT_EQ(sent[0].json["port"], 2);
    EXPECT_EQ(sent[0].json["next"], 1);
    chooser->dismiss();
    settleWindow();
}

TEST_F(MusicPage, ALongTitleFadesAtItsEndOnEitherSideAndAShortOneIsWhole) {
    MusicPlayerPage* page = openPage();
    struct Case {
        const char* name;
        bool fades;
        Qt::Edge edge;
    };
    // The edge is the end of the text in its own direction: right for Latin, left for Persian,
    // though the layout runs left to right for both. Each direction has one name that fits and one
    // that can't.
    for (const Case& c :
         {Case{"Short", false, Qt::RightEdge}, Case{"آهنگ", false, Qt::LeftEdge},
          Case{"A very long song name that runs on and on past the end of any play bar there is", true, Qt::RightEdge},
          Case{"آهنگی با نامی بسیار بلند که از انتهای نوار پخش هر صفحه ای هم بیرون می زند و باز ادامه دارد", true,
               Qt::LeftEdge}}) {
        reportSong(c.name);
        settleWindow();
        FadeLabel* title = page->playBar()->title();
        EXPECT_EQ(title->text(), QString::fromUtf8(c.name)) << "never elided";
        EXPECT_EQ(title->fades(), c.fades) << c.name;
        EXPECT_EQ(title->fadeEdge(), c.edge) << c.name;
        const QImage shot = title->grab().toImage();
        // Counts the pixels in columns x0 up to, not including, x1 that differ from the top left
        // pixel, which serves as background. The bounds are held within the picture, so a strip
        // wider than the label is no error.
        const auto inkIn = [&](int x0, int x1) {
            int ink = 0;
            for (int x = std::max(0, x0); x < std::min(shot.width(), x1); ++x)
                for (int y = 0; y < shot.height(); ++y)
                    if (qAlpha(shot.pixel(x, y)) > 0 && shot.pixelColor(x, y) != shot.pixelColor(0, 0)) ++ink;
            return ink;
        };
        const int w = shot.width();
        if (!c.fades) {
            // Beside the picture, whichever way it reads.
            EXPECT_GT(inkIn(0, w / 3), 0) << c.name;
            // A short name must stay at the left, by the picture, in Persian as well. Aligned by
            // its own direction, the Persian one would put its ink in the right third.
            EXPECT_EQ(inkIn(w - w / 3, w), 0) << c.name;
            EXPECT_TRUE(title->toolTip().isEmpty());
            continue;
        }
        // With the end faded out, the tooltip is where the full name can be read. A name that fits
        // has none, as checked above.
        EXPECT_EQ(title->toolTip(), QString::fromUtf8(c.name));
        // The end edge is clear, the start edge drawn.
        const int endInk = c.edge == Qt::RightEdge ? inkIn(w - 3, w) : inkIn(0, 3);
        const int startInk = c.edge == Qt::RightEdge ? inkIn(0, FadeLabel::kFadePx) : inkIn(w - FadeLabel::kFadePx, w);
        EXPECT_GT(startInk, 0) << c.name;
        EXPECT_LT(endInk, startInk / 8 + 1) << c.name;
    }
}

TEST_F(NowPlaying, AsksProgressEachSecondOnlyWhileOpenAndPlayingWithOneTimer) {
    MusicPlayingDialog* d = open();
    ASSERT_NE(d, nullptr);
    MusicPlayingDialogController* c = d->controller();
    // Moves the clock and ticks by hand, one second at a time, then returns what those ticks sent.
    // Both are needed, because the controller goes by the clock's time and not by the number of
    // ticks.
    const auto tickSeconds = [&](int n) {
        for (int i = 0; i < n; ++i) {
            Clock::advanceForTest(1000);
            c->tick();
        }
        return take();
    };
    auto sent = tickSeconds(3);
    ASSERT_EQ(sent.size(), 3U);
    EXPECT_EQ(sent[0].type, T::COMM_AUDIO_PROGRESS);
    EXPECT_EQ(sent[0].json["id"], 61);
    // After one tick the request already carries second 1, so the dialog counts the playing time
    // on by itself between the board's answers.
    EXPECT_EQ(sent[0].json["position"], 1);
    EXPECT_EQ(sent[0].json["source"], 1);
    frame(T::COMM_AUDIO_PAUSE, R"({"port": 1})");
    EXPECT_TRUE(tickSeconds(2).empty()) << "paused";
    // Playing again before the dialog is closed. Otherwise the silence checked next could come
    // from the pause and prove nothing about closing.
    frame(T::COMM_AUDIO_RESUME, R"({"r": 0, "port": 1})");
    // Opened again: one timer, one request a second.
    d->closeButton()->click();
    settleWindow();
    // The controller outlives its dialog, so it can still be ticked here, and its stopping has to
    // be explicit: no request and no running timer.
    EXPECT_TRUE(tickSeconds(2).empty()) << "closed";
    EXPECT_FALSE(c->timer().isActive());
    // Opens twice and leaves the second dialog open. Two ticks must then give 2 requests; anything
    // the first opening left running would add to them.
    for (int i = 0; i < 2; ++i) {
        click(qobject_cast<MusicPlayerPage*>(app->router().currentPage())->playBar()->songArea());
        if (auto* flight = HeroDialogRoute::flightIn(app.get())) flight->land();
        settleWindow();
        if (i == 0) top()->dismiss();
    }
    EXPECT_EQ(tickSeconds(2).size(), 2U);
    // The board's PROGRESS moves the seek bar.
    frame(T::COMM_AUDIO_PROGRESS, R"({"source": 1, "position": 420, "id": 0, "port": 1})");
    EXPECT_EQ(topAs<MusicPlayingDialog>()->seekBar()->value(), 420);
}

TEST_F(NowPlaying, AServerSongDownloadsWithItsProgressAndCategoriesSearch) {
    MusicPlayingDialog* d = open();
    ASSERT_NE(d, nullptr);
    MusicPlayingDialogController* c = d->controller();
    // Puts the player on an online song with id 3, the id by which the song below and the download
    // reports are matched.
    frame(T::COMM_AUDIO_PLAY, R"({"source": 5, "name": "Online", "onlineSongId": 3, "port": 1})");
    auto s = std::make_shared<Song>();
    s->id = 3;
    s->artist = QStringLiteral("Artist");
    s->enName = QStringLiteral("Latin");
    s->path = QStringLiteral("https://media/music/a.mp3");
    s->categories = std::vector<MusicCategory>{{1, QStringLiteral("Pop"), QStringLiteral("پاپ")}};
    // The song is given to the controller directly instead of being fetched, and changed() makes
    // the dialog draw it. The download button and the categories come from this record, so the
    // dialog is looked up again afterwards.
    c->song = s;
    Q_EMIT c->changed();
    settleWindow();
    d = topAs<MusicPlayingDialog>();
    auto* down = d->findChild<QPushButton*>(QStringLiteral("downloadButton"));
    ASSERT_NE(down, nullptr);
    take();
    click(down);
    auto sent = take();
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].type, T::COMM_AUDIO_DOWNLOAD);
    EXPECT_EQ(sent[0].json["id"], 3);
    EXPECT_EQ(sent[0].json["url"], "https://media/music/a.mp3");
    // The file's name is built from the artist and the English name, although the program is
    // running in Persian.
    EXPECT_EQ(sent[0].json["name"], "Artist - Latin");
    frame(T::COMM_AUDIO_DOWNLOAD_PROGRESS, R"({"id": 4, "progress": 10, "port": 1})");
    // -1 means that no download is running. A report with another song's id must leave it so,
    // since the output may still be fetching an earlier song.
    EXPECT_EQ(c->progress, -1) << "another song's progress";
    frame(T::COMM_AUDIO_DOWNLOAD_PROGRESS, R"({"id": 3, "progress": 40, "port": 1})");
    // The report has redrawn this part, so the button is looked up again instead of using the
    // earlier pointer.
    down = d->findChild<QPushButton*>(QStringLiteral("downloadButton"));
    EXPECT_FALSE(down->isEnabled());
    ASSERT_NE(d->findChild<QProgressBar*>(QStringLiteral("downloadProgress")), nullptr);
    EXPECT_EQ(d->findChild<QProgressBar*>(QStringLiteral("downloadProgress"))->value(), 40);
    frame(T::COMM_AUDIO_DOWNLOAD_PROGRESS, R"({"id": 3, "progress": 100, "port": 1})");
    // 100 ends the download: the button is usable again, and the same song could be asked for once
    // more.
    EXPECT_TRUE(d->findChild<QPushButton*>(QStringLiteral("downloadButton"))->isEnabled());

    std::vector<QString> searched;
    app->context().openers.music.search = [&](MusicPlayerPageController&, const QString& t) { searched.push_back(t); };
    auto* category = d->findChild<QPushButton*>(QStringLiteral("categoryButton"));
    ASSERT_NE(category, nullptr);
    // The category has an English and a Persian name. The label and the search term both take the
    // one of the current language, and the mark is part of the label only.
    EXPECT_EQ(category->text(), QStringLiteral("پاپ #"));
    click(category);
    app->context().openers.music.search = {};
    EXPECT_EQ(searched, (std::vector<QString>{QStringLiteral("پاپ")}));
    EXPECT_EQ(topAs<MusicPlayingDialog>(), nullptr) << "the dialog closes";
}

TEST_F(NowPlaying, AFollowerShowsItsLeaderAndALeaderThatIsNoPlayerStillOpens) {
    openPage();
    // 62 is Kitchen, which the card names. 99 is no player of the building, so there is no name to
    // show, and what matters is that the dialog still opens with the same controls as for a known
    // leader.
    for (const auto& [leader, text] : {std::pair{62, "Simultaneous play in Kitchen"}, std::pair{99, ""}}) {
        AppLocalizations::setCurrent(Language::En);
        reportSong("Song", 1, 2, (R"(, "syncedItem": )" + std::to_string(leader)).c_str());
        // Opened directly, without the play bar, so there is no flight to land first.
        openDialog<MusicPlayingDialog>(app->router().currentPage(), app->context());
        settleWindow();
        auto* d = topAs<MusicPlayingDialog>();
        ASSERT_NE(d, nullptr);
        auto* card = d->findChild<QLabel*>(QStringLiteral("syncedInCard"));
        ASSERT_NE(card, nullptr);
        if (*text) {
            EXPECT_EQ(card->text(), QString::fromLatin1(text));
        }
        // A follower has no place of its own to seek and no song of its own to skip, so these are
        // left out or disabled. Its loudness is still its own, so the volume slider stays.
        EXPECT_EQ(d->seekBar(), nullptr);
        EXPECT_FALSE(d->findChild<QPushButton*>(QStringLiteral("nextButton"))->isEnabled());
        EXPECT_NE(d->volumeSlider(), nullptr);
        d->dismiss();
        settleWindow();
        // The language is shared by the whole program, so Persian is set again for the tests that
        // follow.
        AppLocalizations::setCurrent(Language::Fa);
    }
}

}  // namespace
