// Transfers over the broker road: a main board reached only through
// mosquitto takes a write and serves a read; its chunks travel in clear
// inside the enciphered broker frame, and its own frames come back plain.
#include "comm/communication_manager.h"
#include "core/json.h"
#include "comm/ftp/ftp.h"
#include "app/file_transfer_wiring.h"
#include "comm/ftp/ftp_roads.h"
#include "app/broker_road.h"
#include "core/settings.h"
#include "model/building.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "peers/board_peer_ftp.h"
#include "support/wait.h"
#include "support/world.h"
#include "unit/comm/mqtt/broker_board_fixture.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <mutex>

using namespace mahal;
using namespace mahal::test;

class FtpOverBroker : public BrokerBoardFixture {
protected:
    void TearDown() override {
        if (peer) peer->stop();  // the board side goes before the transfers
        test::engine().transfers().uninstallFileTransfer();
        BrokerBoardFixture::TearDown();
    }
};

TEST_F(FtpOverBroker, AWriteAndAReadThroughTheBroker) {
    const QString uid = kUid;
    const QString pk = kPk;

    // The board side of the transfer, on the peer's thread.
    std::mutex m;
    FtpBoardConfig fc;
    fc.window = 4;
    FtpBoard ftpBoard(BrokerBoardPeer::keyBytes(pk), fc);
    std::vector<bool> chunkFlags;  // encryption flag of every data chunk the board got
    const QString replyTopic = uid + QStringLiteral("/Users/77");
    ftpBoard.sendFrame = [&](const QByteArray& f) { peer->sendRaw(replyTopic, f); };
    ftpBoard.sendCommand = [&](std::uint8_t cmd, const nlohmann::ordered_json& body) { peer->sendFrame(3, cmd, body); };
    peer->setOnFrame([&](const BrokerBoardPeer::Frame& f) {
        if (f.group() != 3) return;
        std::lock_guard<std::mutex> lock(m);
        if (f.command() == 2 && f.boardFrame.size() > 3 && f.boardFrame[3] == 1)
            chunkFlags.push_back(f.boardFrame[0] == 1);
        ftpBoard.receive(f.boardFrame);
    });

    BrokerRoad& road = installRoad();
    test::engine().installFileTransfer(test::engine().communication(), &road);
    road.prepareMqtt();
    ASSERT_TRUE(waitFor([&] { return device->connectionMode() == ConnectionMode::Internet; }));

    QRandomGenerator rng(5);
    QByteArray data(9 * 1024 + 3, '\0');
    for (auto& c : data) c = static_cast<char>(1 + rng.bounded(255));
    data[5000] = 0;  // a zero byte inside a write travels as it is
    std::vector<int> done;
    FTP up(test::engine().transfers(), *device);
    ASSERT_TRUE(up.send(true, "/0:/Scenes/9", data, [&](int r) { done.push_back(r); }));
    ASSERT_TRUE(waitFor([&] { return !done.empty(); }));
    EXPECT_EQ(done, std::vector<int>{0});
    {
        std::lock_guard<std::mutex> lock(m);
        EXPECT_EQ(ftpBoard.files["/0:/Scenes/9"], data + QByteArray(1, '\0'));
        EXPECT_EQ(ftpBoard.badCrc, 0);
        ASSERT_FALSE(chunkFlags.empty());
        for (bool enciphered : chunkFlags) EXPECT_FALSE(enciphered);
        ftpBoard.files["/0:/in"] = data.left(5000);
    }

    std::vector<QByteArray> got;
    FTP downFtp(test::engine().transfers(), *device);
    ASSERT_TRUE(downFtp.receive("/0:/in", [&](QByteArray b) { got.push_back(b); }, [](int) {}));
    ASSERT_TRUE(waitFor([&] { return !got.empty(); }));
    EXPECT_EQ(got.at(0), data.left(5000));
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard<std::mutex> lock(m);
        return ftpBoard.donesSeen == 1;
    }));

}
