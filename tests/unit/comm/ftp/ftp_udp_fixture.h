/*
 * Runs the application's communication manager against two board peers over UDP on loopback
 * addresses, so that a transfer passes through sockets, roads and the engine's transfer list.
 * SetUp loads the user, starts the manager, installs the transfer on it and then starts a peer for
 * each board. Tests wait with runUntil(), which mixes real waiting with steps of the test clock.
 * TearDown takes the manager out of the shared engine before destroying it, because the engine
 * outlives the test.
 */
#pragma once
// The fixture user's home building with its main board and a second board
// answered by board peers on loopback that take file transfers, and the
// application's communication manager with the transfer installed.

#include "comm/communication_manager.h"
#include "comm/ftp/ftp.h"
#include "app/file_transfer_wiring.h"
#include "comm/ftp/ftp_roads.h"
#include "model/building.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "peers/board_peer.h"
#include "peers/board_peer_ftp.h"
#include "services/auth.h"
#include "services/service_manager.h"
#include "support/state_guards.h"
#include "support/test_paths.h"
#include "support/world.h"

#include <QFile>
#include <QLoggingCategory>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace mahal::test {

// Binding to port 0 lets the system choose; the socket closes on return, which frees the number
// for the code that will use it.
inline quint16 freePort(const QHostAddress& at) {
    QUdpSocket s;
    s.bind(at, 0);
    return s.localPort();
}

class FtpOverUdp : public ::testing::Test {
protected:
    static constexpr const char* kSuffix = "1a2b3c4d";

    void SetUp() override {
        QLoggingCategory::setFilterRules(QStringLiteral("mahal.peer.board.info=false\nmahal.comm.debug=false"));
        settings.reset();
        settings.set("board.keySuffix", kSuffix);
        appPort = freePort(QHostAddress::AnyIPv4);
        // One port number serves both peers, since they bind different loopback addresses.
        boardPort = freePort(QHostAddress("127.0.0.2"));
        settings.set("udp.localPort", appPort);
        settings.set("udp.boardPort", boardPort);
        settings.set("udp.multicastGroup", "");
        // No peer listens on this address, so what goes to the fallback, access point and
        // broadcast addresses reaches neither board.
        settings.set("udp.fallbackFirstAddress", "127.0.0.6");
        settings.set("udp.accessPointAddress", "127.0.0.6");
        settings.set("udp.broadcastAddress", "127.0.0.6");
        settings.set("udp.fallbackLastAddress", "127.0.0.6");

        QFile f(test::testDataPath(QStringLiteral("user_record.json")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        user = User::fromJson(Json::parse(f.readAll().toStdString()), mahal::test::engine().families());
        test::engine().auth().setUser(user);
        home = user->buildings.at(0).get();
        main = home->getDevice();
        second = home->findDevice(8);
        // Set before makePeer(), which copies the key that the board record yields at that moment.
        second->pk = QStringLiteral("0123456789abcdef");

        Engine& engine = test::engine();
        manager = std::make_unique<CommunicationManager>(engine.settings(), engine.session(),
                                                         &engine.services().authenticationManagement);
        // The former sender is kept so that TearDown can put it back.
        previousSender = std::exchange(engine.session().roads().sender, manager.get());
        manager->initReceiver();
        ASSERT_TRUE(manager->localUDP().isListening());
        test::engine().installFileTransfer(*manager);
        // The transfers' own commands go through this manager too.
        transfers.setCommandSink(
            [this](KnxDevice& board, const Command& command) { manager->send(board, command, std::nullopt); });

        peerMain = makePeer(*main, "127.0.0.2");
        peerSecond = makePeer(*second, "127.0.0.3");
        ftpMain = new BoardPeerFtp(*peerMain);
        ftpSecond = new BoardPeerFtp(*peerSecond);
        main->setIp(QHostAddress("127.0.0.2"));
        second->setIp(QHostAddress("127.0.0.3"));
        main->setNetworkConnected(true);
        second->setNetworkConnected(true);
    }

    void TearDown() override {
        // The transfer and its sink go first: the sink calls manager, which is destroyed further
        // down.
        transfers.uninstallFileTransfer();
        transfers.setCommandSink({});
        peerMain.reset();
        peerSecond.reset();
        test::engine().session().roads().sender = previousSender;
        manager.reset();
        test::engine().auth().setUser(nullptr);
        test::engine().services().authenticationManagement.services() = {};
        QCoreApplication::processEvents();
        QLoggingCategory::setFilterRules(QString());
    }

    std::unique_ptr<BoardPeer> makePeer(const KnxDevice& board, const char* address) {
        BoardPeerConfig c;
        c.uid = board.uid;
        c.keyText = board.generateEncryptionKey();
        c.bindAddress = QHostAddress(QString::fromLatin1(address));
        c.port = boardPort;
        c.appAddress = QHostAddress::LocalHost;
        c.appPort = appPort;
        auto p = std::make_unique<BoardPeer>(c);
        // A function that returns a value cannot use ASSERT_TRUE, so a failed start is recorded
        // and the test goes on.
        EXPECT_TRUE(p->start());
        return p;
    }

    // Waits for done; while nothing arrives the test clock moves on a second
    // and the transfers' ticks run, as their timers would.
    bool runUntil(const std::function<bool()>& done, int seconds = 60) {
        for (int s = 0; s < seconds; ++s) {
            // Real datagrams need real time, so each round waits up to 300 ms; 60 rounds are about
            // 18 real seconds at most, but a minute on the test clock.
            if (QTest::qWaitFor(done, 300)) return true;
            clock.advance(1000);
            // The loop runs over a copy, because a tick can end a transfer and take it out of the
            // list.
            for (const auto& r : std::vector<FtpDataPtr>(transfers.items())) {
                r->retryTick();
                r->timerTick();
            }
            ftpMain->board().tick();
            ftpSecond->board().tick();
        }
        // The last round's ticks may have brought the end about.
        return done();
    }

    // First, so that they go last.
    ClockGuard clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC)};
    SettingsGuard settings;
    FtpDataList& transfers = test::engine().transfers();
    quint16 appPort = 0, boardPort = 0;
    std::shared_ptr<User> user;
    // This pointer and the two below lead into the record that user owns, so they hold as long as
    // user does.
    Building* home = nullptr;
    KnxDevice* main = nullptr;
    KnxDevice* second = nullptr;
    std::unique_ptr<CommunicationManager> manager;
    CommandSender* previousSender = nullptr;
    std::unique_ptr<BoardPeer> peerMain, peerSecond;
    BoardPeerFtp* ftpMain = nullptr;    // owned by its peer
    BoardPeerFtp* ftpSecond = nullptr;
};

}  // namespace mahal::test
