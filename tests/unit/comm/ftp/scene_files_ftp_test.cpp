// Scene files on the main board through the real file transfer, over UDP
// and over the broker: a file the board holds reads back cleaned and applied
// to the listed record, a second read of it starts nothing, a missing file
// or a silent board ends the read empty after its time on the program's
// clock, and a saved scene lands in the board's files and its next list.
#include "app/broker_road.h"
#include "app/file_transfer_wiring.h"
#include "comm/communication_manager.h"
#include "comm/ftp/ftp.h"
#include "comm/ftp/ftp_roads.h"
#include "core/json.h"
#include "model/scenarios/scenario.h"
#include "model/scenarios/scene_files.h"
#include "peers/board_logic.h"
#include "peers/board_peer_ftp.h"
#include "protocol/commands/br/bridge_commands.h"
#include "model/command_sender.h"
#include "services/scenario_saving.h"
#include "services/service_manager.h"
#include "support/wait.h"
#include "support/world.h"
#include "unit/comm/ftp/board_files_fixtures.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace mahal;
using namespace mahal::test;

namespace scene_files_test {

const QByteArray kText =
    R"({"id":"330605","name":"شب","title":"شب","size":0,"index":0,"hasMusic":[],)"
    R"("packets":[{"id":502,"com":2,"st":1,"br":40},{"id":77,"com":1,"remoteId":1234567,"code":"A1"}],"music":[]})";
// As a board may keep it: line noise and backspaces after the object, then
// zero bytes.
const QByteArray kFileBytes = kText + "\r\n\b\b~~" + QByteArray(4, '\0');

// What both roads check, given the board, its file side and a way to wait.
struct SceneRoad {
    KnxDevice& board;
    std::function<void(const std::function<void(FtpBoard&, BoardLogic&)>&)> withBoard;
    std::function<bool(const std::function<bool()>&)> waitUntil;
    std::function<void(qint64)> advanceClock;

    void readsBack() {
        withBoard([](FtpBoard& ftp, BoardLogic& logic) { holdFile(ftp, logic, "/0:/Scenes/330605", kFileBytes); });
        auto scene = Scenario::fromJson(Json::parse(R"({"id":"330605","name":"listed","size":9,"index":1})"));
        std::vector<QString> done, second;
        scene->loadScenarioAsync(board, [&](const QString& t) { done.push_back(t); });
        scene->loadScenarioAsync(board, [&](const QString& t) { second.push_back(t); });
        ASSERT_TRUE(waitUntil([&] { return !done.empty(); }));
        EXPECT_EQ(done, std::vector<QString>{QString::fromUtf8(kText)});
        EXPECT_TRUE(scene->loaded);
        EXPECT_EQ(dumpCompact(scene->toJson()), kText.toStdString());
        int starts = 0;
        withBoard([&](FtpBoard& ftp, BoardLogic&) { starts = ftp.startsSeen; });
        EXPECT_EQ(starts, 1) << "the second read started nothing";
        EXPECT_TRUE(second.empty());
        advanceClock(Scenario::kLoadTimeoutMs);
        scene_loads::tick(mahal::test::engine().session());
        EXPECT_EQ(second, std::vector<QString>{QString()});
    }

    void missingOrSilentEndsEmpty() {
        auto scene = Scenario::fromJson(Json::parse(R"({"id":"4","name":"gone"})"));
        std::vector<QString> done;
        scene->loadScenarioAsync(board, [&](const QString& t) { done.push_back(t); });
        // The board's failure report ends the transfer, not the read.
        ASSERT_TRUE(waitUntil([&] { return test::engine().transfers().items().empty(); }));
        EXPECT_TRUE(done.empty());
        advanceClock(Scenario::kLoadTimeoutMs);
        scene_loads::tick(mahal::test::engine().session());
        EXPECT_EQ(done, std::vector<QString>{QString()});
        EXPECT_FALSE(scene->loaded);

        withBoard([](FtpBoard& ftp, BoardLogic&) { ftp.config().answerStart = false; });
        auto silent = Scenario::fromJson(Json::parse(R"({"id":"5"})"));
        silent->loadScenarioAsync(board, [&](const QString& t) { done.push_back(t); });
        advanceClock(Scenario::kLoadTimeoutMs - 1);
        scene_loads::tick(mahal::test::engine().session());
        EXPECT_EQ(done.size(), 1u);
        advanceClock(1);
        scene_loads::tick(mahal::test::engine().session());
        EXPECT_EQ(done, (std::vector<QString>{QString(), QString()}));
        withBoard([](FtpBoard& ftp, BoardLogic&) { ftp.config().answerStart = true; });
    }

