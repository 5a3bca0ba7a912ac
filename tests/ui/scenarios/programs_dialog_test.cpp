// The programs dialog against the board peer, on the local road and through
// the broker, driven by mouse and key events: the Programs entry opens it
// and it asks the main board for its list; the rows stand in the ids' value
// order with their run state's line and switch; a tap reads the file and
// opens the listed record itself; a switch sends the state
// command and the row changes only with the board's answer; delete asks
// first, leaves the row until the list asked 3 s later on the program's
// clock leaves it out; the add chain goes name, trigger, action, repeat and
// saves once (a step that reports its record twice adds it once), and
// closing its first step sends nothing. Without a main board the dialog
// says so and sends nothing.
#include "ui/widgets/fit_text.h"
#include "ui/dialogs/dialog_host.h"

#include "core/clock.h"
#include "core/json.h"
#include "core/l10n/localization.h"
#include "model/scenarios/actions/then_items.h"
#include "model/scenarios/conditions/time_condition.h"
#include "model/scenarios/smart_scenario.h"
#include "services/user_messages.h"
#include "support/temp_store.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/pages/flow_menu_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/scenarios/smart_scenario_dialog.h"
#include "ui/scenarios/smart_scenario_view_dialog.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/toggle_switch.h"
#include "model/command_sender.h"
#include "protocol/commands/br/bridge_commands.h"
#include "services/service_manager.h"
#include "peers/board_programs.h"
#include "unit/comm/ftp/board_files_fixtures.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QVariantAnimation>

using namespace mahal;
using namespace mahal::test;

namespace programs_dialog_test {

// Runs the programs dialog against a simulated board that keeps program files and answers
// commands. Each scenario is written once in ProgramsScreen and reaches the board, the waiting and
// the clock through functions supplied by a fixture, so the same steps run over UDP and through a
// broker. A scenario usually prepares the board, opens the dialog, acts by mouse or key, waits for
// the answer, then compares the screen with what the board received. Two plain tests cover the
// status texts and the sorting by id. This helper builds the content of a stored program whose
// trigger, condition and action lists are empty.
QByteArray programFile(const char* id, const char* name) {
    return QByteArray::fromStdString(dumpCompact(Json{{"id", id}, {"name", name}, {"index", 0}, {"delay", 0},
                                                      {"triggers", Json::array()}, {"conditions", Json::array()},
                                                      {"thenList", Json::array()}}));
}

void tap(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }

// An aggregate that the fixtures fill by position, so a new field must go at the end or both
// screen() functions must change. It holds references and functions tied to the fixture, and must
// not outlive it.
struct ProgramsScreen {
    KnxDevice& board;
    Building& building;
    // Board state is touched only inside this callback, which gets the file store and the command
    // logic. Values needed afterwards are copied out into locals.
    std::function<void(const std::function<void(FtpBoard&, BoardLogic&)>&)> withBoard;
    // Returns whether the condition came true in the time allowed, so callers wrap it in
    // ASSERT_TRUE. The condition is asked repeatedly and should be cheap to repeat.
    std::function<bool(const std::function<bool()>&)> waitUntil;
    std::function<void(qint64)> advanceClock;
    // How many times each reply arrives: the broker fixture has its main
    // and backup clients on one broker.
    int copies = 1;

    // The events run before the cast, so a dialog opened or closed by the last click is already
    // counted. The result is null when the topmost dialog is of another type.
    template <class D>
    static D* top(DialogHost& host) {
        DialogHost::settle();
        return dynamic_cast<D*>(host.stack().top());
    }
    static QStringList names(const SmartScenarioDialog& d) {
        QStringList out;
        for (int r = 0; r < d.model()->rowCount(); ++r)
            out << d.model()->index(r).data(ProgramListModel::NameRole).toString();
        return out;
    }
    // An item view receives its mouse events on the viewport, and the rectangles passed in are in
    // viewport coordinates, so the click has to go there and not to the list widget.
    static void tapRow(SmartScenarioDialog& d, const QRect& at) {
        QTest::mouseClick(d.list()->viewport(), Qt::LeftButton, {}, at.center());
    }
    // A running total kept by the board, as is listRequests below. Scenarios note the value first
    // and compare the difference, so earlier commands do not matter.
    int stateCommands() {
        int n = 0;
        withBoard([&](FtpBoard&, BoardLogic& logic) { n = logic.programs().stateCommands; });
        return n;
    }
    int listRequests() {
        int n = 0;
        withBoard([&](FtpBoard&, BoardLogic& logic) { n = logic.programs().listRequests; });
        return n;
    }

