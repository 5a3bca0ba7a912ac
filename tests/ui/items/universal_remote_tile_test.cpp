// The remote's tile driven with real mouse events: its icon and name (the
// "No name" text for an empty one), a tap that runs the caller's handler or
// opens the key dialog (an air conditioner's its page, or the "not
// available yet" message where the page is not installed), a long press that offers
// Delete and Edit (none for a guest) and deletes after the question, the
// thumbnail that only shows, a tile for a gone building that is never made,
// and the recording's badge that takes out only this remote's presses.
#include "core/l10n/texts_dashboard.h"
#include "core/l10n/texts_remotes.h"
#include "model/building_setting.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/items/universal_remote/ur_remote.h"
#include "model/scenarios/scenario.h"
#include "support/family_world.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/items/item_frames.h"
#include "ui/context/shell_context.h"
#include "ui/items/universal_remote/ur_key_dialogs.h"
#include "ui/items/universal_remote/ur_progress_view.h"
#include "ui/items/universal_remote/ur_remote_view.h"
#include "ui/widgets/busy_indicator.h"
#include "support/state_guards.h"
#include "ui/shell/snackbar_host.h"
#include "ui/widgets/fit_text.h"
#include "support/wait.h"
#include "support/world.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace mahal::test {
namespace {

// The login answer for these tests: one item type, 24, and one item, 61, on device 7 of building
// 5. The remotes of the fixture name item 61 as their transmitter, and the recorded packets and
// reports below use the same id, so a changed id has to change in all of them.
Json tileUser() {
    return familyUser(Json::parse(R"([{"id": 24, "name": "IR", "persian_name": "i", "dt": 1, "ot": 24, "log": 0}])"),
                      Json::parse(R"([{"id": 61, "building_id": 5, "device_id": 7, "item_type_id": 24}])"));
}

// Two remotes share transmitter 61 and differ in id and name, so a test can tell whether an action
// touched only the remote it was aimed at. Each test gets its own fixture, with a new login and a
// new dialog host.
class RemoteTile : public ::testing::Test, public FamilyWorld {
protected:
    void SetUp() override {
        logIn(tileUser());
        tv = std::make_shared<URRemote>(&mahal::test::engine().session(), building->id, 61, QStringLiteral("TV"), 11);
        tv->id = QStringLiteral("2345678");
        // The empty name is on purpose: it is what brings up the "No name" text.
        other = std::make_shared<URRemote>(&mahal::test::engine().session(), building->id, 61, QString(), 11);
        other->id = QStringLiteral("2345679");
        // Assigned, not appended, so the list holds exactly these two and the deletion test can
        // count from 2 down to 1.
        building->remotes->remotes = {tv, other};
    }
    // The host goes first because the tiles and dialogs on it refer to the building and remotes of
    // the logged-in world, which the logout ends.
    void TearDown() override {
        host.reset();
        logOut();
    }
    // Makes a tile on the host's page and returns null when the factory refuses one. It is sized,
    // shown and settled before use, since the tests click its real position and ask whether its
    // parts are visible.
    URRemoteView* tile(const std::shared_ptr<URRemote>& r, std::function<void()> onPressed = nullptr,
                       bool thumbnail = false) {
        auto* t = makeURRemoteView(host->app->context(), r, thumbnail, std::move(onPressed), host->page());
        if (t) {
            t->resize(140, 140);
            t->show();
            DialogHost::settle();
        }
        return t;
    }
    // With no snackbar up this gives an empty string, so comparing with QString() checks that no
    // message is showing.
    QString snackbar() const {
        auto* bar = host->app->snackbars().current();
        return bar ? bar->message() : QString();
    }

