// Programs on the main board through the real file transfer and the board
// peer, over UDP and over the broker: saving writes the file and asks for
// the list, which comes back in pages with each program's run state; the
// saved message shows in the user's language only when the board has the
// file; reading fills the listed record in place and keeps its run state;
// deleting and switching send their commands, and the run state changes
// only when the board's answer comes through the reply manager.
#include "app/broker_road.h"
#include "app/file_transfer_wiring.h"
#include "comm/communication_manager.h"
#include "comm/ftp/ftp.h"
#include "comm/ftp/ftp_roads.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/l10n/localization.h"
#include "model/command_sender.h"
#include "model/scenarios/actions/then_items.h"
#include "model/scenarios/conditions/time_condition.h"
#include "model/scenarios/scene_files.h"
#include "model/scenarios/smart_scenario.h"
#include "peers/board_logic.h"
#include "peers/board_peer_ftp.h"
#include "peers/board_programs.h"
#include "protocol/commands/br/bridge_commands.h"
#include "services/service_manager.h"
#include "services/user_messages.h"
#include "support/wait.h"
#include "support/world.h"
#include "unit/comm/ftp/board_files_fixtures.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace mahal;
using namespace mahal::test;

namespace program_files_test {

// Runs three sets of checks on smart scenario files, once over UDP and once over the broker.
// ProgramRoad holds the checks and reaches the transport through three functions the fixture
// supplies: one to look at the board, one to wait and one to move the test clock. A SmartScenario
// starts a transfer or sends a command, the board peer answers, and the answer changes
// building.smartScenarios or a record in it. The text here has to match the program's own compact
// JSON exactly, because readsInPlace compares the two byte for byte.
const QByteArray kText =
    R"({"id":"1765000000","name":"شب","index":0,"delay":0,"triggers":[{"min1":1080,"min2":1380,"sp1":0,"sp2":0,)"
    R"("type1":1,"type2":1,"type":1,"ut":true,"between":true}],"conditions":[],)"
    R"("thenList":[{"items":[{"id":1101,"st":1}],"type":4,"delay":0}],)"
    R"("repeat":{"mode":0,"repeatType":0,"everySomeDays":1,"timeout":0,"days":0,"dateList":[],"from":0,"to":0,)"
    R"("interval":0,"startTime":0}})";

struct Shown {
    QString title, text;
};

// What both roads check, given the board, its file side and a way to wait.
struct ProgramRoad {
    // Refers to objects of the fixture and owns none of them, so a ProgramRoad is used within one
    // test.
    KnxDevice& board;
    Building& building;
    std::function<void(const std::function<void(FtpBoard&, BoardLogic&)>&)> withBoard;
    // Returns whether the condition came true, so callers assert on it.
    std::function<bool(const std::function<bool()>&)> waitUntil;
    std::function<void(qint64)> advanceClock;

    // Skips null entries and returns null for an unknown id. The shared pointer keeps a record
    // alive even after a new list has replaced it in the building.
    std::shared_ptr<SmartScenario> listed(const QString& id) {
        for (const auto& s : building.smartScenarios)
            if (s && s->id == id) return s;
        return nullptr;
    }
    std::vector<QString> listedIds() {
        std::vector<QString> ids;
        // A null entry becomes the text "null", so it fails the comparison of ids and does not
        // crash the test.
        for (const auto& s : building.smartScenarios) ids.push_back(s ? s->id : QStringLiteral("null"));
        return ids;
    }