    // Goes through the feature opener instead of constructing the dialog, so the wiring of the
    // Programs entry is tested too. Events run before it returns, so the list's reply may already
    // be on its way in.
    SmartScenarioDialog* openPrograms(DialogHost& host) {
        openFeature(test::shell(), BuildingFeature::Programs, building, host.page());
        return top<SmartScenarioDialog>(host);
    }

    void listsSwitchesAndDeletes() {
        // The board is filled before the dialog opens, because opening asks for the list. Sorted
        // as text the ids would stay 120, 15, 9; by value they become 9, 15, 120, so the names
        // below tell the two orders apart.
        withBoard([](FtpBoard& ftp, BoardLogic& logic) {
            holdFile(ftp, logic, "/0:/SmartScenes/120", programFile("120", "Garden"));
            holdFile(ftp, logic, "/0:/SmartScenes/15", programFile("15", "Night"));
            holdFile(ftp, logic, "/0:/SmartScenes/9", programFile("9", "Morning"));
            logic.programs().setActive("120", 2);
            logic.programs().setActive("15", 0);
            logic.programs().setActive("9", 4);
        });
        DialogHost host({1024, 700}, Language::En);
        SmartScenarioDialog* d = openPrograms(host);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Programs"));
        EXPECT_FALSE(d->missingBoard()->isVisible());
        ASSERT_TRUE(waitUntil([&] { return d->model()->rowCount() == 3; })) << "the list asked on opening";
        EXPECT_EQ(names(*d), (QStringList{"Morning", "Night", "Garden"})) << "9, 15, 120 by value";
        // Reads the model anew at each call, so the lambda can be used inside waits to follow a
        // row while it changes.
        const auto row = [&](int r, int role) { return d->model()->index(r).data(role); };
        EXPECT_EQ(row(0, ProgramListModel::StatusRole).toString(), QStringLiteral("Program is inactive"));
        // The switch and the status line are derived separately: a program with active 4 reads as
        // inactive while its switch is on.
        EXPECT_TRUE(row(0, ProgramListModel::SwitchOnRole).toBool()) << "active 4 is on";
        EXPECT_FALSE(row(1, ProgramListModel::SwitchOnRole).toBool());
        EXPECT_EQ(row(2, ProgramListModel::StatusRole).toString(),
                  QStringLiteral("Program has just been run and can be run again after the specified time"));

        // The switch of the program that has just run sends "active" 0; the
        // row stays on until the board answers.
        const int before = stateCommands();
        tapRow(*d, d->switchRect(2));
        // Checked straight after the click, before any waiting, to show that the row does not
        // change ahead of the board's answer.
        EXPECT_TRUE(row(2, ProgramListModel::SwitchOnRole).toBool());
        ASSERT_TRUE(waitUntil([&] { return !row(2, ProgramListModel::SwitchOnRole).toBool(); }));
        EXPECT_EQ(row(2, ProgramListModel::StatusRole).toString(), QStringLiteral("Program is inactive"));
        Json body;
        withBoard([&](FtpBoard&, BoardLogic& logic) { body = logic.programs().lastState; });
        // The command carries the id as the number 120, although the program's file and record
        // hold it as the string "120".
        EXPECT_EQ(body["id"], 120);
        EXPECT_EQ(body["active"], 0);
        EXPECT_EQ(stateCommands(), before + 1);
        // The keyboard: Space on the current row switches it on.
        d->list()->setFocus();
        // Space acts on the current row, so row 1 is made current first. That is Night, whose
        // active is 0; the status line read afterwards is the one for active 1.
        d->list()->setCurrentIndex(d->model()->index(1));
        QTest::keyClick(d->list(), Qt::Key_Space);
        ASSERT_TRUE(waitUntil([&] { return row(1, ProgramListModel::SwitchOnRole).toBool(); }));
        EXPECT_EQ(row(1, ProgramListModel::StatusRole).toString(), QStringLiteral("Program is ready to run"));

        // A tap on the row's text reads the program's file, then opens it.
        std::shared_ptr<SmartScenario> opened;
        // A reference into the shell that all tests share, so assigning to it replaces the opener
        // for the dialog as well. The copy in real is what puts the proper opener back further
        // down.
        ProgramEditorOpener& editor = test::shell().openers.programEditor;
        const ProgramEditorOpener real = editor;
        editor = [&](ShellContext&, const std::shared_ptr<SmartScenario>& p, Building& b, QWidget*) {
            EXPECT_EQ(&b, &building);
            opened = p;
        };
        // The inset of 60 on the left and 200 on the right moves the rectangle's centre, and so
        // the click, 70 pixels to the left of the row's centre; the equal 20 at top and bottom
        // leave its height unchanged.
        tapRow(*d, d->list()->visualRect(d->model()->index(0)).adjusted(60, 20, -200, -20));
        EXPECT_EQ(opened, nullptr) << "not before the file is read";
        ASSERT_TRUE(waitUntil([&] { return opened != nullptr; }));
        // Shared pointers compare by address, so a copy of the program with equal contents would
        // fail here.
        EXPECT_EQ(opened, d->model()->programAt(0)) << "the listed record itself";
        EXPECT_TRUE(opened->loaded);
        // The file made by programFile has no "active" key, so the 4 can only come from the list's
        // reply. Reading the file must not reset it.
        EXPECT_EQ(opened->active, 4) << "the board's run state stays";
        editor = real;

        // Delete: the question first; cancelling sends nothing.
        tapRow(*d, d->deleteRect(1));
        auto* question = top<ConfirmationDialog>(host);
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->question()->text(), QStringLiteral("Are you sure to delete?"));
        tap(question->cancelButton());
        DialogHost::settle();
        // A null lastDelete means that no delete command has reached the board so far, which is
        // why this is checked before the second, confirmed try.
        withBoard([](FtpBoard&, BoardLogic& logic) { EXPECT_TRUE(logic.programs().lastDelete.is_null()); });
        tapRow(*d, d->deleteRect(1));
        question = top<ConfirmationDialog>(host);
        ASSERT_NE(question, nullptr);
        tap(question->confirmButton());
        // Waits for the file to vanish from the board, not for a change on screen, since the row
        // is expected to stay for now.
        ASSERT_TRUE(waitUntil([&] {
            bool gone = false;
            withBoard([&](FtpBoard& ftp, BoardLogic&) { gone = ftp.files.count("/0:/SmartScenes/15") == 0; });
            return gone;
        }));
        withBoard([](FtpBoard&, BoardLogic& logic) {
            // The delete command names files, so the id goes as the string "15" inside an array,
            // unlike the number in the state command.
            EXPECT_EQ(logic.programs().lastDelete["files"], Json::array({"15"}));
        });
        EXPECT_EQ(names(*d), (QStringList{"Morning", "Night", "Garden"})) << "listed until the board's next list";
        const int asked = listRequests();
        // The tick is called by hand at both sides of the limit: with a delay of 3 s nothing is
        // asked at 2999 ms, and 1 ms more makes the list request due.
        advanceClock(SmartScenarioDialog::kRefreshAfterDeleteMs - 1);
        d->refreshTick();
        DialogHost::settle();
        EXPECT_EQ(d->model()->rowCount(), 3);
        EXPECT_EQ(listRequests(), asked) << "not before 3 s on the program's clock";
        advanceClock(1);
        d->refreshTick();
        ASSERT_TRUE(waitUntil([&] { return d->model()->rowCount() == 2; }));
        // Exactly one request more: the delayed refresh is used up once it has fired.
        EXPECT_EQ(listRequests(), asked + 1);
        EXPECT_EQ(names(*d), (QStringList{"Morning", "Garden"}));

