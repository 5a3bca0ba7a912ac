/*
 * Connects file transfers to the transports that carry their frames. Both roads pass frames and
 * commands on to what the wiring gave them. The FtpDataList methods feed incoming broker frames to
 * the common handlers along with the broker road, end transfers whose board has gone, and undo the
 * wiring.
 */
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
    // A frame has no fallback, whereas send can still use communication_ when its function is
    // unset.
    if (!sendFrame) throw std::runtime_error("the broker road is not ready");
    sendFrame(frame, board);
}

void BrokerFtpRoad::send(const Command& command, KnxDevice& board) {
    if (sendCommand) sendCommand(command, board);
    else communication_.mqttServer().send(command, board);
}

// ---- FtpDataList: the roads -----------------------------------------------

void FtpDataList::brokerStart(const QString& text, const QString& uid) {
    try {
        startFtp(text, uid, brokerRoad());
    } catch (const std::exception& e) {
        if (drop_log::allow(lcCommFtp(), QtWarningMsg))
            qCWarning(lcCommFtp) << "file-transfer start answer dropped:" << e.what();
    }
}

void FtpDataList::brokerData(const QByteArray& frame, KnxDevice& board) { readFtpData(frame, board, brokerRoad()); }

void FtpDataList::dropTransfersOfGoneBoards() {
    const std::vector<KnxDevice*> boards = board_lookup::userBoards(session_);
    // fail removes the record from items_, so the loop runs over a copy, whose shared pointers
    // also keep each record alive meanwhile.
    for (const auto& d : std::vector<FtpDataPtr>(items_)) {
        if (std::find(boards.begin(), boards.end(), d->device) != boards.end()) continue;
        if (drop_log::allow(lcCommFtp(), QtInfoMsg))
            qCInfo(lcCommFtp) << "transfer" << d->key << "ends: its board is no longer the user's";
        // The board may no longer exist, so the pointers to it are cleared before fail reports the
        // end, and no cancel command is requested.
        d->device = nullptr;
        d->ftp.device = nullptr;
        fail(*d, kFtpCancelled, false);
    }
}

void FtpDataList::uninstallFileTransfer() {
    // Transfers end first, so that none is still running when the roads lose their transports.
    clear();
    localRoad().rebind(nullptr);
    brokerRoad().sendFrame = {};
    brokerRoad().sendCommand = {};
}

}  // namespace mahal
