// The broker road over the real model: a building's main board, logged in
// through mosquitto by the board peer, becomes an Internet board; commands
// routed to the Internet go out through the client it answered on.
#include "comm/communication_manager.h"
#include "comm/mqtt/mqtt_client.h"
#include "comm/mqtt/mqtt_model_adapter.h"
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
#include "unit/comm/udp_fixture.h"

#include <gtest/gtest.h>

using namespace mahal;
using namespace mahal::test;

TEST(MqttModelRoad, MainBoardLogsInThroughTheBrokerAndBecomesInternet)
{
    MosquittoBroker broker;
    ASSERT_TRUE(broker.start()) << broker.error().toStdString();
    Settings::instance().reset();
    useLoopbackAddresses();
    Settings::instance().set("mqtt.caFile", toStd(broker.caFile()));
    Settings::instance().set("mqtt.reconnectMinMs", 50);

    const QString uid = QStringLiteral("c0ffee00c0ffee00c0ffee00");
    const QString pk = QStringLiteral("fedcba9876543210");
    auto user = std::make_shared<User>();
    user->id = 77;
    auto building = std::make_unique<Building>(QStringLiteral("Home"), 12);
    building->users_version = 3;
    building->isAdmin = true;
    auto board = std::make_unique<KnxDevice>(4353, 31, uid);
    board->pk = pk;
    board->dv = 6;
    board->building = building.get();
    board->deviceMode = DeviceMode::Building;
    building->device_id = 31;
    KnxDevice* device = board.get();
    building->devices.push_back(std::move(board));
    auto reporting = std::make_shared<ReportingItem>();
    reporting->id = 101;
    reporting->building_id = 12;
    reporting->device_id = 31;
    ReportingItem* item = reporting.get();
    building->items.push_back(reporting);
    user->buildings.push_back(std::move(building));
    Auth::instance().setUser(user);
    const Command::UserIdSource previousUserIdSource = Command::setUserIdSource([] { return std::int64_t{77}; });

    BrokerBoardPeer::Options po;
    po.port = broker.port();
    po.caFile = broker.caFile();
    po.uid = uid;
    po.keyText = pk;
    BrokerBoardPeer peer(po);
    QString error;
    ASSERT_TRUE(peer.start(&error)) << error.toStdString();

    CommunicationManager::instance();
    BrokerRoad& road = BrokerRoad::instance();
    road.install([&] { return std::optional<Json>(brokerSettingsFor(broker)); });
    const QStringList topics = road.server().topics();
    EXPECT_TRUE(topics.contains(uid + QStringLiteral("/Building")));
    EXPECT_TRUE(topics.contains(QStringLiteral("server/user/77")));
    EXPECT_TRUE(topics.contains(QStringLiteral("server/building/12")));
    road.prepareMqtt();

    ASSERT_TRUE(waitFor([&] { return device->connectionMode() == ConnectionMode::Internet; }))
        << toString(device->connectionMode()).toStdString();
    EXPECT_FALSE(device->brokerName.isEmpty());
    const auto frames = peer.frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().header["id"], 77);
    EXPECT_EQ(frames.front().header["uv"], 3);
    EXPECT_EQ(frames.front().header["dv"], 6);

    // A command routed by the board's mode now goes out on the broker.
    peer.clear();
    CommunicationManager::instance().send(*device, FramedCommand(CommandTypes::COMM_SYS_GET_TIME), std::nullopt);
    ASSERT_TRUE(waitFor([&] { return peer.framesOf(1, 22) == 1; }));

    // A telegram out through the broker, and the board's report back into the item.
    const Json telegram = {{"id", 101}, {"com", 1}, {"st", 1}};
    CommunicationManager::instance().send(
        *device, FramedCommand(CommandTypes::COMM_BR_SEND_TELEGRAM, Json{{"packets", Json::array({telegram})}}),
        std::nullopt);
    ASSERT_TRUE(waitFor([&] { return item->st == 1; }));
    EXPECT_EQ(peer.itemState(101)->at("st"), 1);

    road.server().stopListening();
    CommunicationManager::instance().setMqttRoad(nullptr);
    Auth::instance().setUser(nullptr);
    Command::setUserIdSource(previousUserIdSource);
    Settings::instance().reset();
}
