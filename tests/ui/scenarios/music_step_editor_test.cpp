// The music step editor and its choosers, driven by mouse and key events:
// the player's tile while the building records opens it on the player's
// step; play and stop, the folder chooser (its folders as the board listed
// them, the play bar only while a song plays), the input picker and the
// volume slider reaching the player at once, the play-mode cycle, the
// volume sheet opened over the step's own copy; confirming from the tile
// puts the step into the recording scene (once per player and output) with
// a copy of the player's volume, while a program's step leaves the scene
// alone; a volume action's step; the 1 s redraw only while open. The
// playlist chooser against the account-server peer: the public and the
// personal lists page by page as the cards are scrolled to their end, one
// request at a time, none after an empty page, a failed page asked again,
// and a card's tap choosing it.
#include "ui/dialogs/dialog_host.h"

#include "core/json.h"
#include "model/items/music_player/music_player.h"
#include "model/scenarios/scenario.h"
#include "services/managers/service_file_explorer.h"
#include "support/family_world.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/music/music_play_bar.h"
#include "ui/music/music_player_page.h"
#include "ui/music/music_sd_view.h"
#include "ui/scenarios/scenario_music_dialogs.h"
#include "unit/services/account_fixture.h"

#include "ui/widgets/fit_text.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QUrl>

using namespace mahal;
using namespace mahal::test;

namespace music_step_editor_test {

void tap(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }

TEST(MusicStepModes, ThePlayModeButtonCyclesAndShuffleIsStoredApart) {
    struct Case {
        std::int64_t playMode, shuffle;
        std::optional<int> shown;
        std::int64_t nextMode, nextShuffle;
    };
    const Case cases[] = {
        {0, 0, 0, 1, 0},            // repeat all -> repeat one
        {1, 0, 1, 2, 0},            // repeat one -> list
        {2, 0, 2, 0, 1},            // list -> shuffle, as mode 0 with shuffle 1
        {0, 1, 3, 0, 0},            // shuffle -> repeat all
        {7, 0, std::nullopt, 0, 0}, // out of range: the player's own shows; then repeat all
    };
    for (const Case& c : cases) {
        ScenarioMusic s;
        s.playMode = c.playMode;
        s.shuffle = c.shuffle;
        EXPECT_EQ(stepPlayMode(s), c.shown) << c.playMode << "/" << c.shuffle;
        nextPlayMode(s);
        EXPECT_EQ(s.playMode, c.nextMode) << c.playMode << "/" << c.shuffle;
        EXPECT_EQ(s.shuffle, c.nextShuffle) << c.playMode << "/" << c.shuffle;
    }
    EXPECT_EQ(cardFolderText(QStringLiteral("/1:")), QStringLiteral("کارت حافظه:"));
    EXPECT_EQ(cardFolderText(QStringLiteral("/1:/Pop")), QStringLiteral("کارت حافظه:/Pop"));
}

class MusicStepEditor : public ::testing::Test, public FamilyWorld {
protected:
    void SetUp() override {
        Json j = familyUser(
            Json::parse(R"([{"id": 12, "name": "MusicPlayer", "persian_name": "m", "dt": 1, "ot": 12, "log": 0}])"),
            Json::parse(R"([{"id": 61, "item_type_id": 12, "on": 1, "name": "Living"},
                            {"id": 62, "item_type_id": 12, "on": 2, "name": "Kitchen"}])"));
        logIn(j);
        living = item<MusicPlayer>(61);
        ASSERT_TRUE(living);
        savedRoads = musicPlayerRoads(mahal::test::engine().session());
        building->scenarioMode = true;
        building->recordingScenario = std::make_shared<Scenario>();
        building->recordingScenario->id = QStringLiteral("15");
    }
    void TearDown() override {
        host.reset();
        musicPlayerRoads(mahal::test::engine().session()) = savedRoads;
        living.reset();
        logOut();
    }
    ScenarioMusicPlayerDialog* openFromTile() {
        host = std::make_unique<DialogHost>(QSize(1024, 700));
        installMusicStepEditor(test::shell());
        test::shell().openers.volumeSheet = [this](VolumeSheetCall c) { sheets.push_back(c); };
        living->onClick(host->page());  // the tile's tap while recording
        DialogHost::settle();
        return dynamic_cast<ScenarioMusicPlayerDialog*>(host->stack().top());
    }
    std::vector<Json> setOptions() const {
        std::vector<Json> out;
        for (const auto& s : sender.ofType(CommandTypes::COMM_AUDIO_SET_OPTIONS)) out.push_back(s.json);
        return out;
    }