    void savesAndLists() {
        std::vector<Shown> shown;
        test::engine().messages().setSnackbarSink([&](const QString& t, const QString& m) {
            shown.push_back({t, m});
            return true;
        });
        withBoard([](FtpBoard& ftp, BoardLogic& logic) {
            holdFile(ftp, logic, "/0:/SmartScenes/1765000000", kText + QByteArray(1, '\0'));
            // Cannot be parsed, so the list must fall back on the file name for its id and leave
            // its name empty.
            holdFile(ftp, logic, "/0:/SmartScenes/1765000100", "not a program at all");
            logic.programs().setActive("1765000000", 3);
        });
        auto program = std::make_shared<SmartScenario>();
        program->name = QStringLiteral("باغ");
        // Saving has to turn this into 1, in the record at once and later in the board's list.
        program->active = 0;
        program->triggers.push_back(SmartScenarioCondition::make(1));
        auto lights = std::make_shared<ThenItems>();
        lights->items.push_back({1101, ThenItem::kToggle});
        program->thenList.push_back(lights);
        // Lists the unsaved program first. The board's list must later put a different object in
        // its place.
        building.smartScenarios.push_back(program);

        AppLocalizations::setCurrent(Language::Fa);
        int done = 0;
        // A program without an id gets the current second when it is saved. For example, a clock
        // at 1765000300123 ms gives the id 1765000300.
        const QString id = QString::number(Clock::nowMs() / 1000);
        ASSERT_TRUE(program->save(board, [&] { ++done; }));
        EXPECT_EQ(program->id, id) << "the epoch second of the test clock";
        EXPECT_EQ(program->active, 1);
        // The rejected call leaves its callback unused, which is why done stops at 1.
        EXPECT_FALSE(program->save(board, [&] { ++done; })) << "a write of the same file is running";
        ASSERT_TRUE(waitUntil([&] { return done == 1; }));
        withBoard([&](FtpBoard& ftp, BoardLogic&) {
            // Compares with the program as it is now, so the record must not have changed since
            // save wrote it out.
            EXPECT_EQ(ftp.files["/0:/SmartScenes/" + toStd(id)],
                      QByteArray::fromStdString(dumpCompact(program->toJson())) + QByteArray(1, '\0'));
        });
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, QStringLiteral("برنامه ها"));
        EXPECT_EQ(shown[0].text, QStringLiteral("برنامه باغ با موفقیت ذخیره شد"));

        // The list saving asks for, in pages of two: every program once,
        // the unreadable file by its id, each with the board's run state.
        ASSERT_TRUE(waitUntil([&] { return building.smartScenarios.size() == 3 && listed(id) != program; }));
        // Three files at two to a page take two pages, and the second must add to the first, not
        // replace it. The wait above also asks for a new object under id, which shows that the
        // entry came from the board.
        EXPECT_EQ(listedIds(), (std::vector<QString>{"1765000000", "1765000100", id}));
        EXPECT_EQ(listed("1765000000")->active, 3);
        EXPECT_EQ(listed("1765000000")->name, QStringLiteral("شب"));
        EXPECT_TRUE(listed("1765000100")->name.isEmpty());
        EXPECT_EQ(listed(id)->active, 1);
        // A listed record has a name and a run state but not the file's content, so it counts as
        // not loaded until it is read.
        EXPECT_FALSE(listed(id)->loaded);

        // A refused write shows nothing, yet asks for the list and ends.
        AppLocalizations::setCurrent(Language::En);
        withBoard([&](FtpBoard& ftp, BoardLogic&) { ftp.config().refuse["/0:/SmartScenes/" + toStd(id)] = 5; });
        // Empties the list so that a size of 3 can come only from a fresh answer of the board.
        building.smartScenarios.clear();
        ASSERT_TRUE(program->save(board, [&] { ++done; }));
        // done counts saves that have ended, not saves that succeeded: it reaches 2 although the
        // board refused the file. The message is what tells the two apart.
        ASSERT_TRUE(waitUntil([&] { return done == 2 && building.smartScenarios.size() == 3; }));
        EXPECT_EQ(shown.size(), 1u);
        withBoard([](FtpBoard& ftp, BoardLogic&) { ftp.config().refuse.clear(); });