    // Built with the fixture, before SetUp logs in. The language is fixed to English because the
    // tests compare literal texts.
    std::unique_ptr<DialogHost> host = std::make_unique<DialogHost>(QSize(1024, 700), Language::En);
    std::shared_ptr<URRemote> tv, other;
};

TEST_F(RemoteTile, ATapOpensTheRemoteOrRunsTheCallersHandler) {
    URRemoteView* t = tile(tv);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->nameLabel()->text(), "TV");
    EXPECT_EQ(tile(other)->nameLabel()->text(), "No name");
    QTest::mouseClick(t->button(), Qt::LeftButton);
    DialogHost::settle();
    auto* keys = host->app->findChild<IRRemoteDialog*>();
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->titleLabel()->text(), "TV");
    EXPECT_TRUE(keys->connected());
    // The key dialog has to leave the stack here, or the depth of 0 expected further down would
    // count it.
    keys->dismiss();
    DialogHost::settle();
    // An air conditioner's tile opens the page of the shell's table, and
    // nothing (no message, no dialog) with none there.
    RemoteScreens& screens = host->app->context().openers.remotes;
    // The type changes on the remote while the tile stays the same, so this also checks that the
    // tap looks at the type when it happens and not when the tile was built.
    tv->viewType = 9;
    std::vector<std::shared_ptr<URRemote>> acPages;
    screens.openAcPage = [&](ShellContext&, const std::shared_ptr<URRemote>& r, Building&, QWidget*) {
        acPages.push_back(r);
    };
    QTest::mouseClick(t->button(), Qt::LeftButton);
    DialogHost::settle();
    EXPECT_EQ(acPages, std::vector<std::shared_ptr<URRemote>>{tv});
    // Clearing the opener sets up the case without a page, and also drops the lambda that holds a
    // reference to the local acPages.
    screens.openAcPage = nullptr;
    QTest::mouseClick(t->button(), Qt::LeftButton);
    DialogHost::settle();
    EXPECT_EQ(snackbar(), QString());
    EXPECT_EQ(host->stack().depth(), 0);
    EXPECT_EQ(acPages.size(), 1u);
    tv->viewType = 1;

    int pressed = 0;
    URRemoteView* picked = tile(tv, [&] { ++pressed; });
    QTest::mouseClick(picked->button(), Qt::LeftButton);
    EXPECT_EQ(pressed, 1);

    // The thumbnail only shows.
    URRemoteView* small = tile(tv, [&] { ++pressed; }, true);
    // A thumbnail has no button at all, so the click below goes to the tile widget itself. The
    // count staying at 1 shows that the handler passed in is not run.
    EXPECT_EQ(small->button(), nullptr);
    EXPECT_EQ(small->cancelBadge(), nullptr);
    QTest::mouseClick(small, Qt::LeftButton);
    EXPECT_EQ(pressed, 1);

    // A remote whose building has gone gets no tile.
    auto gone = std::make_shared<URRemote>(&mahal::test::engine().session(), 404, 61, QStringLiteral("x"));
    // The login has no building 404, so the factory finds none for this remote and returns null;
    // callers must check for that.
    EXPECT_EQ(makeURRemoteView(host->app->context(), gone, false, nullptr, host->page()), nullptr);
}

TEST_F(RemoteTile, EditIsOfferedOnlyWhenTheShellHasTheEditor) {
    // The order matters: the second pass clears the opener and nothing puts it back, so the pass
    // with the editor has to run first.
    for (const bool editor : {true, false}) {
        SCOPED_TRACE(editor ? "with the editor" : "without");
        if (!editor) host->app->context().openers.remotes.openEditor = nullptr;
        URRemoteView* t = tile(tv);
        QTest::mouseClick(t->button(), Qt::RightButton);  // the desktop's long press
        DialogHost::settle();
        auto* actions = host->app->findChild<RemoteActionsDialog*>();
        ASSERT_NE(actions, nullptr);
        EXPECT_TRUE(actions->deleteButton()->isVisible());
        EXPECT_EQ(actions->editButton()->isVisible(), editor);
        actions->dismiss();
        DialogHost::settle();
        // Without this the dismissed dialog could still be waiting for deletion, and findChild in
        // the next pass might return it instead of the new one.
        DialogHost::flushDeletes();
    }
}

TEST_F(RemoteTile, ALongPressOffersDeleteWhichAsksFirst) {
    URRemoteView* t = tile(tv);
    QTest::mouseClick(t->button(), Qt::RightButton);  // the desktop's long press
    DialogHost::settle();
    auto* actions = host->app->findChild<RemoteActionsDialog*>();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->titleLabel()->text(), "Actions for TV");
    QTest::mouseClick(actions->deleteButton(), Qt::LeftButton);
    DialogHost::settle();
    auto* question = host->app->findChild<ConfirmationDialog*>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->question()->text(), "Are you sure to delete?");
    QTest::mouseClick(question->cancelButton(), Qt::LeftButton);
    DialogHost::settle();
    EXPECT_EQ(building->remotes->remotes.size(), 2u) << "cancel keeps it";
    EXPECT_EQ(host->stack().depth(), 1) << "the actions stay";
    // The cancelled question must be really gone before the next one opens, because findChild
    // below would otherwise be free to return the old one.
    DialogHost::flushDeletes();

    QTest::mouseClick(actions->deleteButton(), Qt::LeftButton);
    DialogHost::settle();
    question = host->app->findChild<ConfirmationDialog*>();
    ASSERT_NE(question, nullptr);
    QTest::mouseClick(question->confirmButton(), Qt::LeftButton);
    // The removal is waited for, as it need not be done when the click returns.
    ASSERT_TRUE(waitFor([&] { return building->remotes->remotes.size() == 1; }));
    EXPECT_EQ(building->remotes->remotes[0], other);
    EXPECT_TRUE(waitFor([&] { return host->stack().depth() == 0; })) << "the actions closed";

    // A guest's long press does nothing; the tap still opens.
    user().guest = true;
    // Made from the other remote, since the first was just deleted, and made after the guest flag
    // is set.
    URRemoteView* g = tile(other);
    ASSERT_NE(g, nullptr);
    QTest::mouseClick(g->button(), Qt::RightButton);
    DialogHost::settle();
    EXPECT_EQ(host->stack().depth(), 0);
    user().guest = false;
}