        // Refresh turns its sign from the start each time and asks again.
        building.smartScenarios.clear();
        // Emptying the building's list and rebuilding leaves the dialog without rows, so the two
        // rows waited for below can only come from a new reply.
        d->rebuild();
        tap(d->refreshButton());
        EXPECT_EQ(d->turn()->state(), QAbstractAnimation::Running);
        EXPECT_EQ(d->turn()->duration(), 1500);
        ASSERT_TRUE(waitUntil([&] { return d->model()->rowCount() == 2; }));
        // Puts the animation 700 ms into its 1500. A time below 700 after the next tap proves that
        // it began again instead of running on.
        d->turn()->setCurrentTime(700);
        tap(d->refreshButton());
        EXPECT_LT(d->turn()->currentTime(), 700);
        host.stack().closeAll();
    }

    // The list asked once on opening, showing what the building knew
    // before; a reply in pages rebuilds it once; refresh asks again and
    // turns its sign once; the program view opens over it in read mode,
    // and a switch of the view changes both; the view's save writes the
    // file and the list is asked again; once both have closed a reply
    // changes the building's list and calls no screen.
    void asksOnceAndFollowsTheBoard() {
        // Five programs are enough to make the board split its reply into pages, which the single
        // rebuild below depends on.
        withBoard([](FtpBoard& ftp, BoardLogic& logic) {
            for (const auto& [id, name] : {std::pair{"101", "Hall"}, {"102", "Yard"}, {"103", "Pool"}, {"104", "Gate"},
                                           {"105", "Roof"}})
                holdFile(ftp, logic, std::string("/0:/SmartScenes/") + id, programFile(id, name));
            logic.programs().setActive("103", 1);
        });
        // The known program has the id of the board's "Hall" but another name, so the name shows
        // whether a row comes from the building's old list or from the reply.
        building.smartScenarios = {SmartScenario::fromJson(Json::parse(R"({"id":"101","name":"Known","active":0})"))};
        const int before = listRequests();
        DialogHost host({1024, 700}, Language::En);
        openFeature(test::shell(), BuildingFeature::Programs, building, host.page());
        // The stack is read directly here, not through openPrograms, because that runs the events
        // first and the reply could then replace the known list before it is seen.
        auto* d = dynamic_cast<SmartScenarioDialog*>(host.stack().top());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(names(*d), QStringList{"Known"}) << "the building's list before the reply";
        // The spy is attached after the dialog has been built, so it counts only the resets that
        // replies cause.
        QSignalSpy resets(d->model(), &QAbstractItemModel::modelReset);
        std::vector<int> rowsAtReset;
        QObject::connect(d->model(), &QAbstractItemModel::modelReset, d,
                         [&, d] { rowsAtReset.push_back(d->model()->rowCount()); });
        // One reset for each arriving copy of the reply: 1 over UDP, 2 through the broker. Waiting
        // for a fixed 1 would let the broker's second copy disturb the next step.
        ASSERT_TRUE(waitUntil([&] { return resets.count() == copies; }));
        EXPECT_EQ(names(*d), (QStringList{"Hall", "Yard", "Pool", "Gate", "Roof"}));
        // The row count is taken at the moment of each reset, so a rebuild on a partial page would
        // show up as a number below 5. Over the broker the expected vector is {5, 5}.
        EXPECT_EQ(rowsAtReset, std::vector<int>(std::size_t(copies), 5)) << "three pages, one rebuild on the last";
        // Only replies are doubled by the broker; the board still sees a single request.
        EXPECT_EQ(listRequests(), before + 1) << "one request on opening";

        // The count starts again at zero so that the wait below can compare it with copies once
        // more.
        resets.clear();
        tap(d->refreshButton());
        EXPECT_EQ(d->turn()->state(), QAbstractAnimation::Running);
        EXPECT_EQ(d->turn()->loopCount(), 1);
        EXPECT_EQ(d->turn()->duration(), 1500);
        ASSERT_TRUE(waitUntil([&] { return resets.count() == copies; }));
        EXPECT_EQ(listRequests(), before + 2);

        // The view over the list, in read mode.
        tapRow(*d, d->list()->visualRect(d->model()->index(2)).adjusted(60, 20, -200, -20));
        SmartScenarioViewDialog* view = nullptr;
        // The assignment inside the condition is intended: it keeps the view once the cast
        // succeeds and serves as the test for null. The view appears only after the program's file
        // has been read.
        ASSERT_TRUE(waitUntil([&] { return (view = dynamic_cast<SmartScenarioViewDialog*>(host.stack().top())); }));
        EXPECT_EQ(view->program(), d->model()->programAt(2));
        EXPECT_FALSE(view->isEditing());
        EXPECT_TRUE(view->activeSwitch()->isVisible());
        EXPECT_TRUE(view->activeSwitch()->isChecked());
        const QString readyLine = view->statusLine()->text();
        // Switched off from the view: the view and the list under it follow
        // the board's answer.
        tap(view->activeSwitch());
        // The list and the view are waited for separately, so the test does not depend on which of
        // them is updated first.
        ASSERT_TRUE(waitUntil([&] { return !d->model()->index(2).data(ProgramListModel::SwitchOnRole).toBool(); }));
        ASSERT_TRUE(waitUntil([&] { return !view->activeSwitch()->isChecked(); }));
        EXPECT_EQ(view->statusLine()->text(), QStringLiteral("Program is inactive"));
        EXPECT_NE(view->statusLine()->text(), readyLine);
        EXPECT_EQ(d->model()->index(2).data(ProgramListModel::StatusRole).toString(), QStringLiteral("Program is inactive"));

        // Saved from the view: the file, then the list asked again.
        tap(view->editButton());
        tap(view->saveButton());
        // Opening was the first request and the refresh the second, so the third belongs to the
        // save, although nothing was edited.
        ASSERT_TRUE(waitUntil([&] { return listRequests() == before + 3; })) << "asked after the file was written";
        ASSERT_TRUE(waitUntil([&] { return host.stack().top() == d; })) << "the view closes once written";

        // Both closed: a reply stores the list and calls nobody.
        host.stack().closeAll();
        DialogHost::settle();
        // Deletes put off by closing are carried out before the hooks are examined, so the check
        // is made with the dialogs gone and not merely hidden.
        DialogHost::flushDeletes();
        ScenarioManagement& scenarios = test::engine().services().scenarioManagement;
        // These four hooks are the way from a reply to the two dialogs. Each must be unset by now,
        // because a later reply would otherwise call into a dialog that no longer exists.
        EXPECT_FALSE(scenarios.onSmartScenesLoaded.isSet());
        EXPECT_FALSE(scenarios.onSmartScenesLoadedForView.isSet());
        EXPECT_FALSE(scenarios.onSmartSceneState.isSet());
        EXPECT_FALSE(scenarios.onSmartSceneStateForView.isSet());
        withBoard([](FtpBoard&, BoardLogic& logic) { logic.programs().setActive("101", 2); });
        // Sent without any screen, so the reply has only the building to update. The new active
        // value 2 marks it as the fresh list.
        CommandSender::dispatch(board, COMM_BR_GET_SMART_SCENE());
        ASSERT_TRUE(waitUntil([&] {
            // The list may be empty, or its first entry null, while the condition is asked again,
            // so both are checked before the entry is read.
            return !building.smartScenarios.empty() && building.smartScenarios.front() &&
                   building.smartScenarios.front()->active == 2;
        }));
        EXPECT_EQ(host.stack().depth(), 0);
    }

