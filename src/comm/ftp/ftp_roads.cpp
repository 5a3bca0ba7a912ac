#include "comm/ftp/ftp_roads.h"

#include "comm/communication_manager.h"
#include "comm/local_udp.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/knx_device.h"
#include "comm/board_lookup.h"
#include "core/drop_log.h"

#include <algorithm>
#include <stdexcept>

namespace mahal {

void LocalFtpRoad::sendDirectly(const QByteArray& frame, KnxDevice& board) {
    if (!udp_) throw std::runtime_error("the local road is not installed");
    udp_->sendDirectly(frame, board);
}

void LocalFtpRoad::send(const Command& command, KnxDevice& board) {
    if (!udp_) throw std::runtime_error("the local road is not installed");
    udp_->send(command, board);
}

void BrokerFtpRoad::sendDirectly(const QByteArray& frame, KnxDevice& board) {
    if (!sendFrame) throw std::runtime_error("the broker road is not ready");
    sendFrame(frame, board);
}

void BrokerFtpRoad::send(const Command& command, KnxDevice& board) {
    if (sendCommand) sendCommand(command, board);
    else CommunicationManager::instance().mqttServer().send(command, board);
}

namespace ftp_roads {

LocalFtpRoad& local() {
    static LocalFtpRoad* road = new LocalFtpRoad();
    return *road;
}

BrokerFtpRoad& broker() {
    static BrokerFtpRoad* road = new BrokerFtpRoad();
    return *road;
}

void brokerStart(const QString& text, const QString& uid) {
    try {
        FtpTransport::startFtp(text, uid, broker());
    } catch (const std::exception& e) {
        if (drop_log::allow(lcCommFtp(), QtWarningMsg))
            qCWarning(lcCommFtp) << "file-transfer start answer dropped:" << e.what();
    }
}

void brokerData(const QByteArray& frame, KnxDevice& board) { FtpTransport::readFtpData(frame, board, broker()); }

void dropTransfersOfGoneBoards() {
    const std::vector<KnxDevice*> boards = board_lookup::userBoards();
    for (const auto& d : std::vector<FtpDataPtr>(FtpDataList::instance().items())) {
        if (std::find(boards.begin(), boards.end(), d->device) != boards.end()) continue;
        if (drop_log::allow(lcCommFtp(), QtInfoMsg))
            qCInfo(lcCommFtp) << "transfer" << d->key << "ends: its board is no longer the user's";
        d->device = nullptr;
        d->ftp.device = nullptr;
        FtpDataList::instance().fail(*d, kFtpCancelled, false);
    }
}

void uninstallFileTransfer() {
    FtpDataList::instance().clear();
    local().rebind(nullptr);
    broker().sendFrame = {};
    broker().sendCommand = {};
}

}  // namespace ftp_roads
}  // namespace mahal
