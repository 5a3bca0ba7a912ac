// The same board, the same scenarios, on both roads: the board peer on
// loopback UDP, and the board peer on a real mosquitto broker (one board
// logic behind both). A login makes the board Local or Internet; an item
// report from the board changes the item's state and redraws it once.
#include "comm/mqtt/mqtt_client.h"
#include "core/json.h"
#include "app/broker_road.h"
#include "peers/broker_board_peer.h"
#include "support/mosquitto_broker.h"
#include "support/wait.h"
#include "unit/comm/udp_fixture.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace mahal::test {
namespace {

enum class Road { Local, Broker };

std::string roadName(const ::testing::TestParamInfo<Road>& info) {
    return info.param == Road::Local ? "Local" : "Broker";
}

// The broker road's part of the board peer, beside the UDP one the fixture
// starts, sharing its board logic.
class BoardOnBothRoads : public UdpFixture, public ::testing::WithParamInterface<Road> {
protected:
    void SetUp() override {
        UdpFixture::SetUp();
        if (HasFatalFailure() || GetParam() != Road::Broker) return;
        // On the broker road the board is its building's main board.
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
        BrokerRoad& road = BrokerRoad::instance();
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
            BrokerRoad::instance().server().stopListening();
            CommunicationManager::instance().setMqttRoad(nullptr);
            brokerPeer.reset();
        }
        UdpFixture::TearDown();
    }

    ConnectionMode expectedMode() const {
        return GetParam() == Road::Local ? ConnectionMode::Local : ConnectionMode::Internet;
    }

    // Logs board A in on the road under test and waits for its mode.
    void logIn() {
        if (GetParam() == Road::Local) boardA->sendLogin();
        else BrokerRoad::instance().prepareMqtt();
        ASSERT_TRUE(waitFor([&] { return boardA->connectionMode() == expectedMode(); }, 15000))
            << toString(boardA->connectionMode()).toStdString();
    }

    void sendItemReport(const Json& packets) {
        if (GetParam() == Road::Local) peerA->sendItemReport(packets);
        else brokerPeer->sendItemReport(packets);
    }

    MosquittoBroker broker;
    std::unique_ptr<BrokerBoardPeer> brokerPeer;
};

TEST_P(BoardOnBothRoads, ALoginPutsTheBoardOnItsRoad) {
    logIn();
    EXPECT_EQ(boardA->sv, peerA->config().sv);
    if (GetParam() == Road::Local) {
        EXPECT_TRUE(boardA->localLoginAccepted);
        EXPECT_GE(peerA->count(1, 2), 1);
        EXPECT_EQ(boardA->ip(), QHostAddress("127.0.0.2"));
    } else {
        EXPECT_FALSE(boardA->brokerName.isEmpty());
        EXPECT_GE(brokerPeer->framesOf(5, 3), 1);
        // Nothing went to the board on the local road.
        EXPECT_EQ(peerA->count(1, 2), 0);
    }
}

TEST_P(BoardOnBothRoads, AnItemReportChangesTheItemAndRedrawsItOnce) {
    logIn();
    int redraws = 0;
    QObject view;
    itemA->addViewCallback(&view, [&] { ++redraws; });
    sendItemReport(Json::array({Json{{"id", 101}, {"st", 1}, {"br", 40}}}));
    ASSERT_TRUE(waitFor([&] { return itemA->st == 1; }, 15000));
    EXPECT_EQ(itemA->br, 40);
    EXPECT_EQ(redraws, 1);
    // A second report: once it is applied the first has no redraw still on
    // its way; each report redrew the item once.
    sendItemReport(Json::array({Json{{"id", 101}, {"br", 41}}}));
    ASSERT_TRUE(waitFor([&] { return itemA->br == 41; }, 15000));
    EXPECT_EQ(redraws, 2);
    EXPECT_EQ(itemB->st, 0);
}

// The board peer program, as it is started by hand beside the program: on the
// broker road it joins the broker as well as listening on UDP.
TEST_P(BoardOnBothRoads, TheBoardPeerProgramAnswersLikeTheLibrary) {
    peerA.reset();  // the program takes board A's place on both roads
    brokerPeer.reset();
    QStringList args = {"--uid", kUidA, "--key", QString::fromLatin1(kUidA) + kSuffix, "--bind", "127.0.0.2",
                        "--port", QString::number(boardPort), "--app-port", QString::number(appPort),
                        "--ping-ms", "0"};
    if (GetParam() == Road::Broker)
        args << "--broker-port" << QString::number(broker.port()) << "--broker-ca" << broker.caFile();
    QProcess program;
    program.setProgram(QStringLiteral(MAHAL_BINARY_DIR "/tests/board_peer"));
    program.setArguments(args);
    program.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("mahal.peer.*=true"));
    program.setProcessEnvironment(env);
    program.start();
    ASSERT_TRUE(program.waitForStarted(5000));
    const QByteArray ready = GetParam() == Road::Local ? "listening" : "on the broker road too";
    QByteArray output;
    ASSERT_TRUE(waitFor([&] {
        output += program.readAll();
        return output.contains(ready);
    })) << output.toStdString();
    logIn();  // on the broker road: the program's broker login answer
    if (GetParam() == Road::Local) {
        boardA->disconnectLocalCounter = 4;
        program.write("ping\n");
        ASSERT_TRUE(waitFor([&] { return boardA->disconnectLocalCounter == 0; }));
    }
    program.write("report [{\"id\":101,\"st\":1}]\n");
    ASSERT_TRUE(waitFor([&] { return itemA->st == 1; }));
    program.write("quit\n");
    EXPECT_TRUE(program.waitForFinished(5000));
}

INSTANTIATE_TEST_SUITE_P(Roads, BoardOnBothRoads, ::testing::Values(Road::Local, Road::Broker), roadName);

}  // namespace
}  // namespace mahal::test
