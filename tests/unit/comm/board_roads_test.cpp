// The same board, the same scenarios, on both roads: the board peer on
// loopback UDP, and the board peer on a real mosquitto broker (one board
// logic behind both). A login makes the board Local or Internet; an item
// report from the board changes the item's state and redraws it once.
#include "unit/comm/board_roads_fixture.h"
#include "core/json.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace mahal::test {
namespace {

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
    program.setProgram(test::binaryPath(QStringLiteral("tests/board_peer")));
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
