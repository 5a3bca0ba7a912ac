// The receiver's hand-offs to the other parts of the program, the plain
// sends to an address, and the board peer run as its own program.
#include "unit/comm/udp_fixture.h"

#include "core/json.h"
#include "support/log_capture.h"
#include "support/wait.h"
#include "support/world.h"

#include <QProcess>

using namespace mahal;
using namespace mahal::test;
using Json = mahal::Json;

TEST_F(UdpFixture, DiscoveryTouchPanelAndFileFramesReachTheirTakers) {
    loginAll();
    // A reference to the receiver's own handler set, so the assignments below take effect at once.
    // The lambdas refer to locals of this test and must not run after it returns.
    auto& h = manager->localUDP().handlers();
    // All four handlers write to one list, so the final comparison checks their order as well as
    // their content.
    std::vector<std::string> got;
    h.tpFind = [&](const Json& j, const QHostAddress& from) {
        got.push_back("find " + j.value("uid", std::string()) + " " + from.toString().toStdString());
    };
    h.tpRegistration = [&](const Json&, const QHostAddress& from) { got.push_back("register " + from.toString().toStdString()); };
    h.ftpStart = [&](const QString& text, const QString& uid) {
        got.push_back("ftp-start " + uid.toStdString() + " " + text.toStdString());
    };
    h.ftpData = [&](const QByteArray& bytes, KnxDevice& b) {
        got.push_back("ftp-data " + std::to_string(b.id) + " " + std::to_string(bytes.size()));
    };
    std::vector<Json> searches;
    QObject scope;  // the listener goes with the test
    QObject::connect(&test::engine().services().authenticationManagement,
                     &AuthenticationManagement::boardSearchAnswered, &scope,
                     [&](const Json& j) { searches.push_back(j); });

    peerB->sendFrame(7, 1, Json{{"uid", "panel-1"}, {"fromTP", true}}, false);
    peerB->sendFrame(6, 4, Json{{"uid", "panel-1"}}, false);
    peerB->sendFrame(6, 3, Json{{"uid", kUidB}, {"ip", "127.0.0.3"}}, false);
    peerA->sendFrame(3, 1, Json{{"key", 9}, {"r", 0}});
    // Three header bytes and 32 of data make 35, the size expected below: the handler gets the
    // whole datagram, header included.
    peerA->sendRaw(QByteArray::fromHex("010302") + QByteArray(32, 'd'));
    peerA->sendFrame(3, 4, Json{{"r", 0}});  // a cancel: nothing
    // At least four, not exactly four, so a surplus entry does not end in a timeout but fails the
    // comparison below, which prints the list.
    ASSERT_TRUE(waitFor([&] { return got.size() >= 4 && searches.size() == 1; }));
    // The marker's trip to peer A and one more pass of the event loop give the cancel frame time
    // to be handled; an entry made by it would then show up as a fifth.
    flushTo(*peerA, *boardA);
    QCoreApplication::processEvents();
    // The ftp-start body holds only key and r, so the uid in that entry is supplied by the
    // receiver, and 31 is board A's id.
    EXPECT_EQ(got, (std::vector<std::string>{"find panel-1 127.0.0.3", "register 127.0.0.3",
                                             std::string("ftp-start ") + kUidA + " {\"key\":9,\"r\":0}",
                                             "ftp-data 31 35"}));
    EXPECT_EQ(searches[0]["uid"], kUidB);
}

TEST_F(UdpFixture, PlainSendsGoToTheAddressGiven) {
    // The sends below name an address but no port, so the listener sits on the port set as
    // udp.boardPort.
    Listener at(QHostAddress("127.0.0.7"), boardPort);
    manager->localUDP().sendToIp(QByteArray("{\"a\":1}"), QHostAddress("127.0.0.7"));
    manager->localUDP().sendCommandToIp(FramedCommand(CommandTypes::COMM_TP_FIND, Json{{"uid", "p"}}, false),
                                        QHostAddress("127.0.0.7"));
    ASSERT_TRUE(waitFor([&] {
        // Datagrams reach received only through pump(), so it has to run on every poll.
        at.pump();
        return at.received.size() >= 2;
    }));
    EXPECT_EQ(at.received[0].data(), QByteArray("{\"a\":1}"));
    // A command, unlike the raw bytes before it, gets a header: 07 01 is the same pair that peer B
    // sends as 7, 1 for a find in the test above. Only these three bytes are compared, since the
    // body also carries the common keys.
    EXPECT_EQ(at.received[1].data().left(3), QByteArray::fromHex("000701"));
    manager->localUDP().stopListening();
    // Once listening has stopped, a plain send throws and does not drop the bytes quietly, so
    // callers must be ready for the exception.
    EXPECT_THROW(manager->localUDP().sendToIp(QByteArray("x"), QHostAddress("127.0.0.7")), std::runtime_error);
}

// The board peer program: board_roads_test.cpp, on both roads.
