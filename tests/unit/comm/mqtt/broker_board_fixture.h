#pragma once
// A building whose main board is reached only through a mosquitto broker
// started for the test, with the board peer on the broker. TearDown puts back
// every process-wide piece the test changed, also when an assertion ended
// the test early.

#include "comm/communication_manager.h"
#include "app/broker_road.h"
#include "model/building.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "peers/broker_board_peer.h"
#include "services/auth.h"
#include "support/loopback.h"
#include "support/mosquitto_broker.h"
#include "support/state_guards.h"
#include "support/world.h"

#include <gtest/gtest.h>

#include <memory>

namespace mahal::test {

class BrokerBoardFixture : public ::testing::Test {
protected:
    static inline const QString kUid = QStringLiteral("c0ffee00c0ffee00c0ffee00");
    static inline const QString kPk = QStringLiteral("fedcba9876543210");
    static constexpr std::int64_t kUserId = 77;
    static constexpr std::int64_t kBuildingId = 12;

    void SetUp() override {
        ASSERT_TRUE(broker.start()) << broker.error().toStdString();
        settings.reset();
        useLoopbackAddresses(settings);
        settings.set("mqtt.caFile", toStd(broker.caFile()));
        settings.set("mqtt.reconnectMinMs", 50);

        user = std::make_shared<User>();
        user->id = kUserId;
        auto home = std::make_unique<Building>(QStringLiteral("Home"), kBuildingId);
        home->users_version = 3;
        home->isAdmin = true;
        auto board = std::make_unique<KnxDevice>(4353, 31, kUid);
        board->pk = kPk;
        board->dv = 6;
        board->building = home.get();
        board->deviceMode = DeviceMode::Building;
        home->device_id = 31;
        device = board.get();
        home->devices.push_back(std::move(board));
        building = home.get();
        user->buildings.push_back(std::move(home));
        test::engine().auth().setUser(user);
        previousUserSource = Command::setUserIdSource([] { return kUserId; });

        BrokerBoardPeer::Options po;
        po.port = broker.port();
        po.caFile = broker.caFile();
        po.uid = kUid;
        po.keyText = kPk;
        peer = std::make_unique<BrokerBoardPeer>(po);
        QString error;
        ASSERT_TRUE(peer->start(&error)) << error.toStdString();
    }

    void TearDown() override {
        if (peer) peer->stop();
        test::engine().broker().server().stopListening();
        test::engine().communication().setMqttRoad(nullptr);
        test::engine().auth().setUser(nullptr);
        Command::setUserIdSource(std::move(previousUserSource));
    }

    // The broker road with this broker as main and backup.
    BrokerRoad& installRoad() {
        BrokerRoad& road = test::engine().broker();
        road.install([this] { return std::optional<Json>(brokerSettingsFor(broker)); });
        return road;
    }

    SettingsGuard settings;  // first, so that it goes last
    MosquittoBroker broker;
    std::shared_ptr<User> user;
    Building* building = nullptr;
    KnxDevice* device = nullptr;
    std::unique_ptr<BrokerBoardPeer> peer;
    Command::UserIdSource previousUserSource;
};

}  // namespace mahal::test
