// The receiver's hand-offs to the other parts of the program, the plain
// sends to an address, and the board peer run as its own program.
#include "unit/comm/udp_fixture.h"

#include "support/log_capture.h"

#include <QProcess>

using namespace mahal;
using namespace mahal::test;
using Json = mahal::Json;

TEST_F(UdpFixture, DiscoveryTouchPanelAndFileFramesReachTheirTakers) {
    loginAll();
    auto& h = manager->localUDP().handlers();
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
    ServiceManager::instance().authenticationManagement.onSearchBoard = [&](const Json& j) { searches.push_back(j); };

    peerB->sendFrame(7, 1, Json{{"uid", "panel-1"}, {"fromTP", true}}, false);
    peerB->sendFrame(6, 4, Json{{"uid", "panel-1"}}, false);
    peerB->sendFrame(6, 3, Json{{"uid", kUidB}, {"ip", "127.0.0.3"}}, false);
    peerA->sendFrame(3, 1, Json{{"key", 9}, {"r", 0}});
    peerA->sendRaw(QByteArray::fromHex("010302") + QByteArray(32, 'd'));
    peerA->sendFrame(3, 4, Json{{"r", 0}});  // a cancel: nothing
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.size() >= 4 && searches.size() == 1; }, 5000));
    flushTo(*peerA, *boardA);
    QCoreApplication::processEvents();
    EXPECT_EQ(got, (std::vector<std::string>{"find panel-1 127.0.0.3", "register 127.0.0.3",
                                             std::string("ftp-start ") + kUidA + " {\"key\":9,\"r\":0}",
                                             "ftp-data 31 35"}));
    EXPECT_EQ(searches[0]["uid"], kUidB);
}

TEST_F(UdpFixture, PlainSendsGoToTheAddressGiven) {
    Listener at(QHostAddress("127.0.0.7"), boardPort);
    manager->localUDP().sendToIp(QByteArray("{\"a\":1}"), QHostAddress("127.0.0.7"));
    manager->localUDP().sendCommandToIp(TestCommand(CommandTypes::COMM_TP_FIND, Json{{"uid", "p"}}, false),
                                        QHostAddress("127.0.0.7"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        at.pump();
        return at.received.size() >= 2;
    }, 5000));
    EXPECT_EQ(at.received[0].data(), QByteArray("{\"a\":1}"));
    EXPECT_EQ(at.received[1].data().left(3), QByteArray::fromHex("000701"));
    manager->localUDP().stopListening();
    EXPECT_THROW(manager->localUDP().sendToIp(QByteArray("x"), QHostAddress("127.0.0.7")), std::runtime_error);
}

TEST_F(UdpFixture, TheBoardPeerProgramAnswersLikeTheLibrary) {
    peerA.reset();  // the program takes board A's place
    QProcess program;
    program.setProgram(QStringLiteral(MAHAL_BINARY_DIR "/tests/board_peer"));
    program.setArguments({"--uid", kUidA, "--key", QString::fromLatin1(kUidA) + kSuffix, "--bind", "127.0.0.2",
                          "--port", QString::number(boardPort), "--app-port", QString::number(appPort),
                          "--ping-ms", "0"});
    program.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("mahal.peer.*=true"));
    program.setProcessEnvironment(env);
    program.start();
    ASSERT_TRUE(program.waitForStarted(5000));
    QByteArray output;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        output += program.readAll();
        return output.contains("listening");
    }, 5000)) << output.toStdString();
    boardA->sendLogin();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boardA->connectionMode() == ConnectionMode::Local; }, 5000));
    boardA->disconnectLocalCounter = 4;
    program.write("ping\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return boardA->disconnectLocalCounter == 0; }, 5000));
    program.write("report [{\"id\":101,\"st\":1}]\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return itemA->st == 1; }, 5000));
    program.write("quit\n");
    EXPECT_TRUE(program.waitForFinished(5000));
}