    std::shared_ptr<MusicPlayer> living;
    MusicPlayerRoads savedRoads;
    std::unique_ptr<DialogHost> host;
    std::vector<VolumeSheetCall> sheets;
};

TEST_F(MusicStepEditor, FromTheTileItEditsAndConfirmsTheStepIntoTheRecordingWithACopyOfTheVolume) {
    living->sdPath = QStringLiteral("/1:");
    living->volume.master = 31;
    auto* d = openFromTile();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("فرمان پخش صوت"));
    EXPECT_EQ(d->step().id, 61);
    EXPECT_EQ(d->step().port, 1);
    EXPECT_EQ(d->folderText()->text(), QStringLiteral("کارت حافظه:"));
    EXPECT_TRUE(d->playRows()->isVisible());
    EXPECT_FALSE(d->playlistMark()->isVisible());
    EXPECT_TRUE(d->timer().isActive());

    // Stop hides the source and sound rows and keeps what they hold.
    tap(d->stopButton());
    EXPECT_EQ(d->step().playState, ScenarioMusic::kStop);
    EXPECT_FALSE(d->playRows()->isVisible());
    EXPECT_FALSE(d->soundRows()->isVisible());
    tap(d->playButton());
    EXPECT_EQ(d->step().playState, ScenarioMusic::kPlay);
    EXPECT_TRUE(d->soundRows()->isVisible());

    // The slider at its end stores 63, stays there, sent to the player at once.
    d->volumeSlider()->setFocus();
    QTest::keyClick(d->volumeSlider(), Qt::Key_End);
    EXPECT_EQ(d->step().volume->master, 63);
    EXPECT_EQ(d->volumeSlider()->value(), 60);
    ASSERT_FALSE(setOptions().empty());
    EXPECT_EQ(living->volume.master, 63);
    EXPECT_EQ(setOptions().back()["port"], 1);

    // The play mode cycles from the player's repeat all.
    tap(d->playModeButton());
    EXPECT_EQ(d->step().playMode, 1);
    EXPECT_EQ(d->playModeButton()->property("playMode").toInt(), 1);

    // The input picker sets the player's input and sends it.
    tap(d->inputButton());
    DialogHost::settle();
    auto* picker = dynamic_cast<PickerDialogBase*>(host->stack().top());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("ورودی مورد نظر را انتخاب کنید"));
    ASSERT_GE(picker->choices().size(), 2);
    tap(picker->choices()[1]);
    DialogHost::settle();
    EXPECT_EQ(living->volume.input, 1);
    EXPECT_EQ(setOptions().back()["input"], 1);
    EXPECT_EQ(d->inputText()->text(), living->volume.getInputName(1));

    // The equaliser opens the player's sheet in its scene form over the
    // step's own copy of the volume.
    tap(d->equalizerButton());
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_TRUE(sheets[0].scenarioMode);
    EXPECT_EQ(sheets[0].player, living);
    ASSERT_NE(sheets[0].volume, nullptr);
    EXPECT_NE(sheets[0].volume, &living->volume);
    sheets[0].volume->bass = 3;
    sheets[0].changed();
    EXPECT_EQ(living->volume.bass, 3);

    // Confirm: the step goes into the recording, once per player and output.
    tap(d->confirmButton());
    DialogHost::settle();
    EXPECT_EQ(host->stack().depth(), 0);
    const Scenario& scene = *building->recordingScenario;
    ASSERT_EQ(scene.music.size(), 1u);
    EXPECT_EQ(scene.hasMusic, std::vector<std::int64_t>{61});
    EXPECT_EQ(scene.music[0]->volume->master, 63);
    EXPECT_EQ(scene.music[0]->volume->bass, 3);
    EXPECT_EQ(scene.music[0]->playMode, 1);
    // The step holds a copy: the player's later changes leave it.
    living->volume.master = 10;
    EXPECT_EQ(scene.music[0]->volume->master, 63);
    // Opened again, the tile gives the recorded step; confirmed again, still one.
    auto* again = dynamic_cast<ScenarioMusicPlayerDialog*>((living->onClick(host->page()), DialogHost::settle(),
                                                           host->stack().top()));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->step().playMode, 1);
    tap(again->confirmButton());
    DialogHost::settle();
    EXPECT_EQ(building->recordingScenario->music.size(), 1u);
}

