// The scene list against the board peer, on the local road and through the
// broker, driven by mouse and key events: the Scenarios entry opens it over
// the stored list and asks the main board, whose pages replace it; a tap
// runs a scene (the board's lights follow) with the run message; the 3 s
// tick rebuilds only when the list changed; a long press opens Edit and
// Delete; Delete asks, and the board's answer to the deletion brings the
// list without the tile; Edit shows that it reads, then records the scene
// again over the building page with its packets previewed; a file that
// never comes says so and changes nothing; add starts a new recording with
// a fresh id; a wall panel without scene access has no add and no long
// press; a closed list takes no callback.
#include "ui/dialogs/dialog_host.h"

#include "core/clock.h"
#include "core/json.h"
#include "core/l10n/localization.h"
#include "core/l10n/texts_scenario_list.h"
#include "model/scenarios/scenario.h"
#include "model/session.h"
#include "model/touch_panel_config.h"
#include "services/service_manager.h"
#include "services/user_messages.h"
#include "support/temp_store.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/pages/flow_menu_dialog.h"
#include "ui/pages/building_page.h"
#include "ui/scenarios/scenario_dialog.h"
#include "unit/comm/ftp/board_files_fixtures.h"

#include "ui/widgets/fit_text.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVariantAnimation>

using namespace mahal;
using namespace mahal::test;

namespace scene_list_test {

QByteArray sceneFile(const char* id, const char* name, const char* packets = "[]") {
    return QByteArray::fromStdString(std::string(R"({"id":")") + id + R"(","name":")" + name +
                                     R"(","title":"","size":0,"index":0,"hasMusic":[],"packets":)" + packets +
                                     R"(,"music":[]})");
}

void tap(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }

struct SceneScreen {
    KnxDevice& board;
    Building& building;
    std::function<void(const std::function<void(FtpBoard&, BoardLogic&)>&)> withBoard;
    std::function<bool(const std::function<bool()>&)> waitUntil;
    std::function<void(qint64)> advanceClock;
    QStringList* shown;

    template <class D>
    static D* top(DialogHost& host) {
        DialogHost::settle();
        return dynamic_cast<D*>(host.stack().top());
    }
    static QStringList names(const ScenarioDialog& d) {
        QStringList out;
        for (int r = 0; r < d.model()->rowCount(); ++r)
            out << d.model()->index(r, 0).data(SceneListModel::NameRole).toString();
        return out;
    }
    // Opens the list (nothing of the board's answer handled yet); the
    // messages shown are kept from here on.
    ScenarioDialog* openList(DialogHost& host) {
        QStringList* into = shown;
        mahal::test::engine().messages().setSnackbarSink([into](const QString&, const QString& text) {
            *into << text;
            return true;
        });
        openFeature(host.app->context(), BuildingFeature::Scenarios, building, host.page());
        return dynamic_cast<ScenarioDialog*>(host.stack().top());
    }
    static void press(ScenarioDialog& d, int row, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(d.grid()->viewport(), button, {}, d.tileRect(row).center());
    }

