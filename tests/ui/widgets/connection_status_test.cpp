// The connection status icons: the picture for each way a board is reached
// (and its signal bars), and the broker cloud that looks again every 2 s.
#include "model/knx_device.h"
#include "ui/widgets/connection_status.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace mahal;
using Picture = ConnectionStatus::Picture;

TEST(ConnectionStatusTest, PictureByModeConnectionTypeAndSignal) {
    struct {
        ConnectionMode boardMode;
        std::optional<ConnectionMode> shown;
        std::int64_t connType, signal;
        Picture picture;
        int lit;
    } cases[] = {
        {ConnectionMode::Local, std::nullopt, 0, 0, Picture::Wifi, 0},
        {ConnectionMode::Internet, std::nullopt, 3, 31, Picture::SignalBars, 4},
        {ConnectionMode::Internet, std::nullopt, 3, 0, Picture::SignalBars, 0},
        {ConnectionMode::Internet, std::nullopt, 3, 8, Picture::SignalBars, 1},
        {ConnectionMode::Internet, std::nullopt, 3, 16, Picture::SignalBars, 2},
        {ConnectionMode::Internet, std::nullopt, 3, 99, Picture::SignalBars, 4},  // beyond the scale: full
        {ConnectionMode::Internet, std::nullopt, 0, 31, Picture::Globe, 4},       // never pinged through the broker
        {ConnectionMode::Internet, std::nullopt, 1, 31, Picture::Globe, 4},
        {ConnectionMode::Local, ConnectionMode::Wire, 0, 0, Picture::Tree, 0},  // the mode given wins
        {ConnectionMode::Internet, ConnectionMode::Wire, 3, 31, Picture::Tree, 4},
        {ConnectionMode::NotConnected, std::nullopt, 0, 0, Picture::Warning, 0},
        {ConnectionMode::Blocked, std::nullopt, 0, 0, Picture::Blocked, 0},
        {ConnectionMode::Local, ConnectionMode::NotConnected, 0, 0, Picture::Warning, 0},
    };
    for (const auto& c : cases) {
        KnxDevice board(4353, 7, QStringLiteral("M7"));
        board.setUserBlocked(c.boardMode == ConnectionMode::Blocked);
        board.setNetworkConnected(c.boardMode == ConnectionMode::Local);
        board.setServerConnected(c.boardMode == ConnectionMode::Internet);
        ASSERT_EQ(board.connectionMode(), c.boardMode);
        board.connType = c.connType;
        board.signal = c.signal;
        ConnectionStatus status(board, c.shown);
        EXPECT_EQ(status.picture(), c.picture) << int(c.boardMode) << " " << c.connType << " " << c.signal;
        EXPECT_EQ(status.lit(), c.lit) << c.signal;
        EXPECT_FALSE(status.grab().isNull());
    }
}

TEST(ConnectionStatusTest, TheCloudFollowsTheBrokerClientsWithinTwoSeconds) {
    bool anyConnected = true;  // one client connected, the other not
    ServerConnectionStatus status(nullptr, [&] { return anyConnected; });
    EXPECT_TRUE(status.connected());
    EXPECT_TRUE(status.timer().isActive());
    EXPECT_EQ(status.timer().interval(), 2000);
    anyConnected = false;  // the connected one drops
    EXPECT_TRUE(status.connected());
    ASSERT_TRUE(mahal::test::waitFor([&] { return !status.connected(); }));
    // Without a broker road: never connected.
    ServerConnectionStatus none(nullptr, [] { return false; });
    EXPECT_FALSE(none.connected());
}
