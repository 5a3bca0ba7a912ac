// The broker road over the real model: a building's main board, logged in
// through mosquitto by the board peer, becomes an Internet board; commands
// routed to the Internet go out through the client it answered on.
#include "comm/communication_manager.h"
#include "core/json.h"
#include "comm/mqtt/mqtt_client.h"
#include "app/broker_road.h"
#include "core/clock.h"
#include "core/settings.h"
#include "model/building.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "peers/broker_board_peer.h"
#include "services/auth.h"
#include "support/loopback.h"
#include "support/mosquitto_broker.h"
#include "support/wait.h"
#include "support/world.h"
#include "unit/comm/mqtt/broker_board_fixture.h"
#include "unit/comm/udp_fixture.h"

#include <gtest/gtest.h>

using namespace mahal;
using namespace mahal::test;

using MqttModelRoad = BrokerBoardFixture;

TEST_F(MqttModelRoad, MainBoardLogsInThroughTheBrokerAndBecomesInternet)
{
    const QString uid = kUid;
    auto reporting = std::make_shared<ReportingItem>();
    reporting->id = 101;
    reporting->building_id = kBuildingId;
    reporting->device_id = 31;
    ReportingItem* item = reporting.get();
    building->items.push_back(reporting);

    test::engine().communication();
    BrokerRoad& road = installRoad();
    const QStringList topics = road.server().topics();
    EXPECT_TRUE(topics.contains(uid + QStringLiteral("/Building")));
    EXPECT_TRUE(topics.contains(QStringLiteral("server/user/77")));
    EXPECT_TRUE(topics.contains(QStringLiteral("server/building/12")));
    road.prepareMqtt();

    ASSERT_TRUE(waitFor([&] { return device->connectionMode() == ConnectionMode::Internet; }))
        << toString(device->connectionMode()).toStdString();
    EXPECT_FALSE(device->brokerName.isEmpty());
    const auto frames = peer->frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().header["id"], 77);
    EXPECT_EQ(frames.front().header["uv"], 3);
    EXPECT_EQ(frames.front().header["dv"], 6);

    // A command routed by the board's mode now goes out on the broker.
    peer->clear();
    test::engine().communication().send(*device, FramedCommand(CommandTypes::COMM_SYS_GET_TIME), std::nullopt);
    ASSERT_TRUE(waitFor([&] { return peer->framesOf(1, 22) == 1; }));

    // A telegram out through the broker, and the board's report back into the item.
    const Json telegram = {{"id", 101}, {"com", 1}, {"st", 1}};
    test::engine().communication().send(
        *device, FramedCommand(CommandTypes::COMM_BR_SEND_TELEGRAM, Json{{"packets", Json::array({telegram})}}),
        std::nullopt);
    ASSERT_TRUE(waitFor([&] { return item->st == 1; }));
    EXPECT_EQ(peer->itemState(101)->at("st"), 1);

}