    void runsRebuildsAndDeletes() {
        withBoard([](FtpBoard& ftp, BoardLogic& logic) {
            holdFile(ftp, logic, "/0:/Scenes/15", sceneFile("15", "Morning", R"([{"id":502,"com":2,"st":1}])"));
            holdFile(ftp, logic, "/0:/Scenes/360", sceneFile("360", "Night"));
            holdFile(ftp, logic, "/0:/Scenes/70", sceneFile("70", "Away"));
            logic.setItemState(502, Json{{"id", 502}, {"st", 0}});
        });
        auto stored = std::make_shared<Scenario>();
        stored->id = QStringLiteral("9");
        stored->name = QStringLiteral("Stored");
        building.scenarios = {stored};
        DialogHost host({1024, 700}, Language::En);
        ScenarioDialog* d = openList(host);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Scenarios"));
        EXPECT_EQ(names(*d), QStringList{"Stored"}) << "the stored list until the board answers";
        EXPECT_TRUE(d->backupButton()->isVisible()) << "the backups are installed with the list";
        DialogHost::settle();
        EXPECT_TRUE(d->addButton()->isVisible());
        ASSERT_TRUE(waitUntil([&] { return d->model()->rowCount() == 3; }));
        EXPECT_EQ(names(*d), (QStringList{"Morning", "Night", "Away"}));
        // Three tiles a row, 0.7 as wide as high.
        const QRect a = d->tileRect(0), b = d->tileRect(1), c = d->tileRect(3 - 1);
        EXPECT_EQ(a.top(), c.top());
        EXPECT_NEAR(double(a.width()) / a.height(), 0.7, 0.05);
        EXPECT_LT(a.left(), b.left()) << "left to right in English";

        // A tap runs the scene: the message at once, the board's light follows.
        press(*d, 0);
        ASSERT_FALSE(shown->isEmpty());
        EXPECT_EQ(shown->last(), QStringLiteral("Scenario Morning executation request sent"));
        ASSERT_TRUE(waitUntil([&] {
            int runs = 0;
            std::optional<Json> st;
            withBoard([&](FtpBoard&, BoardLogic& logic) {
                runs = logic.sceneRuns;
                st = logic.itemState(502);
            });
            return runs == 1 && st && (*st)["st"] == 1;
        }));

        // The tick over the unchanged list builds nothing; a changed name is
        // shown with the next tick.
        const int rebuilds = d->rebuilds();
        advanceClock(ScenarioDialog::kRebuildMs);
        d->tick();
        EXPECT_EQ(d->rebuilds(), rebuilds);
        building.scenarios[1]->name = QStringLiteral("Late");
        advanceClock(ScenarioDialog::kRebuildMs);
        d->tick();
        EXPECT_EQ(d->rebuilds(), rebuilds + 1);
        EXPECT_EQ(names(*d)[1], QStringLiteral("Late"));

        // A long press (a right click) opens Edit and Delete; Delete asks.
        press(*d, 1, Qt::RightButton);
        auto* edit = top<ScenarioEditDialog>(host);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->card()->size(), ScenarioEditDialog::cardSize(host.app->size()));
        tap(edit->deleteButton());
        auto* confirm = top<ConfirmationDialog>(host);
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(confirm->question()->text(), QStringLiteral("Are you sure to delete?"));
        tap(confirm->confirmButton());
        // The board answers the deletion; the list asked again leaves the tile out.
        ASSERT_TRUE(waitUntil([&] { return d->model()->rowCount() == 2; }));
        EXPECT_EQ(names(*d), (QStringList{"Morning", "Away"}));
        withBoard([](FtpBoard& ftp, BoardLogic& logic) {
            EXPECT_EQ(logic.sceneIds(), (std::vector<std::string>{"15", "70"}));
            EXPECT_EQ(ftp.files.count("/0:/Scenes/360"), 0u);
        });

        // Edit reads the file, showing so, then records the scene again.
        press(*d, 0, Qt::RightButton);
        edit = top<ScenarioEditDialog>(host);
        ASSERT_NE(edit, nullptr);
        tap(edit->editButton());
        EXPECT_TRUE(building.scenarioMode == false);
        ASSERT_TRUE(waitUntil([&] { return building.scenarioMode; }));
        ASSERT_TRUE(building.recordingScenario);
        EXPECT_EQ(building.recordingScenario->id, QStringLiteral("15"));
        EXPECT_NE(building.recordingScenario, building.scenarios[0]) << "a record of its own";
        EXPECT_EQ(building.recordingScenario->packets.size(), 1u);
        DialogHost::settle();
        EXPECT_EQ(host.stack().depth(), 0) << "the list and the edit dialog replaced";
        EXPECT_NE(qobject_cast<BuildingPage*>(host.app->router().currentPage()), nullptr);
        building.scenarioMode = false;
    }

    void editOfAFileThatNeverComesSaysSo() {
        auto missing = std::make_shared<Scenario>();
        missing->id = QStringLiteral("77");
        missing->name = QStringLiteral("Gone");
        building.scenarios = {missing};
        DialogHost host({480, 800}, Language::En);
        ScenarioDialog* d = openList(host);
        ASSERT_NE(d, nullptr);
        DialogHost::settle();
        // The board's list is empty: keep the stored one by not waiting for it.
        building.scenarios = {missing};
        d->rebuildIfChanged();
        ASSERT_EQ(d->model()->rowCount(), 1);
        d->grid()->setFocus();
        d->grid()->setCurrentIndex(d->model()->index(0, 0));
        QTest::keyClick(d->grid(), Qt::Key_Menu);
        auto* edit = top<ScenarioEditDialog>(host);
        ASSERT_NE(edit, nullptr);
        tap(edit->editButton());
        EXPECT_TRUE(edit->isReading());
        EXPECT_EQ(edit->readingLabel()->text(), QStringLiteral("Reading the scenario from the board..."));
        advanceClock(Scenario::kLoadTimeoutMs);
        file_loads::tick(mahal::test::engine().session());
        EXPECT_FALSE(edit->isReading());
        EXPECT_EQ(shown->last(), QStringLiteral("The scenario's file could not be read from the board"));
        EXPECT_FALSE(building.scenarioMode);
        EXPECT_EQ(host.stack().top(), edit) << "the edit dialog stays";
    }

    void addRecordsANewScene() {
        building.scenarios.clear();
        auto taken = std::make_shared<Scenario>();
        taken->id = Scenario::createNewUniqueID(nullptr);
        building.scenarios = {taken};
        DialogHost host({1024, 700}, Language::Fa);
        ScenarioDialog* d = openList(host);
        ASSERT_NE(d, nullptr);
        DialogHost::settle();
        building.scenarios = {taken};
        tap(d->addButton());
        DialogHost::settle();
        EXPECT_TRUE(building.scenarioMode);
        ASSERT_TRUE(building.recordingScenario);
        EXPECT_TRUE(isSceneId(building.recordingScenario->id));
        EXPECT_NE(building.recordingScenario->id, taken->id) << "stepped past the listed id";
        EXPECT_EQ(building.recordingScenario->name, QStringLiteral("سناریو جدید"));
        EXPECT_EQ(host.stack().depth(), 0);
        building.scenarioMode = false;
    }
};

