#include "comm/ftp/ftp_roads.h"

#include "comm/communication_manager.h"
#include "comm/local_udp.h"
#include "comm/mqtt/mqtt_model_adapter.h"
#include "model/board_db/board_db.h"
#include "model/building.h"
#include "model/knx_device.h"
#include "comm/board_lookup.h"
#include "services/auth.h"
#include "services/service_manager.h"

#include <QLoggingCategory>

#include <algorithm>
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

void installBrokerFileTransfer(BrokerRoad& road) {
    MQTTServer& server = road.server();
    AuthMqttDirectory& directory = road.directory();
    server.onFtpStart = [](const QString& text, const QString& uid) { brokerStart(text, uid); };
    server.onFtpData = [](const QByteArray& frame, MqttBoard& board) {
        if (auto* view = dynamic_cast<KnxMqttBoard*>(&board)) brokerData(frame, view->device());
    };
    broker().sendFrame = [&server, &directory](const QByteArray& frame, KnxDevice& board) {
        server.sendDirectly(frame, directory.viewOf(board));
    };
    broker().sendCommand = [&server, &directory](const Command& command, KnxDevice& board) {
        server.send(command, directory.viewOf(board));
    };
}

void dropTransfersOfGoneBoards() {
    const std::vector<KnxDevice*> boards = board_lookup::userBoards();
    for (const auto& d : std::vector<FtpDataPtr>(FtpDataList::instance().items())) {
        if (std::find(boards.begin(), boards.end(), d->device) != boards.end()) continue;
        qCInfo(lcFtpRoads) << "transfer" << d->key << "ends: its board is no longer the user's";
        d->device = nullptr;
        d->ftp.device = nullptr;
        FtpDataList::instance().fail(*d, kFtpCancelled, false);
    }
}

void installFileTransfer(CommunicationManager* manager, BrokerRoad* brokerRoad) {
    if (brokerRoad) installBrokerFileTransfer(*brokerRoad);
    // A new user record (logout, synchronisation) may have dropped boards
    // that transfers still point at.
    static bool watching = false;
    if (!watching) {
        watching = true;
        QObject::connect(&Auth::instance(), &Auth::userChanged, &Auth::instance(), [] { dropTransfersOfGoneBoards(); });
    }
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
    broker().sendFrame = {};
    broker().sendCommand = {};
}

}  // namespace ftp_roads
}  // namespace mahal