    // The dialogs for trigger, action and repeat are replaced by functions that report at once, so
    // only the name dialog is real. The steps vector records the order in which the chain calls
    // them.
    void addsThroughTheChain() {
        std::vector<QString> shown;
        std::vector<std::string> steps;
        auto trigger = std::make_shared<TimeCondition>();
        auto action = std::make_shared<ThenItems>();
        action->items.push_back({1101, ThenItem::kToggle});
        // The chain belongs to the shared shell too: it is replaced through this reference, and
        // the copy in real is put back at the end.
        ProgramChain& chain = test::shell().openers.programChain;
        const ProgramChain real = chain;
        chain = {
            .trigger =
                [&](ShellContext&, Building& b, QWidget*,
                    std::function<void(std::shared_ptr<SmartScenarioCondition>)> done) {
                    EXPECT_EQ(&b, &building);
                    steps.push_back("trigger");
                    done(trigger);
                    // The same pointer is reported again. The dialog must neither store it twice
                    // nor start the action step a second time; the steps and the saved file are
                    // checked for both.
                    done(trigger);  // a dialog that reports twice
                },
            .action =
                [&](ShellContext&, Building&, QWidget*, std::function<void(std::shared_ptr<Then>)> done) {
                    steps.push_back("action");
                    done(action);
                },
            .repeat =
                [&](ShellContext&, SmartScenario& p, Building&, QWidget*, std::function<void()> done) {
                    steps.push_back("repeat");
                    EXPECT_EQ(p.triggers.size(), 1u);
                    // The step gets the program by reference and writes into it directly, so the
                    // 60 is expected in the file saved afterwards.
                    p.repeat.timeout = 60;
                    done();
                },
        };
        DialogHost host({480, 800}, Language::En);
        // Catches the messages that would be shown as snackbars. The lambda refers to the local
        // vector shown, so the sink has to be removed before this function returns.
        test::engine().messages().setSnackbarSink([&](const QString&, const QString& m) {
            shown.push_back(m);
            return true;
        });
        SmartScenarioDialog* d = openPrograms(host);
        ASSERT_NE(d, nullptr);

        // Closing the name dialog ends the chain: nothing reaches the board.
        tap(d->addButton());
        auto* name = top<RenameDialog>(host);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->titleLabel()->text(), QStringLiteral("Enter the name"));
        EXPECT_FALSE(name->isDismissible());
        tap(name->closeButton());
        DialogHost::settle();
        EXPECT_TRUE(steps.empty());

