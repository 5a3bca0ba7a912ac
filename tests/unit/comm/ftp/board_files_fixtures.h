#pragma once
// The main board with the board peer's file side behind it, on each road:
// every file the board takes goes to its stores (scenes, programs), and the
// boards' list pages reach the building through the reply managers.
// - BoardFilesOverUdp: the UDP fixture's main board;
// - BoardFilesOverBroker: the main board on the broker, with the
//   application's file transfer and sender installed and the board logged
//   in on the broker road; withBoard runs a step with the file side held.
#include "app/broker_road.h"
#include "app/file_transfer_wiring.h"
#include "comm/communication_manager.h"
#include "comm/ftp/ftp_roads.h"
#include "model/command_sender.h"
#include "model/scenarios/scene_files.h"
#include "peers/board_logic.h"
#include "peers/board_peer_ftp.h"
#include "services/service_manager.h"
#include "support/state_guards.h"
#include "support/wait.h"
#include "support/world.h"
#include "unit/comm/ftp/ftp_udp_fixture.h"
#include "unit/comm/mqtt/broker_board_fixture.h"

#include <functional>
#include <memory>
#include <mutex>

namespace mahal::test {

class BoardFilesOverUdp : public FtpOverUdp {
protected:
    void SetUp() override {
        FtpOverUdp::SetUp();
        test::engine().services();
        auto logic = peerMain->logic();
        ftpMain->board().onStored = [logic](const std::string& path, const QByteArray& bytes) {
            logic->storeFile(path, bytes);
        };
    }
    void TearDown() override {
        file_loads::clear(mahal::test::engine().session());
        FtpOverUdp::TearDown();
    }
};

class BoardFilesOverBroker : public BrokerBoardFixture {
protected:
    void SetUp() override {
        BrokerBoardFixture::SetUp();
        if (HasFatalFailure()) return;
        test::engine().services();
        FtpBoardConfig fc;
        fc.window = 4;
        ftp = std::make_unique<FtpBoard>(BrokerBoardPeer::keyBytes(kPk), fc);
        const QString replyTopic = kUid + QStringLiteral("/Users/77");
        ftp->sendFrame = [this, replyTopic](const QByteArray& f) { peer->sendRaw(replyTopic, f); };
        ftp->sendCommand = [this](std::uint8_t cmd, const nlohmann::ordered_json& body) { peer->sendFrame(3, cmd, body); };
        ftp->onStored = [logic = peer->logic()](const std::string& path, const QByteArray& bytes) {
            logic->storeFile(path, bytes);
        };
        peer->setOnFrame([this](const BrokerBoardPeer::Frame& f) {
            if (f.group() != 3) return;
            std::lock_guard<std::mutex> lock(m);
            ftp->receive(f.boardFrame);
        });
        // Saving asks for the list through the program's sender.
        previousSender = std::exchange(test::engine().session().roads().sender, &test::engine().communication());
        BrokerRoad& r = installRoad();
        test::engine().installFileTransfer(CommunicationManager::instance(), &r);
        r.prepareMqtt();
        ASSERT_TRUE(waitFor([&] { return device->connectionMode() == ConnectionMode::Internet; }));
        auto version = std::make_shared<Version>();
        version->id = 9;
        version->communication_mode = VersionCommunicationMode::ip;
        user->versions.push_back(version);
        device->version_id = 9;
    }
    void TearDown() override {
        if (peer) peer->stop();
        file_loads::clear(mahal::test::engine().session());
        test::engine().transfers().uninstallFileTransfer();
        test::engine().session().roads().sender = previousSender;
        BrokerBoardFixture::TearDown();
    }
    void withBoard(const std::function<void(FtpBoard&, BoardLogic&)>& f) {
        std::lock_guard<std::mutex> lock(m);
        f(*ftp, *peer->logic());
    }

    std::mutex m;
    std::unique_ptr<FtpBoard> ftp;
    CommandSender* previousSender = nullptr;
    ClockGuard clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC)};
};

}  // namespace mahal::test