class SceneListOverUdp : public BoardFilesOverUdp {
protected:
    void SetUp() override {
        BoardFilesOverUdp::SetUp();
        mahal::test::engine().messages().setSnackbarSink([this](const QString&, const QString& text) {
            shown << text;
            return true;
        });
    }
    void TearDown() override {
        mahal::test::engine().messages().setSnackbarSink(nullptr);
        BoardFilesOverUdp::TearDown();
    }
    TempStore store;
    QStringList shown;
    SceneScreen screen() {
        return {*main, *home, [this](const auto& f) { f(ftpMain->board(), *peerMain->logic()); },
                [this](const std::function<bool()>& done) { return runUntil(done, 30); },
                [this](qint64 ms) { clock.advance(ms); }, &shown};
    }
};

TEST_F(SceneListOverUdp, RunsRebuildsOnlyOnChangeAndDeletesThroughTheBoard) { screen().runsRebuildsAndDeletes(); }
TEST_F(SceneListOverUdp, EditOfAFileThatNeverComesSaysSoAndChangesNothing) { screen().editOfAFileThatNeverComesSaysSo(); }
TEST_F(SceneListOverUdp, AddRecordsANewSceneWithAFreshId) { screen().addRecordsANewScene(); }

TEST_F(SceneListOverUdp, AWallPanelWithoutSceneAccessRunsButNeitherAddsNorEdits) {
    test::engine().session().setTouchPanel(true);
    user->tpConfig = TouchPanelConfig{};
    user->tpConfig->scenario = TouchPanelScenarioAccess::ReadOnly;
    auto s = std::make_shared<Scenario>();
    s->id = QStringLiteral("15");
    s->name = QStringLiteral("Morning");
    home->scenarios = {s};
    {
        DialogHost host({1024, 700}, Language::En);
        ScenarioDialog* d = screen().openList(host);
        ASSERT_NE(d, nullptr);
        DialogHost::settle();
        home->scenarios = {s};
        d->rebuildIfChanged();
        EXPECT_FALSE(d->addButton()->isVisible());
        SceneScreen::press(*d, 0, Qt::RightButton);
        EXPECT_EQ(SceneScreen::top<ScenarioEditDialog>(host), nullptr);
        SceneScreen::press(*d, 0);
        EXPECT_EQ(shown.last(), QStringLiteral("Scenario Morning executation request sent"));
        // Closed, the list takes no callback.
        d->dismiss();
        DialogHost::settle();
        EXPECT_FALSE(test::engine().services().scenarioManagement.onScenesLoaded.isSet());
    }
    test::engine().session().setTouchPanel(false);
}

class SceneListOverBroker : public BoardFilesOverBroker {
protected:
    void SetUp() override {
        BoardFilesOverBroker::SetUp();
        if (HasFatalFailure()) return;
        mahal::test::engine().messages().setSnackbarSink([this](const QString&, const QString& text) {
            shown << text;
            return true;
        });
    }
    void TearDown() override {
        mahal::test::engine().messages().setSnackbarSink(nullptr);
        BoardFilesOverBroker::TearDown();
    }
    TempStore store;
    QStringList shown;
    SceneScreen screen() {
        return {*device, *building, [this](const auto& f) { withBoard(f); },
                [](const std::function<bool()>& done) { return waitFor(done); },
                [this](qint64 ms) { clock.advance(ms); }, &shown};
    }
};

TEST_F(SceneListOverBroker, RunsRebuildsOnlyOnChangeAndDeletesThroughTheBoard) { screen().runsRebuildsAndDeletes(); }

}  // namespace scene_list_test