// A click on the slider's groove beside its handle, on the side given.
void clickGroove(QSlider* s, int side) {
    QStyleOptionSlider opt;
    opt.initFrom(s);
    opt.orientation = s->orientation();
    opt.minimum = s->minimum();
    opt.maximum = s->maximum();
    opt.sliderPosition = s->sliderPosition();
    opt.sliderValue = s->value();
    opt.upsideDown = s->invertedAppearance() != (s->layoutDirection() == Qt::RightToLeft);
    const QRect handle = s->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, s);
    const QPoint at(side > 0 ? handle.right() + 6 : handle.left() - 6, handle.center().y());
    ASSERT_TRUE(s->rect().contains(at));
    QTest::mouseClick(s, Qt::LeftButton, {}, at);
}

// Each move of one step stays where it went, through the 1 s redraw from the
// stored level too: several positions share a level (58 to 60 are 62 and
// 63), and a level's own position, rounded down, is often one of the level
// below (level 10 of position 2 at 1.9).
TEST_F(MusicStepEditor, TheSliderMovesByItsStepForKeysAndGrooveClicksAndStays) {
    living->volume.master = 0;
    auto* d = openFromTile();
    ASSERT_NE(d, nullptr);
    QSlider* s = d->volumeSlider();
    EXPECT_EQ(s->value(), 1) << "level 0 shows at 1";
    EXPECT_EQ(s->pageStep(), 1);
    s->setFocus();
    struct Move {
        const char* what;
        std::function<void()> act;
        int to;
    };
    const auto key = [s](Qt::Key k) { return [s, k] { QTest::keyClick(s, k); }; };
    const Move moves[] = {
        {"Right", key(Qt::Key_Right), 2},
        {"Up", key(Qt::Key_Up), 3},
        {"Page Up", key(Qt::Key_PageUp), 4},
        {"groove after the handle", [s] { clickGroove(s, +1); }, 5},
        {"Left", key(Qt::Key_Left), 4},
        {"Page Down", key(Qt::Key_PageDown), 3},
        {"groove before the handle", [s] { clickGroove(s, -1); }, 2},
        {"Down", key(Qt::Key_Down), 1},
        {"End", key(Qt::Key_End), 60},
        {"Left at the top", key(Qt::Key_Left), 59},
        {"Page Down within level 62", key(Qt::Key_PageDown), 58},
        {"Page Up back", key(Qt::Key_PageUp), 59},
        {"Home", key(Qt::Key_Home), 0},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        sender.sent.clear();
        m.act();
        DialogHost::settle();
        Volume expected;
        expected.setMasterLog(m.to);
        EXPECT_EQ(s->value(), m.to);
        EXPECT_EQ(d->step().volume->master, expected.master);
        EXPECT_EQ(living->volume.master, expected.master);
        ASSERT_FALSE(setOptions().empty());
        EXPECT_EQ(setOptions().back()["master"], expected.master);
        d->refresh();  // as the 1 s timer does
        EXPECT_EQ(s->value(), m.to) << "redrawn from the level";
    }
    // A level set elsewhere (the volume sheet on the step's copy) shows at
    // its own position.
    tap(d->equalizerButton());
    ASSERT_EQ(sheets.size(), 1u);
    sheets[0].volume->master = 35;
    d->refresh();
    EXPECT_EQ(s->value(), 9);
}

TEST_F(MusicStepEditor, AProgramsStepLeavesTheRecordingAlone_AVolumeStepStoresOnlyTheVolume) {
    host = std::make_unique<DialogHost>(QSize(480, 800));
    installMusicStepEditor(test::shell());
    std::vector<ScenarioMusic> done;
    ScenarioMusic step(61, 1, living->volume, QStringLiteral("/1:/Pop"), 0, false);
    ASSERT_TRUE(openMusicStepEditor(test::shell(), {.building = building,
                                                    .owner = host->page(),
                                                    .player = living,
                                                    .step = step,
                                                    .volumeOnly = true,
                                                    .done = [&](const ScenarioMusic& s) { done.push_back(s); }}));
    DialogHost::settle();
    auto* d = dynamic_cast<ScenarioMusicPlayerDialog*>(host->stack().top());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("تنظیم صدا"));
    EXPECT_EQ(d->playButton(), nullptr) << "no play and stop for a volume step";
    EXPECT_TRUE(d->soundRows()->isVisible());
    tap(d->confirmButton());
    DialogHost::settle();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].playState, ScenarioMusic::kVolumeOnly);
    EXPECT_TRUE(done[0].dir.isEmpty());
    EXPECT_TRUE(building->recordingScenario->music.empty()) << "a program's step is not recorded into the scene";
    EXPECT_FALSE(d->timer().isActive()) << "the redraw ends with the editor";

    // Closed without confirming, a new step adds nothing either.
    ASSERT_TRUE(openMusicStepEditor(
        test::shell(),
        {.building = building, .owner = host->page(), .player = living, .step = step, .fromRecording = true}));
    DialogHost::settle();
    d = dynamic_cast<ScenarioMusicPlayerDialog*>(host->stack().top());
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->timer().isActive());
    EXPECT_EQ(d->timer().interval(), 1000);
    tap(d->closeButton());
    DialogHost::settle();
    EXPECT_TRUE(building->recordingScenario->music.empty());
}