        // A program without a name, or of blanks only, is not started: the
        // name dialog says so and stays.
        tap(d->addButton());
        name = top<RenameDialog>(host);
        ASSERT_NE(name, nullptr);
        // Cleared so that the comparison below covers this attempt alone and expects exactly one
        // message.
        shown.clear();
        typeText(name->nameController(), QStringLiteral("   "));
        QTest::keyClick(name->nameController(), Qt::Key_Return);
        DialogHost::settle();
        EXPECT_TRUE(steps.empty());
        // The same pointer as before: the dialog stayed open and was not closed and opened anew.
        EXPECT_EQ(top<RenameDialog>(host), name);
        EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("The name cannot be empty")});
        tap(name->closeButton());
        DialogHost::settle();

        // The new program's id is the clock's time in whole seconds, and it also names the file:
        // 1765000000123 ms would give /0:/SmartScenes/1765000000. The time is taken before Add is
        // pressed and must still be in the same second when the id is made.
        const qint64 savedAt = Clock::nowMs() / 1000;
        tap(d->addButton());
        name = top<RenameDialog>(host);
        ASSERT_NE(name, nullptr);
        typeText(name->nameController(), QStringLiteral("باغ"));
        QTest::keyClick(name->nameController(), Qt::Key_Return);
        DialogHost::settle();
        // One entry for each step, although the trigger was reported twice.
        EXPECT_EQ(steps, (std::vector<std::string>{"trigger", "action", "repeat"}));
        const std::string path = "/0:/SmartScenes/" + std::to_string(savedAt);
        QByteArray stored;
        ASSERT_TRUE(waitUntil([&] {
            withBoard([&](FtpBoard& ftp, BoardLogic&) {
                // The path is looked up with count first, since indexing the map with a missing
                // key would create an empty file on the board.
                if (ftp.files.count(path)) stored = ftp.files[path];
            });
            // Both ends are awaited: the content on the board and the row in the dialog, which
            // comes from the list asked after the save.
            return !stored.isEmpty() && d->model()->rowCount() == 1;
        }));
        // Everything after the last closing brace is cut off before parsing, so bytes that follow
        // the JSON in the stored file do not make the parse fail.
        const Json file = Json::parse(stored.left(stored.lastIndexOf('}') + 1).toStdString());
        EXPECT_EQ(file["name"], "باغ");
        EXPECT_EQ(file["triggers"].size(), 1u) << "the twice-reported trigger once";
        EXPECT_EQ(file["thenList"].size(), 1u);
        EXPECT_EQ(file["conditions"].size(), 0u);
        EXPECT_EQ(file["repeat"]["timeout"], 60);
        EXPECT_EQ(names(*d), QStringList{QStringLiteral("باغ")});
        // The message is waited for on its own, as it need not arrive together with the list.
        ASSERT_TRUE(waitUntil([&] { return !shown.empty(); }));
        EXPECT_EQ(shown.back(), QStringLiteral("Program باغ saved successfully"));
        // The program being made is released once saved, so the next press of Add starts from
        // nothing.
        EXPECT_EQ(d->creating(), nullptr);
        chain = real;
        // An empty function removes the sink, which would otherwise go on writing into a vector
        // that is about to be destroyed.
        mahal::test::engine().messages().setSnackbarSink({});
        host.stack().closeAll();
    }

    void withoutMainBoardSendsNothing() {
        const std::int64_t mainId = building.device_id;
        // An id that matches none of the building's devices, so the dialog finds no main board.
        // The real id is kept in mainId, because later steps and the fixture use the same
        // building.
        building.device_id = -77;
        const int before = stateCommands();
        int starts = 0;
        withBoard([&](FtpBoard& ftp, BoardLogic& logic) {
            holdFile(ftp, logic, "/0:/SmartScenes/7", programFile("7", "x"));
            // The number of file transfers started so far; the same number at the end shows that
            // neither opening the dialog nor the taps began one.
            starts = ftp.startsSeen;
        });
        auto listed = SmartScenario::fromJson(Json::parse(R"({"id":"7","name":"Kept","active":1})"));
        building.smartScenarios = {listed};
        DialogHost host({1024, 700}, Language::Fa);
        SmartScenarioDialog* d = openPrograms(host);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->missingBoard()->isVisible());
        EXPECT_EQ(d->missingBoard()->text(), QStringLiteral("برد اصلی این ساختمان پیدا نشد"));
        EXPECT_FALSE(d->list()->isVisible());
        // Both buttons are pressed although the board is missing: the refresh must not send a
        // request, and Add must not open the name dialog.
        tap(d->refreshButton());
        tap(d->addButton());
        EXPECT_EQ(top<SmartScenarioDialog>(host), d) << "no name dialog";
        // The id is put back before the wait of 300 ms, so a request that was merely delayed would
        // find the board again and be noticed.
        building.device_id = mainId;
        QTest::qWait(300);
        EXPECT_EQ(building.smartScenarios.size(), 1u) << "no list was asked";
        EXPECT_EQ(stateCommands(), before);
        withBoard([&](FtpBoard& ftp, BoardLogic&) { EXPECT_EQ(ftp.startsSeen, starts); });
        host.stack().closeAll();
    }
};

}  // namespace programs_dialog_test

