#pragma once
// The broker fixture's main board taking file transfers: the board side of
// the transfer (FtpBoard) on the broker peer, what it stores handed to the
// peer's board logic, the program's file transfer and sender installed on
// the broker road, and the board's version on "ip". withBoard runs under
// the lock the broker's thread takes.
#include "app/broker_road.h"
#include "app/file_transfer_wiring.h"
#include "comm/communication_manager.h"
#include "comm/ftp/ftp_roads.h"
#include "model/command_sender.h"
#include "peers/board_logic.h"
#include "peers/board_peer_ftp.h"
#include "support/state_guards.h"
#include "unit/comm/mqtt/broker_board_fixture.h"

#include <functional>
#include <memory>
#include <mutex>

namespace mahal::test {

class FtpBoardOverBroker : public BrokerBoardFixture {
protected:
    void SetUp() override {
        BrokerBoardFixture::SetUp();
        if (HasFatalFailure()) return;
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
        // What follows a transfer (a list request) goes through the program's sender.
        previousSender = CommandSender::install(&CommunicationManager::instance());
        BrokerRoad& r = installRoad();
        wiring::installFileTransfer(&CommunicationManager::instance(), &r);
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
        ftp_roads::uninstallFileTransfer();
        CommandSender::install(previousSender);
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
