#pragma once
// The same board on both roads: the board peer on loopback UDP, and the
// board peer on a real mosquitto broker (one board logic behind both), over
// the two-board building of UdpFixture. Parameterised by the road.
#include "comm/mqtt/mqtt_client.h"
#include "app/broker_road.h"
#include "peers/broker_board_peer.h"
#include "support/mosquitto_broker.h"
#include "support/wait.h"
#include "support/world.h"
#include "unit/comm/udp_fixture.h"

#include <gtest/gtest.h>

namespace mahal::test {

enum class Road { Local, Broker };

inline std::string roadName(const ::testing::TestParamInfo<Road>& info) {
    return info.param == Road::Local ? "Local" : "Broker";
}

// The broker road's part of the board peer, beside the UDP one the fixture
// starts, sharing its board logic.
class BoardOnBothRoads : public UdpFixture, public ::testing::WithParamInterface<Road> {
protected:
    void SetUp() override {
        UdpFixture::SetUp();
        if (HasFatalFailure() || GetParam() != Road::Broker) return;
        // On the broker road the board is its building's main board, and it
        // is not on the local network: its UDP side hears but never answers,
        // or a local login (the screens' start-up sends one to every board)
        // would put it on the local road, whose traffic then wins over the
        // broker's.
        peerA->setSilent(true);
        boardA->deviceMode = DeviceMode::Building;
        building->device_id = boardA->id;
        ASSERT_TRUE(broker.start()) << broker.error().toStdString();
        settings.set("mqtt.caFile", toStd(broker.caFile()));
        settings.set("mqtt.reconnectMinMs", 50);
        BrokerBoardPeer::Options o;
        o.port = broker.port();
        o.caFile = broker.caFile();
        o.uid = QString::fromLatin1(kUidA);
        o.keyText = peerA->config().keyText;
        o.logic = peerA->logic();
        brokerPeer = std::make_unique<BrokerBoardPeer>(o);
        QString error;
        ASSERT_TRUE(brokerPeer->start(&error)) << error.toStdString();
        BrokerRoad& road = test::engine().broker();
        // One client (no backup broker): each publication of the board is
        // delivered once.
        road.install([this] {
            Json m = {{"url", "127.0.0.1"}, {"port", broker.port()}, {"username", ""}, {"password", ""}};
            Json w = {{"url", "127.0.0.1"}, {"port", 1}};
            return std::optional<Json>(Json{{"mqtt", m}, {"wss", w}});
        });
        manager->setMqttRoad(&road.road());
    }

    void TearDown() override {
        if (GetParam() == Road::Broker) {
            test::engine().broker().server().stopListening();
            test::engine().communication().setMqttRoad(nullptr);
            brokerPeer.reset();
        }
        UdpFixture::TearDown();
    }

    ConnectionMode expectedMode() const {
        return GetParam() == Road::Local ? ConnectionMode::Local : ConnectionMode::Internet;
    }

    // Logs board A in on the road under test and waits for its mode.
    void logIn() {
        if (GetParam() == Road::Local)
            boardA->sendLogin();
        else
            test::engine().broker().prepareMqtt();
        ASSERT_TRUE(waitFor([&] { return boardA->connectionMode() == expectedMode(); }, 15000))
            << toString(boardA->connectionMode()).toStdString();
    }

    void sendItemReport(const Json& packets) {
        if (GetParam() == Road::Local)
            peerA->sendItemReport(packets);
        else
            brokerPeer->sendItemReport(packets);
    }

    MosquittoBroker broker;
    std::unique_ptr<BrokerBoardPeer> brokerPeer;
};

}  // namespace mahal::test