using namespace programs_dialog_test;

// The values 4 and -1 expect the same line as 0: besides the three states with texts of their own,
// a program reads as inactive.
TEST(ProgramsDialogTexts, StatusLinesByActiveInEveryLanguage) {
    struct Case {
        std::int64_t active;
        const char *fa, *en, *ar;
    };
    const Case cases[] = {
        {0, "برنامه غیر فعال می باشد", "Program is inactive", "البرنامج غير نشط"},
        {1, "برنامه آماده اجرا می باشد", "Program is ready to run", "البرنامج جاهز للتشغيل"},
        {2, "برنامه به تازگی اجرا شده و پس از زمان مشخص شده دوباره قابل اجراست",
         "Program has just been run and can be run again after the specified time",
         "تم تشغيل البرنامج للتو ويمكن تشغيله مرة أخرى بعد الوقت المحدد"},
        {3, "برنامه طبق زمان بندی امروز اجرا نخواهد شد", "Program will not run according to today's schedule",
         "لن يتم تشغيل البرنامج وفقًا لجدول اليوم"},
        {4, "برنامه غیر فعال می باشد", "Program is inactive", "البرنامج غير نشط"},
        {-1, "برنامه غیر فعال می باشد", "Program is inactive", "البرنامج غير نشط"},
    };
    for (const Case& c : cases) {
        for (auto [l, text] : {std::pair{Language::Fa, c.fa}, {Language::En, c.en}, {Language::Ar, c.ar}}) {
            AppLocalizations::setCurrent(l);
            EXPECT_EQ(programStatusLine(c.active), QString::fromUtf8(text)) << c.active;
        }
    }
    // The loop ends in Arabic; Persian is set again because the language is shared with the tests
    // that follow.
    AppLocalizations::setCurrent(Language::Fa);
}