        // The same program saved again keeps its id; the message in English
        // and in Arabic.
        for (Language l : {Language::En, Language::Ar}) {
            AppLocalizations::setCurrent(l);
            ASSERT_TRUE(program->save(board, [&] { ++done; }));
            // English ends the third save and Arabic the fourth. Waiting inside the loop keeps the
            // language in force until the message is made and frees the file for the next save.
            ASSERT_TRUE(waitUntil([&] { return done == (l == Language::En ? 3 : 4); }));
        }
        EXPECT_EQ(program->id, id);
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[1].title, QStringLiteral("Programs"));
        EXPECT_EQ(shown[1].text, QStringLiteral("Program باغ saved successfully"));
        EXPECT_EQ(shown[2].title, QStringLiteral("البرامج"));
        EXPECT_EQ(shown[2].text, QStringLiteral("تم حفظ البرنامج باغ بنجاح"));
        AppLocalizations::setCurrent(Language::Fa);
        // The sink refers to the local list of messages, so it is taken out before that list goes
        // away.
        test::engine().messages().setSnackbarSink({});
    }

    void readsInPlace() {
        withBoard([](FtpBoard& ftp, BoardLogic& logic) {
            // Adds a line break, stray characters and three zero bytes after the JSON. Reading has
            // to ignore everything behind the closing brace.
            holdFile(ftp, logic, "/0:/SmartScenes/1765000000", kText + "\r\n~~" + QByteArray(3, '\0'));
            // Valid JSON that still does not read as a program, unlike a file that fails to parse.
            holdFile(ftp, logic, "/0:/SmartScenes/1765000200", R"({"id":"1765000200","thenList":[{"type":1}]})");
        });
        auto program = SmartScenario::fromJson(Json::parse(R"({"id":"1765000000","name":"listed","active":2})"));
        std::vector<QString> done, second;
        program->loadAsync(board, [&](const QString& r) { done.push_back(r); });
        // Asks again while the first read is running. It starts no transfer and does not share the
        // first one's result; it waits until its own time is up.
        program->loadAsync(board, [&](const QString& r) { second.push_back(r); });
        ASSERT_TRUE(waitUntil([&] { return !done.empty(); }));
        EXPECT_EQ(done, std::vector<QString>{QStringLiteral("Ok")});
        EXPECT_TRUE(program->loaded);
        EXPECT_EQ(program->active, 2) << "the board's run state stays";
        // Writing the record out again gives the original text, so no field was lost and the stray
        // tail is gone.
        EXPECT_EQ(dumpCompact(program->toJson()), kText.toStdString());
        int starts = 0;
        withBoard([&](FtpBoard& ftp, BoardLogic&) { starts = ftp.startsSeen; });
        EXPECT_EQ(starts, 1) << "the second read started nothing";
        EXPECT_TRUE(second.empty());
        advanceClock(SmartScenario::kLoadTimeoutMs);
        // Advancing the clock alone ends nothing: overdue waits are settled when tick runs. The
        // second caller then gets a null string in place of "Ok".
        file_loads::tick(test::engine().session().roads().table<file_loads::Waits>());
        EXPECT_EQ(second, std::vector<QString>{QString()});

        // A file that does not read applies nothing and calls nobody; a
        // missing one ends the wait empty after its time.
        auto broken = SmartScenario::fromJson(Json::parse(R"({"id":"1765000200","name":"kept","active":0})"));
        // The board holds no file for this id.
        auto missing = SmartScenario::fromJson(Json::parse(R"({"id":"4"})"));
        int loaded = 0;
        std::vector<QString> gone;
        ASSERT_TRUE(broken->load(board, [&] { ++loaded; }));
        missing->loadAsync(board, [&](const QString& r) { gone.push_back(r); });
        // Once no transfer is left, a count of 0 means that the callback was not called, and not
        // that the check came too early.
        ASSERT_TRUE(waitUntil([&] { return test::engine().transfers().items().empty(); }));
        EXPECT_EQ(loaded, 0);
        EXPECT_EQ(broken->name, QStringLiteral("kept"));
        EXPECT_FALSE(broken->loaded);
        // The failed transfer does not call back by itself; the caller hears of it when the wait
        // runs out below.
        EXPECT_TRUE(gone.empty());
        advanceClock(SmartScenario::kLoadTimeoutMs);
        file_loads::tick(test::engine().session().roads().table<file_loads::Waits>());
        EXPECT_EQ(gone, std::vector<QString>{QString()});
        EXPECT_FALSE(missing->loaded);
    }

    void deletesAndSwitches() {
        withBoard([](FtpBoard& ftp, BoardLogic& logic) {
            holdFile(ftp, logic, "/0:/SmartScenes/1765000000", kText);
            holdFile(ftp, logic, "/0:/SmartScenes/1765000100", kText);
            // Sets a state for the second program alone. The first has none set and is expected to
            // be listed as 1.
            logic.programs().setActive("1765000100", 0);
        });
        test::engine().session().roads().send(board, COMM_BR_GET_SMART_SCENE());
        ASSERT_TRUE(waitUntil([&] { return building.smartScenarios.size() == 2; }));
        // Held across the switch below: the board's answer has to change this same record, not
        // replace it with a new one.
        auto on = listed("1765000000");
        auto off = listed("1765000100");
        ASSERT_TRUE(on && off);
        EXPECT_EQ(off->active, 0);

        // Asks for the opposite of the present state, so 1 becomes 0 here and 0 becomes 1 for the
        // other program. The record keeps its old value until the answer arrives.
        ASSERT_TRUE(on->changeState(board));
        EXPECT_EQ(on->active, 1) << "changed only by the board's answer";
        ASSERT_TRUE(waitUntil([&] { return on->active == 0; }));
        Json body;
        withBoard([&](FtpBoard&, BoardLogic& logic) { body = logic.programs().lastState; });
        std::vector<std::string> keys;
        for (auto it = body.begin(); it != body.end(); ++it) keys.push_back(it.key());
        // Pins the order of the keys as well as their names. The id goes out as a number although
        // the record holds it as text.
        EXPECT_EQ(keys, (std::vector<std::string>{"r", "tick", "id", "active", "user"}));
        EXPECT_EQ(body["id"], 1765000000);
        EXPECT_EQ(body["active"], 0);
        ASSERT_TRUE(off->changeState(board));
        ASSERT_TRUE(waitUntil([&] { return off->active == 1; }));

        // A listed id that is no program id is neither switched nor deleted.
        auto odd = SmartScenario::fromJson(Json::parse(R"({"id":"s1","active":1})"));
        int before = 0, after = 0;
        // Taken after both switches, so a later difference could come only from the odd id.
        withBoard([&](FtpBoard&, BoardLogic& logic) { before = logic.programs().stateCommands; });
        // An id such as "s1" is turned down on this side: all three calls return false.
        EXPECT_FALSE(odd->changeState(board));
        EXPECT_FALSE(odd->remove(board));
        EXPECT_FALSE(odd->load(board, {}));

        // Sends the delete command and leaves the building's list alone. The entry goes when the
        // list requested below arrives without it.
        ASSERT_TRUE(off->remove(board));
        EXPECT_EQ(building.smartScenarios.size(), 2u) << "listed until the next list leaves it out";
        test::engine().session().roads().send(board, COMM_BR_GET_SMART_SCENE());
        ASSERT_TRUE(waitUntil([&] { return building.smartScenarios.size() == 1; }));
        EXPECT_EQ(listedIds(), std::vector<QString>{"1765000000"});
        withBoard([&](FtpBoard& ftp, BoardLogic& logic) {
            const Json& asked = logic.programs().lastDelete;
            std::vector<std::string> deleteKeys;
            for (auto it = asked.begin(); it != asked.end(); ++it) deleteKeys.push_back(it.key());
            EXPECT_EQ(deleteKeys, (std::vector<std::string>{"path", "files", "r", "tick", "user"}));
            EXPECT_EQ(asked["files"], Json::array({"1765000100"}));
            after = logic.programs().stateCommands;
            // The delete must reach both the stored file and the board's own list of programs, so
            // both are checked.
            EXPECT_EQ(ftp.files.count("/0:/SmartScenes/1765000100"), 0u);
            EXPECT_EQ(logic.programs().ids(), std::vector<std::string>{"1765000000"});
        });
        EXPECT_EQ(after, before) << "nothing switched for the odd id";
    }
};

}  // namespace program_files_test

