// Renders of the action editors in Persian, English and Arabic at a desktop
// and a phone window: the call with its recorder and in user mode, the SMS,
// the items with a ticked item, the scenes, the music players, the remotes'
// grid, a remote's keys with the key chosen, and the signal action.
#include "model/scenarios/actions/then_items.h"
#include "model/scenarios/actions/then_messages.h"
#include "model/scenarios/actions/then_music.h"
#include "model/scenarios/actions/then_remote.h"
#include "model/scenarios/actions/then_scenario.h"
#include "model/scenarios/actions/then_signal.h"
#include "ui/scenarios/action_editors_world.h"
#include "support/screen_renders.h"
#include "ui/items/universal_remote/ur_layout_view.h"
#include "ui/items/universal_remote/ur_remote_view.h"
#include "ui/scenarios/actions/items_then_dialog.h"
#include "ui/scenarios/actions/message_then_dialogs.h"
#include "ui/scenarios/actions/remote_then_dialog.h"
#include "ui/scenarios/actions/scene_then_dialogs.h"
#include "ui/scenarios/actions/signal_then_dialog.h"
#include "ui/scenarios/every_kind_program.h"
#include "ui/scenarios/smart_scenario_view_dialog.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QScrollArea>

using namespace mahal;

namespace {

// Each picture comes from a lambda that puts the app into the state to be drawn. The lambda calls
// enter to log in and fill the building with remotes and scenes, builds an action in memory and
// hands it to openOn, which opens the matching editor over the current page. Some lambdas then
// click further into the dialog. The order matters, because openOn dereferences the building that
// enter has just prepared. Nothing is saved from the editors, so the tests assert only that the
// dialog and the parts they click exist.
class ActionEditorRenders : public test::ScreenRenders, public test::FamilyWorld {
protected:
    // Called at the start of a render's lambda rather than from SetUp, so the remotes and scenes
    // are added to the building of that login and not to one left by an earlier picture.
    void enter() {
        logIn(test::actionEditorsUser());
        test::addActionEditorRemotes(*building);
        test::addActionEditorScenes(*building);
    }
    // D has to be named by the caller, while A normally follows from the pointer passed in. The
    // editor shares ownership of the action, and the default ActionSaved stands in for a handler
    // because no render collects a result. Settling before the return lets the caller click on the
    // dialog at once.
    template <class D, class A>
    D* openOn(MyApp& window, std::shared_ptr<A> action) {
        auto* d =
            openDialog<D>(window.router().currentPage(), test::shell(), std::move(action), *building, ActionSaved{});
        test::settle();
        return d;
    }
    // This override replaces the one in ScreenRenders, so it has to call it by name. The login is
    // ended only afterwards, which keeps the user and the building in place while the render
    // fixture is taken down.
    void TearDown() override {
        test::ScreenRenders::TearDown();
        logOut();
    }
};

TEST_F(ActionEditorRenders, MessagesItemsScenesAndMusic) {
    const QString route = QStringLiteral("/checkPhone");
    renderAll("actions", "call", route, [&](MyApp& w) {
        enter();
        auto call = std::make_shared<ThenCall>();
        // Only the number is filled in here, with no id, so the editor opens on a plain number.
        // The next render does the reverse.
        call->number = QStringLiteral("09123456789");
        ASSERT_NE((openOn<CallThenDialog>(w, call)), nullptr);
    });
    renderAll("actions", "call_user", route, [&](MyApp& w) {
        enter();
        auto call = std::make_shared<ThenCall>();
        // An id and an itemId with no number open the same editor in its user mode.
        call->id = 14;
        call->itemId = 62;
        auto* d = openOn<CallThenDialog>(w, call);
        ASSERT_NE(d, nullptr);
    });
    renderAll("actions", "sms", route, [&](MyApp& w) {
        enter();
        auto sms = std::make_shared<ThenSms>();
        // The message, the id and the number are all set before the dialog is built, so the editor
        // opens already filled in.
        sms->message = QStringLiteral("The door is open");
        sms->id = 12;
        sms->number = QStringLiteral("0935");
        ASSERT_NE((openOn<SmsThenDialog>(w, sms)), nullptr);
    });
    renderAll("actions", "items", route, [&](MyApp& w) {
        enter();
        auto items = std::make_shared<ThenItems>();
        // A single entry pairs item 31 with the toggle action, which gives the list one ticked
        // item among the unticked ones.
        items->items = {{31, ThenItem::kToggle}};
        ASSERT_NE((openOn<ItemsThenDialog>(w, items)), nullptr);
    });
    renderAll("actions", "scenes", route, [&](MyApp& w) {
        enter();
        // The action is empty, so the picture shows the scenes added by enter with none chosen
        // beforehand.
        ASSERT_NE((openOn<ScenarioThenDialog>(w, std::make_shared<ThenScenario>())), nullptr);
    });
    renderAll("actions", "music", route, [&](MyApp& w) {
        enter();
        // A is spelled out because deduction would give ThenMusic, while the dialog is opened on a
        // MusicStepThen; the shared pointer converts on the way in. The extra parentheses keep the
        // comma between the template arguments from splitting the macro's arguments.
        ASSERT_NE((openOn<MusicThenDialog, MusicStepThen>(w, std::make_shared<ThenMusic>())), nullptr);
    });
}

TEST_F(ActionEditorRenders, RemotesAndSignal) {
    const QString route = QStringLiteral("/checkPhone");
    renderAll("actions", "remotes", route, [&](MyApp& w) {
        enter();
        ASSERT_NE((openOn<RemoteThenDialog>(w, std::make_shared<ThenRemote>())), nullptr);
    });
    renderAll("actions", "remote_keys", route, [&](MyApp& w) {
        enter();
        auto* d = openOn<RemoteThenDialog>(w, std::make_shared<ThenRemote>());
        // A fatal assertion leaves only this lambda, but that is enough to keep the clicks below
        // from using a null dialog.
        ASSERT_NE(d, nullptr);
        // Opening the first remote's tile is what fills groups, so the events are settled before
        // the groups are read.
        QTest::mouseClick(d->tiles()[0]->button(), Qt::LeftButton);
        test::settle();
        ASSERT_FALSE(d->groups().empty());
        // The key is chosen with the right button. The check above guards the first index into
        // groups.
        QTest::mouseClick(d->groups()[0]->buttons()[0], Qt::RightButton);
        test::settle();
    });
    renderAll("actions", "signal", route, [&](MyApp& w) {
        enter();
        ASSERT_NE((openOn<ThenSignalDialog>(w, std::make_shared<ThenSignal>())), nullptr);
    });
}

// The program view over a program of every action kind, in edit mode (each
// line with its delay and delete buttons), at its top and scrolled to its
// last actions.
TEST_F(ActionEditorRenders, ProgramOfEveryKind) {
    // Both passes build the same dialog and differ only in the picture's name and in the line
    // scrolled to.
    for (const bool scrolled : {false, true})
        renderAll("actions", scrolled ? "program_view_end" : "program_view", QStringLiteral("/checkPhone"),
                  [&](MyApp& w) {
                      enter();
                      // The program is built inside the lambda because its name is picked by
                      // inLanguage and so has to follow the language being drawn.
                      auto program = test::everyActionProgram(inLanguage("همه کارها", "Every action", "كل الإجراءات"));
                      // Only the first action gets a delay, so its line can be compared with lines
                      // that keep their own.
                      program->thenList.front()->setDelay(5000);
                      // Replaces the whole list, which leaves this program as the only one the
                      // building holds when the view opens.
                      building->smartScenarios = {program};
                      auto* d = openDialog<SmartScenarioViewDialog>(w.router().currentPage(), test::shell(), program,
                                                                    *building);
                      ASSERT_NE(d, nullptr);
                      test::settle();
                      // Edit mode is entered through the button itself, and the lines are fetched
                      // only after the click has settled, so they are the ones now on show.
                      QTest::mouseClick(d->editButton(), Qt::LeftButton, {}, d->editButton()->rect().center());
                      test::settle();
                      auto* scroll = d->findChild<QScrollArea*>();
                      ASSERT_NE(scroll, nullptr);
                      const auto& lines = d->entries(SmartScenarioViewDialog::Section::Actions);
                      ASSERT_FALSE(lines.empty());
                      // The area scrolls just far enough to show the given widget: the first line
                      // keeps the view at the top, the last brings it to the end. Both front and
                      // back need the non-empty check above.
                      scroll->ensureWidgetVisible(scrolled ? lines.back().body : lines.front().body);
                      test::settle();
                  });
}

}  // namespace