// The numeric ids come first in order of value, so 9 precedes 120, which text order would reverse.
// The ids that are not numbers follow, here in the order in which they were given: "x", then the
// empty one.
TEST(ProgramsDialogTexts, IdsSortByValueAndOddIdsGoLast) {
    std::vector<std::shared_ptr<SmartScenario>> list;
    for (const char* id : {"120", "x", "15", "9", "", "1765000000"}) {
        auto s = std::make_shared<SmartScenario>();
        s->id = QString::fromLatin1(id);
        list.push_back(s);
    }
    sortProgramsById(list);
    QStringList ids;
    for (const auto& s : list) ids << s->id;
    EXPECT_EQ(ids, (QStringList{"9", "15", "120", "1765000000", "x", ""}));
}

// Connects the scenarios to the UDP fixture. The building's programs are cleared after the base
// SetUp, which has to run first because the building is reached through it.
class ProgramsDialogOverUdp : public BoardFilesOverUdp {
protected:
    void SetUp() override {
        BoardFilesOverUdp::SetUp();
        home->smartScenarios.clear();
    }
    TempStore store;  // the user stored by a list's end stays this test's
    // Builds the scenario object from the fixture's own board, building and clock. The copies
    // field is left at 1, since a reply arrives once here. The functions capture this, so the
    // object is meant for use within the test.
    ProgramsScreen screen() {
        return {*main, *home, [this](const auto& f) { f(ftpMain->board(), *peerMain->logic()); },
                [this](const std::function<bool()>& done) { return runUntil(done, 30); },
                [this](qint64 ms) { clock.advance(ms); }};
    }
};