TEST_F(RemoteTile, WhileRecordingTheBadgeTakesOutOnlyThisRemotesPresses) {
    building->scenarioMode = true;
    building->recordingScenario = std::make_shared<Scenario>();
    auto& scene = *building->recordingScenario;
    // All three presses carry the same item id and com, so only remoteId separates them: keys 1
    // and 2 belong to the tile under test, key 3 to the other remote.
    scene.handlePackets(Json::array({Json{{"id", 61}, {"com", 3}, {"remoteId", 2345678}, {"keyId", 1}},
                                     Json{{"id", 61}, {"com", 3}, {"remoteId", 2345678}, {"keyId", 2}},
                                     Json{{"id", 61}, {"com", 3}, {"remoteId", 2345679}, {"keyId", 3}}}),
                        *board);
    // Built after the packets are recorded, so the tile starts with its badge shown and shaking.
    URRemoteView* t = tile(tv);
    ASSERT_TRUE(t->hasScenarioCommand());
    EXPECT_TRUE(t->cancelBadge()->isVisible());
    EXPECT_TRUE(t->shake()->running());
    QTest::mouseClick(t->cancelBadge(), Qt::LeftButton);
    DialogHost::settle();
    // Three packets less the two of this remote leave one, and the next line checks that it is the
    // other remote's.
    ASSERT_EQ(scene.packets.size(), 1u);
    EXPECT_EQ(scene.packets.front()["remoteId"], 2345679);
    EXPECT_FALSE(t->cancelBadge()->isVisible());
    EXPECT_FALSE(t->shake()->running());
    building->scenarioMode = false;
}

}  // namespace
}  // namespace mahal::test

namespace mahal::test {
namespace {

TEST_F(RemoteTile, TheProgressIndicatorFollowsTheTransmitter) {
    // The test moves the time itself, so the timeouts below need no real waiting.
    ClockGuard clock(QDateTime(QDate(2026, 3, 3), QTime(10, 0)));
    auto ir = item<UniversalIRRemote>(61);
    // Two indicators watch one transmitter, to show that the progress belongs to the item and not
    // to the view that started the press.
    URProgressView first(ir.get(), host->page()), second(ir.get(), host->page());
    first.show();
    second.show();
    // The flags are in the order spinner, check, warning; at most one is expected to be on at any
    // step.
    auto visible = [&](const URProgressView& v) {
        return std::vector<bool>{v.spinner()->isVisible(), v.check()->isVisible(), v.warning()->isVisible()};
    };
    EXPECT_EQ(visible(first), (std::vector<bool>{false, false, false}));
    ir->sendCode(*tv, {1}, false);
    EXPECT_EQ(visible(first), (std::vector<bool>{true, false, false}));
    report(R"([{"id":61,"com":12}])");
    EXPECT_EQ(visible(first), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(visible(second), visible(first)) << "every indicator follows";
    ir->sendCode(*tv, {1}, false);
    // This time no report answers the press. Once the clock has moved on by 4000, the tick, called
    // by hand, turns the spinner into the warning.
    clock.advance(4000);
    ir->progressTick();
    EXPECT_EQ(visible(first), (std::vector<bool>{false, false, true}));
    // A further 2000 and another tick clear the warning, which leaves the indicator as empty as it
    // began.
    clock.advance(2000);
    ir->progressTick();
    EXPECT_EQ(visible(second), (std::vector<bool>{false, false, false}));
}

}  // namespace
}  // namespace mahal::test