using namespace program_files_test;

class ProgramFilesOverUdp : public BoardFilesOverUdp {
protected:
    void SetUp() override {
        BoardFilesOverUdp::SetUp();
        // Starts from an empty list, so that it holds just what the board reports or a check adds.
        home->smartScenarios.clear();
    }
    // The functions capture the fixture, so the result must not outlive the test. Waiting goes
    // through runUntil with a limit of 30 in place of its default.
    ProgramRoad road() {
        return {*main, *home, [this](const auto& f) { f(ftpMain->board(), *peerMain->logic()); },
                [this](const std::function<bool()>& done) { return runUntil(done, 30); },
                [this](qint64 ms) { clock.advance(ms); }};
    }
};

// A failed ASSERT inside a check returns from that method and not from the test, so nothing that
// depends on it may follow the call.
TEST_F(ProgramFilesOverUdp, SavingWritesTheFileAndTheListComesBackWithRunStates) { road().savesAndLists(); }
TEST_F(ProgramFilesOverUdp, ReadingFillsTheListedRecordInPlace) { road().readsInPlace(); }
TEST_F(ProgramFilesOverUdp, DeletingAndSwitchingGoThroughTheBoard) { road().deletesAndSwitches(); }

class ProgramFilesOverBroker : public BoardFilesOverBroker {
protected:
    // Supplies the same three functions for the broker: the board is reached through the fixture's
    // withBoard, and waiting uses waitFor with its default limit.
    ProgramRoad road() {
        return {*device, *building, [this](const auto& f) { withBoard(f); },
                [](const std::function<bool()>& done) { return waitFor(done); },
                [this](qint64 ms) { clock.advance(ms); }};
    }
};

TEST_F(ProgramFilesOverBroker, SavingWritesTheFileAndTheListComesBackWithRunStates) { road().savesAndLists(); }
TEST_F(ProgramFilesOverBroker, ReadingFillsTheListedRecordInPlace) { road().readsInPlace(); }
TEST_F(ProgramFilesOverBroker, DeletingAndSwitchingGoThroughTheBoard) { road().deletesAndSwitches(); }
