// Microphone audio to a player's board: raw datagrams, no header.
#include "comm/stream_udp.h"

#include "core/drop_log.h"
#include "model/knx_device.h"
#include "support/log_capture.h"
#include "support/state_guards.h"
#include "support/wait.h"

#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

using namespace mahal;

TEST(StreamUDP, SendsEachChunkUnchangedToTheBoardsAddressOnceBound) {
    test::SettingsGuard settings;
    QUdpSocket probe;
    // Port 0 lets the system choose a free port. The number is read before the close, because a
    // closed socket no longer reports it.
    probe.bind(QHostAddress("127.0.0.2"), 0);
    const quint16 port = probe.localPort();
    probe.close();
    settings.set("udp.microphonePort", port);
    QUdpSocket player;
    // Bound to the port number that the stream reads from its settings, so the datagram arrives
    // only if the stream sends to that port. Sharing is asked for because the stream opens a
    // socket on that number too.
    ASSERT_TRUE(player.bind(QHostAddress("127.0.0.2"), port, QUdpSocket::ShareAddress));

    KnxDevice board(4353, 31, QStringLiteral("u"));
    board.setIp(QHostAddress("127.0.0.2"));
    QByteArray chunk(640, '\0');
    // Each byte is i * 7 cut to 8 bits, so i = 37 gives 259 and is stored as 3. The pattern runs
    // through all 256 values, zero included, before it repeats, so a shifted, shortened or
    // text-converted chunk would not compare equal.
    for (int i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(i * 7);

    StreamUDP stream(settings.settings());
    {
        test::LogCapture log;
        stream.send(chunk, board);  // before the bind: dropped, said so
        EXPECT_TRUE(log.contains(QStringLiteral("not bound")));
    }
    ASSERT_TRUE(stream.asyncInit());
    stream.send(chunk, board);
    ASSERT_TRUE(mahal::test::waitFor([&] { return player.hasPendingDatagrams(); }));
    const QNetworkDatagram dg = player.receiveDatagram();
    EXPECT_EQ(dg.data(), chunk);

    // A board without an address: nothing, silently.
    KnxDevice noAddress(4354, 32, QStringLiteral("v"));
    // A new capture, so the "not bound" line logged earlier cannot count against the silence
    // expected here.
    test::LogCapture log;
    stream.send(chunk, noAddress);
    EXPECT_TRUE(log.lines().isEmpty());
    // A second init rebinds the same port.
    EXPECT_TRUE(stream.asyncInit());
}

TEST(StreamUDP, ReadsAndDropsWhatArrivesAndSendsNothingOnceClosed) {
    test::SettingsGuard settings;
    QUdpSocket probe;
    probe.bind(QHostAddress("127.0.0.1"), 0);
    const quint16 port = probe.localPort();
    probe.close();
    settings.set("udp.microphonePort", port);
    StreamUDP stream(settings.settings());
    ASSERT_TRUE(stream.asyncInit());
    // The total may already hold drops from earlier, so the test waits for a rise above this value
    // and not for a fixed number.
    const quint64 before = drop_log::total();
    QUdpSocket sender;
    sender.writeDatagram(QByteArray(100, 'x'), QHostAddress("127.0.0.1"), port);
    ASSERT_TRUE(mahal::test::waitFor([&] { return drop_log::total() > before; })) << "read and dropped";

    QUdpSocket player;
    // Bound before the close, so a datagram that still went out would have a socket to land in.
    ASSERT_TRUE(player.bind(QHostAddress("127.0.0.2"), port, QUdpSocket::ShareAddress));
    stream.close();
    EXPECT_FALSE(stream.isBound());
    test::LogCapture log;
    stream.sendTo(QByteArray(10, 'y'), QHostAddress("127.0.0.2"));
    EXPECT_TRUE(log.contains(QStringLiteral("not bound")));
    // Runs the pending events once, so a late datagram has its chance before the check that
    // nothing came.
    QTest::qWait(0);
    EXPECT_FALSE(player.hasPendingDatagrams());
}
