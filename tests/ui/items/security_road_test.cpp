// The alarm panel against the board peer, on the local road and through the
// broker: the state request fills it, arming and disarming come back as the
// board's reports, a zone switched on over a faulted sensor comes back
// flagged and arming then is refused by the board, and the main board's
// security reply reaches the building's panel.
#include "ui/items/items_on_both_roads.h"

#include "model/items/security/security.h"
#include "model/knx_device.h"
#include "peers/board_security.h"
#include "peers/broker_board_peer.h"
#include "services/managers/remote_management.h"
#include "services/service_manager.h"
#include "support/wait.h"
#include "support/world.h"

#include <gtest/gtest.h>

namespace mahal::test {
namespace {

class SecurityOnBothRoads : public ItemsOnBothRoads {
protected:
    void SetUp() override {
        ItemsOnBothRoads::SetUp();
        if (HasFatalFailure()) return;
        boardA->deviceMode = DeviceMode::Building;
        building->device_id = boardA->id;
        panel = add<Security>(ItemTypes::Security, 120, QStringLiteral("Alarm"));
        auto hall = add<Item>(ItemTypes::PIR_SENSOR, 121, QStringLiteral("Hall"));
        auto kitchen = add<Item>(ItemTypes::PIR_SENSOR, 122, QStringLiteral("Kitchen"));
        ASSERT_TRUE(panel && hall && kitchen);
        hall->on = 5;
        kitchen->on = 6;
        peerA->setItemState(120, Json::parse(R"({"id":120,"status":0,"enableDelay":30,"alarmOff":60,"guardTime":0,
            "alarm":false,"delayCounter":0,"voice":"","zones":[{"id":121,"status":1},{"id":122,"status":0}]})"));
        peerA->logic()->setPanelFault(120, 122, 6);
        setSecurityMessageSink(mahal::test::engine().session(), [this](const QString& title, const QString&) { titles.push_back(title); });
    }
    void TearDown() override {
        setSecurityMessageSink(mahal::test::engine().session(), {});
        ItemsOnBothRoads::TearDown();
    }
    void sendSystemReply(int command, const Json& body) {
        if (GetParam() == Road::Local)
            peerA->sendFrame(1, std::uint8_t(command), body);
        else
            brokerPeer->sendFrame(1, command, body);
    }

    std::shared_ptr<Security> panel;
    std::vector<QString> titles;
};

TEST_P(SecurityOnBothRoads, ThePanelFollowsTheBoard) {
    logIn();
    panel->stateRequest();
    ASSERT_TRUE(waitFor([&] { return panel->status == 0 && panel->zones.size() == 2; }, 15000));
    EXPECT_EQ(panel->enableDelay, 30);
    EXPECT_EQ(panel->faults, (std::vector<std::int64_t>{6}));
    EXPECT_FALSE(panel->zones[0].fault);
    EXPECT_TRUE(panel->zones[1].fault);  // flagged, though off

    panel->setActivation(1);
    ASSERT_TRUE(waitFor([&] { return panel->status == 1; }, 15000));
    EXPECT_EQ(titles.size(), 1u);  // "armed", with the building's name
    panel->setActivation(0);
    ASSERT_TRUE(waitFor([&] { return panel->status == 0; }, 15000));

    // The faulted zone on: the board takes it, then refuses to arm.
    panel->setSecurityRegionState(122, 1);
    ASSERT_TRUE(waitFor([&] { return panel->zones.size() == 2 && panel->zones[1].status == 1; }, 15000));
    EXPECT_TRUE(panel->zones[1].fault);
    titles.clear();
    panel->setActivation(1);
    ASSERT_TRUE(waitFor([&] { return !titles.empty(); }, 15000));
    EXPECT_EQ(titles[0], QStringLiteral("خطا در فعال سازی امنیتی"));
    EXPECT_EQ(panel->status, 0);

    // The main board's own security reply goes to the building's panel.
    sendSystemReply(9, Json{{"status", 1}, {"zones", Json::parse(R"([{"id":121,"status":1}])")}});
    ASSERT_TRUE(waitFor([&] { return panel->status == 1 && panel->zones.size() == 1; }, 15000));
    EXPECT_EQ(boardA->connectionMode(), expectedMode());
}

TEST_P(SecurityOnBothRoads, TheBoardLearnsKeepsAndForgetsRemotes) {
    logIn();
    auto learning = [&] { return peerA->logic()->withSecurity([](BoardSecurity& s) { return s.learning(120); }); };
    panel->enableLearn(1);
    ASSERT_TRUE(waitFor(learning, 15000));

    // Presses the board captures reach the capture slot, with their board.
    std::vector<std::string> caught;
    QObject owner;
    mahal::test::engine().services().remoteManagement.onRemoteCaptured.set(
        &owner, [&](const KnxDevice& from, const Json& press) {
            caught.push_back(from.uid.toStdString() + " " + press.dump());
        });
    for (const auto& key : {3, 4}) {
        const BoardReply r = BoardSecurity::capturedKey(90, key);
        if (GetParam() == Road::Local)
            peerA->sendFrame(r.group, r.command, r.body);
        else
            brokerPeer->sendFrame(r.group, r.command, r.body);
    }
    ASSERT_TRUE(waitFor([&] { return caught.size() == 2; }, 15000));
    EXPECT_EQ(caught[0], std::string(kUidA) + R"( {"code":90,"key":3})");
    mahal::test::engine().services().remoteManagement.onRemoteCaptured.clear();

    // Stored (which ends the learning), listed, forgotten.
    panel->setRemote({QStringLiteral("Gate"), 90, 3, 4});
    ASSERT_TRUE(waitFor([&] { return panel->remotes.size() == 1 && !learning(); }, 15000));
    EXPECT_EQ(panel->remotes[0].name, QStringLiteral("Gate"));
    EXPECT_EQ(panel->remotes[0].enableKey, 3);
    panel->remotes.clear();
    panel->getRemotes();
    ASSERT_TRUE(waitFor([&] { return panel->remotes.size() == 1; }, 15000));
    panel->removeRemote(panel->remotes[0]);
    ASSERT_TRUE(waitFor([&] { return panel->remotes.empty(); }, 15000));

    // The learning's end by the main board's system frame.
    panel->enableLearn(1);
    ASSERT_TRUE(waitFor(learning, 15000));
    panel->cancelLearn();
    ASSERT_TRUE(waitFor([&] { return !learning(); }, 15000));
}

INSTANTIATE_TEST_SUITE_P(Roads, SecurityOnBothRoads, ::testing::Values(Road::Local, Road::Broker), roadName);

}  // namespace
}  // namespace mahal::test
