#include "comm/ftp/ftp_roads.h"

#include "comm/communication_manager.h"
#include "comm/local_udp.h"
#include "model/board_db/board_db.h"
#include "model/building.h"
#include "model/knx_device.h"
#include "services/service_manager.h"

#include <QLoggingCategory>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcFtpRoads, "mahal.ftp.roads")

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
        qCWarning(lcFtpRoads) << "file-transfer start answer dropped:" << e.what();
    }
}

void brokerData(const QByteArray& frame, KnxDevice& board) { FtpTransport::readFtpData(frame, board, broker()); }

void installFileTransfer(CommunicationManager* manager) {
    auto& udp = (manager ? *manager : CommunicationManager::instance()).localUDP();
    local().rebind(&udp);
    udp.handlers().ftpStart = [](const QString& text, const QString& uid) {
        FtpTransport::startFtp(text, uid, local());
    };
    udp.handlers().ftpData = [](const QByteArray& bytes, KnxDevice& board) {
        FtpTransport::readFtpData(bytes, board, local());
    };
    ServiceManager::instance().ftpResponse = [](CommandTypes type, const QString& text) {
        FtpDataList::instance().dispatch(type, text);
    };

    auto& s = ServiceManager::instance().authenticationManagement.services();
    s.uploadPending = [](const KnxDevice& board, const QString& path) { return FtpData::existsBefore(path, board); };
    s.cancelUpload = [](KnxDevice& board, const QString& path) {
        for (const auto& d : std::vector<FtpDataPtr>(FtpDataList::instance().items()))
            if (d->uid == board.uid && d->path == path) FtpDataList::instance().fail(*d, kFtpCancelled, true);
    };
    s.upload = [](KnxDevice& board, const QByteArray& bytes, const QString& path, std::function<void(int)> done) {
        FTP ftp(board);
        if (!ftp.send(true, path, bytes, std::move(done), nullptr, true, true))
            qCInfo(lcFtpRoads) << "database upload to board" << board.id << "already running";
    };
    s.buildDatabase = [](KnxDevice& board) -> std::optional<QByteArray> {
        if (!board.building) return std::nullopt;
        try {
            return board_db::databaseBytes(*board.building, board);
        } catch (const std::exception& e) {
            qCWarning(lcFtpRoads) << "database of board" << board.id << "not built:" << e.what();
            return std::nullopt;
        }
    };
}

void uninstallFileTransfer() {
    FtpDataList::instance().clear();
    local().rebind(nullptr);
}

}  // namespace ftp_roads
}  // namespace mahal