TEST_F(MusicStepEditor, TheFolderChooserTakesTheFolderItsBoardListedLast) {
    living->sdPath = QStringLiteral("/1:");
    const auto listing = [&](const char* path, const char* entries) {
        ServiceFileExplorer::scanPath(Json::parse(std::string(R"({"path":")") + path + R"(","append":0,"done":1,"list":)" +
                                                  entries + "}"),
                                      *living);
    };
    listing("/1:", R"([{"name":"Pop","folder":true,"index":0},{"name":"a.mp3","folder":false,"index":1}])");
    auto* d = openFromTile();
    ASSERT_NE(d, nullptr);
    // The editor's shell takes the window's card view.
    test::shell().openers.cardFolderView = host->app->context().openers.cardFolderView;
    tap(d->folderButton());
    DialogHost::settle();
    auto* chooser = dynamic_cast<ScenarioMusicOfflineDialog*>(host->stack().top());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->titleLabel()->text(), QStringLiteral(" "));
    EXPECT_EQ(chooser->chooseButton()->text(), QStringLiteral("انتخاب پوشه"));
    // The music page's card view of the player, and its play bar.
    auto* view = chooser->cardView()->findChild<MusicSDView*>();
    ASSERT_NE(view, nullptr);
    auto* bar = chooser->cardView()->findChild<MusicPlayBarWidget*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(view->grid()->tiles()->rowCount(), 2);
    EXPECT_EQ(view->grid()->tiles()->tile(0).title, QStringLiteral("Pop"));
    EXPECT_FALSE(bar->isVisible()) << "nothing plays";
    EXPECT_EQ(view->action(QStringLiteral("backButton")), nullptr) << "at the card's root";
    // A tap on the folder lists it on the board.
    QTest::mouseClick(view->grid()->viewport(), Qt::LeftButton, {}, view->grid()->tileRect(0).center());
    const auto scans = sender.ofType(CommandTypes::COMM_FTP_SCAN_PATH);
    ASSERT_FALSE(scans.empty());
    EXPECT_EQ(scans.back().json["path"], "/1:/Pop");
    listing("/1:/Pop", "[]");
    living->songName = QStringLiteral("Song");
    Q_EMIT living->playingInfoChanged();
    DialogHost::settle();
    EXPECT_EQ(view->grid()->tiles()->rowCount(), 0);
    EXPECT_NE(view->action(QStringLiteral("backButton")), nullptr);
    EXPECT_TRUE(bar->isVisible());
    tap(chooser->chooseButton());
    DialogHost::settle();
    EXPECT_EQ(d->step().dir, QStringLiteral("/1:/Pop"));
    EXPECT_EQ(d->folderText()->text(), QStringLiteral("کارت حافظه:/Pop"));
    // Closing the editor without its confirm leaves the scene without a step.
    tap(d->closeButton());
    DialogHost::settle();
    EXPECT_TRUE(building->recordingScenario->music.empty());
}

// ---------------------------------------------------------------- the playlist chooser

class PlaylistChooser : public AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        if (HasFatalFailure()) return;
        settings.set("music.mediaHost", server->hostSetting().toStdString());
        server->musicSongCount = 200;
        logInDirectly();
    }
    std::size_t pagesAsked() const { return server->requestsTo("/api/musicManager/playlists/getPlaylists").size(); }
    std::string lastParam(const char* key) const {
        const auto recs = server->requestsTo("/api/musicManager/playlists/getPlaylists");
        if (recs.empty()) return {};
        for (const QString& pair : QString::fromStdString(recs.back().rawQuery).split(u'&', Qt::SkipEmptyParts)) {
            const QStringList kv = pair.split(u'=');
            if (kv.value(0) == QLatin1String(key)) return QUrl::fromPercentEncoding(kv.value(1).toUtf8()).toStdString();
        }
        return {};
    }
    static void scrollToEnd(ScenarioMusicOnlineDialog& d) {
        QScrollBar* bar = d.scroll()->verticalScrollBar();
        bar->setValue(bar->maximum());
        d.onScrollEvent();
    }
};