    // The board's files and the list the program receives from it.
    void aSavedSceneIsListed(Building& building) {
        withBoard([](FtpBoard& ftp, BoardLogic& logic) {
            holdFile(ftp, logic, "/0:/Scenes/7", R"({"id":"7","name":"a"})");
            holdFile(ftp, logic, "/0:/Scenes/8", R"({"id":"8","name":"b"})");
        });
        auto scene = std::make_shared<Scenario>();
        scene->id = QStringLiteral("330606");
        scene->packets.push_back(Json{{"id", 502}, {"com", 2}, {"st", 0}});
        int saved = 0;
        mahal::test::engine().scenarioSaving().save(scene, board, QStringLiteral("صبح"), [&] { ++saved; });
        ASSERT_TRUE(waitUntil([&] { return saved == 1; }));
        withBoard([&](FtpBoard& ftp, BoardLogic& logic) {
            EXPECT_EQ(ftp.files["/0:/Scenes/330606"], QByteArray::fromStdString(dumpCompact(scene->toJson())) +
                                                          QByteArray(1, '\0'));
            EXPECT_EQ(logic.sceneIds().back(), "330606");
        });
        // The list saving asks for comes in pages (2 a page): all three kept,
        // once each (over the broker both clients deliver each page).
        const bool got = waitUntil([&] {
            return building.scenarios.size() == 3 && building.scenarios[2] &&
                   building.scenarios[2]->id == QStringLiteral("330606");
        });
        ASSERT_TRUE(got);
        EXPECT_EQ(building.scenarios[0]->name, QStringLiteral("a"));
        EXPECT_EQ(building.scenarios[2]->name, QStringLiteral("صبح"));
        EXPECT_FALSE(building.scenarios[2]->loaded);
    }
};

}  // namespace scene_files_test

using namespace scene_files_test;

class SceneFilesOverUdp : public BoardFilesOverUdp {
protected:
    SceneRoad road() {
        return {*main, [this](const auto& f) { f(ftpMain->board(), *peerMain->logic()); },
                [this](const std::function<bool()>& done) { return runUntil(done, 30); },
                [this](qint64 ms) { clock.advance(ms); }};
    }
};

TEST_F(SceneFilesOverUdp, AHeldFileReadsBackCleanedAndApplied) { road().readsBack(); }
TEST_F(SceneFilesOverUdp, AMissingFileOrASilentBoardEndsTheReadEmpty) { road().missingOrSilentEndsEmpty(); }
TEST_F(SceneFilesOverUdp, ASavedSceneLandsInTheBoardsFilesAndList) { road().aSavedSceneIsListed(*home); }

class SceneFilesOverBroker : public BoardFilesOverBroker {
protected:
    SceneRoad road() {
        return {*device, [this](const auto& f) { withBoard(f); },
                [](const std::function<bool()>& done) { return waitFor(done); },
                [this](qint64 ms) { clock.advance(ms); }};
    }
};

TEST_F(SceneFilesOverBroker, AHeldFileReadsBackCleanedAndApplied) { road().readsBack(); }
TEST_F(SceneFilesOverBroker, AMissingFileOrASilentBoardEndsTheReadEmpty) { road().missingOrSilentEndsEmpty(); }
TEST_F(SceneFilesOverBroker, ASavedSceneLandsInTheBoardsFilesAndList) { road().aSavedSceneIsListed(*building); }