// The temporary from screen() lives until the end of the full statement, so the whole scenario
// runs on a valid object.
TEST_F(ProgramsDialogOverUdp, ListsSwitchesAndDeletesThroughTheBoard) { screen().listsSwitchesAndDeletes(); }
TEST_F(ProgramsDialogOverUdp, TheAddChainSavesOnceAndClosingItSendsNothing) { screen().addsThroughTheChain(); }
TEST_F(ProgramsDialogOverUdp, AsksOnceAndFollowsTheBoardWithTheViewOverIt) { screen().asksOnceAndFollowsTheBoard(); }
// This scenario runs over UDP alone; the other three are repeated through the broker below.
TEST_F(ProgramsDialogOverUdp, WithoutAMainBoardItSaysSoAndSendsNothing) { screen().withoutMainBoardSendsNothing(); }

class ProgramsDialogOverBroker : public BoardFilesOverBroker {
protected:
    TempStore store;
    // The same scenarios with the broker fixture's ways of waiting and reaching the board. The
    // final 2 is the number of copies: the main and backup clients each receive a reply, and the
    // reset counts are multiplied by it.
    ProgramsScreen screen() {
        return {*device, *building, [this](const auto& f) { withBoard(f); },
                [](const std::function<bool()>& done) { return waitFor(done); },
                [this](qint64 ms) { clock.advance(ms); }, 2};
    }
};

TEST_F(ProgramsDialogOverBroker, ListsSwitchesAndDeletesThroughTheBoard) { screen().listsSwitchesAndDeletes(); }
TEST_F(ProgramsDialogOverBroker, TheAddChainSavesOnceAndClosingItSendsNothing) { screen().addsThroughTheChain(); }
TEST_F(ProgramsDialogOverBroker, AsksOnceAndFollowsTheBoardWithTheViewOverIt) { screen().asksOnceAndFollowsTheBoard(); }