TEST_F(PlaylistChooser, PagesComeAsTheCardsAreScrolledToTheirEndAndATapChoosesOne) {
    DialogHost host({1024, 700});
    std::vector<std::pair<std::int64_t, QString>> chosen;
    auto* d = host.open<ScenarioMusicOnlineDialog>(test::shell(), nullptr, [&](std::int64_t id, const QString& name) {
        chosen.emplace_back(id, name);
    });
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("انتخاب پلی لیست"));
    EXPECT_TRUE(d->showsPlaceholders());
    EXPECT_EQ(d->cards().size(), ScenarioMusicOnlineDialog::kPlaceholders);
    ASSERT_TRUE(waitFor([&] { return !d->isLoadingMore() && d->pageModel().page == 2; }));
    EXPECT_EQ(lastParam("type"), "top");
    EXPECT_EQ(lastParam("page"), "1");
    EXPECT_EQ(lastParam("limitation"), "24");
    EXPECT_EQ(d->cards().size(), 24);
    // The end of the cards: the next page, and one request only while it loads.
    DialogHost::settle();
    scrollToEnd(*d);
    EXPECT_TRUE(d->isLoadingMore());
    EXPECT_TRUE(d->loadingBar()->isVisible());
    d->onScrollEvent();
    ASSERT_TRUE(waitFor([&] { return !d->isLoadingMore(); }));
    EXPECT_EQ(pagesAsked(), 2u);
    EXPECT_EQ(lastParam("page"), "2");
    EXPECT_EQ(d->cards().size(), 32) << "24 + the 8 left of the public and own lists";
    EXPECT_FALSE(d->loadingBar()->isVisible());
    // An empty page ends the list: nothing more is asked.
    DialogHost::settle();
    scrollToEnd(*d);
    ASSERT_TRUE(waitFor([&] { return !d->isLoadingMore(); }));
    EXPECT_TRUE(d->pageModel().isEnded);
    scrollToEnd(*d);
    EXPECT_EQ(pagesAsked(), 3u);

    // The personal tab starts again with the user's own lists.
    tap(d->personalButton());
    ASSERT_TRUE(waitFor([&] { return !d->isLoadingMore() && !d->showsPlaceholders(); }));
    EXPECT_EQ(lastParam("type"), "mine");
    EXPECT_EQ(lastParam("page"), "1");
    // The user's twelve, then the others' they follow.
    std::size_t followed = 0;
    const auto catalogue = server->musicCatalogue();
    for (const auto& l : catalogue.playlists)
        followed += !l.mine && l.isPublic && catalogue.followedPlaylists.count(l.entry["id"].get<std::int64_t>());
    EXPECT_EQ(std::size_t(d->cards().size()), 12 + followed);
    auto* card = qobject_cast<QPushButton*>(d->cards()[0]);
    ASSERT_NE(card, nullptr);
    tap(card);
    DialogHost::settle();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(host.stack().depth(), 0);
}

TEST_F(PlaylistChooser, AFailedPageAddsNothingAndIsAskedAgain) {
    server->setTruncated("/api/musicManager/playlists/getPlaylists");
    DialogHost host({480, 800});
    auto* d = host.open<ScenarioMusicOnlineDialog>(test::shell(), nullptr, [](std::int64_t, const QString&) {});
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(waitFor([&] { return pagesAsked() == 1u && !d->isLoadingMore(); }));
    EXPECT_TRUE(d->showsPlaceholders());
    EXPECT_EQ(d->pageModel().page, 1);
    EXPECT_FALSE(d->pageModel().isEnded);
    server->clearReplies();
    DialogHost::settle();
    scrollToEnd(*d);
    ASSERT_TRUE(waitFor([&] { return !d->showsPlaceholders() && !d->isLoadingMore(); }));
    EXPECT_EQ(lastParam("page"), "1") << "the same page asked again";
    EXPECT_EQ(d->cards().size(), 24);
}

}  // namespace music_step_editor_test
