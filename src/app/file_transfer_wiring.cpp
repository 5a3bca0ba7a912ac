#include "app/file_transfer_wiring.h"

#include "app/broker_road.h"
#include "comm/board_lookup.h"
#include "comm/communication_manager.h"
#include "comm/ftp/ftp.h"
#include "comm/ftp/ftp_roads.h"
#include "comm/local_udp.h"
#include "core/log/categories.h"
#include "model/board_db/board_db.h"
#include "model/building.h"
#include "model/items/music_player/music_player.h"
#include "model/items/pixel/pixel_files.h"
#include "model/items/security/voice_recorder.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/knx_device.h"
#include "model/scenarios/scene_files.h"
#include "model/scenarios/smart_scenario.h"
#include "model/reply_routes.h"
#include "model/session.h"
#include "services/auth.h"
#include "services/scenario_saving.h"
#include "services/service_manager.h"
#include "services/user_messages.h"

#include <QFile>

namespace mahal::wiring {

void installBrokerFileTransfer(BrokerRoad& road, FtpDataList& transfers) {
    MQTTServer& server = road.server();
    AuthMqttDirectory& directory = road.directory();
    server.onFtpStart = [&transfers](const QString& text, const QString& uid) { transfers.brokerStart(text, uid); };
    server.onFtpData = [&transfers](const QByteArray& frame, MqttBoard& board) {
        if (auto* view = dynamic_cast<KnxMqttBoard*>(&board)) transfers.brokerData(frame, view->device());
    };
    transfers.brokerRoad().sendFrame = [&server, &directory](const QByteArray& frame, KnxDevice& board) {
        server.sendDirectly(frame, directory.viewOf(board));
    };
    transfers.brokerRoad().sendCommand = [&server, &directory](const Command& command, KnxDevice& board) {
        server.send(command, directory.viewOf(board));
    };
}

void installSongTransfer(MusicPlayerRoads& roads, FtpDataList& transfers) {
    // A local song goes to the player's board by the file transfer: its data
    // is read here, the board pulls it once the player answers the play.
    roads.playSong = [&transfers](MusicPlayer& player, const Song& song) -> std::int64_t {
        KnxDevice* board = player.getDevice();
        if (!board) return 0;
        QFile file(song.path);
        if (file.size() > kFtpMaxReadSize || !file.open(QIODevice::ReadOnly)) {
            qCWarning(lcApp) << "song for player" << player.id << "not read:" << file.errorString();
            return 0;
        }
        return FTP(transfers, *board).playSong(file.readAll());
    };
    roads.feedSong = [&transfers](std::int64_t key, std::int64_t buff, std::int64_t tag) {
        const std::vector<FtpDataPtr> running = transfers.items();  // a copy: feeding may end one
        for (const FtpDataPtr& record : running)
            if (record && record->key == key) {
                record->touch();
                record->acceptSong(buff, tag);
            }
    };
}

void installBoardFiles(BoardFileTransfer& files, FtpDataList& transfers) {
    files.busy = [&transfers](const KnxDevice& board, const QString& path) {
        return transfers.hasTransfer(path, board);
    };
    files.send = [&transfers](KnxDevice& board, const QString& path, const QByteArray& bytes,
                              std::function<void(int)> done) {
        FTP ftp(transfers, board);
        return ftp.send(true, path, bytes, std::move(done), nullptr, true, true);
    };
    files.receive = [&transfers](KnxDevice& board, const QString& path, std::function<void(QByteArray)> received,
                                 std::function<void(int)> failed) {
        FTP ftp(transfers, board);
        return ftp.receive(path, std::move(received), std::move(failed));
    };
}

void installFileTransfer(const FileTransferParts& parts, CommunicationManager& manager, BrokerRoad* brokerRoad) {
    FtpDataList& transfers = parts.transfers;
    if (brokerRoad) installBrokerFileTransfer(*brokerRoad, transfers);
    // A new user record (logout, synchronisation) may have dropped boards
    // that transfers still point at.
    if (!parts.joints.userWatch)
        parts.joints.userWatch = QObject::connect(&parts.auth, &Auth::userChanged, &parts.auth,
                                                  [&transfers] { transfers.dropTransfersOfGoneBoards(); });
    auto& udp = manager.localUDP();
    transfers.localRoad().rebind(&udp);
    udp.handlers().ftpStart = [&transfers](const QString& text, const QString& uid) {
        transfers.startFtp(text, uid, transfers.localRoad());
    };
    udp.handlers().ftpData = [&transfers](const QByteArray& bytes, KnxDevice& board) {
        transfers.readFtpData(bytes, board, transfers.localRoad());
    };
    // The boards' answers to running transfers.
    ReplyRoutes::Subscription& answers = parts.joints.answers;
    if (!answers.active())
        answers = parts.routes.subscribe({CommandTypes::COMM_FTP_DONE, CommandTypes::COMM_FTP_FAILED,
                                          CommandTypes::COMM_FTP_CANCEL, CommandTypes::COMM_FTP_ALREADY_EXIST},
                                         QStringLiteral("file transfers"), [&transfers](const BoardReply& reply) {
                                             try {
                                                 transfers.dispatch(reply.type(), reply.text);
                                             } catch (const std::exception& e) {
                                                 qCInfo(lcApp) << "file-transfer answer not taken:" << e.what();
                                             }
                                         });

    auto& s = parts.services.authenticationManagement.services();
    s.uploadPending = [&transfers](const KnxDevice& board, const QString& path) {
        return transfers.hasTransfer(path, board);
    };
    s.cancelUpload = [&transfers](KnxDevice& board, const QString& path) {
        for (const auto& d : std::vector<FtpDataPtr>(transfers.items()))
            if (d->uid == board.uid && d->path == path) transfers.fail(*d, kFtpCancelled, true);
    };
    s.upload = [&transfers](KnxDevice& board, const QByteArray& bytes, const QString& path,
                            std::function<void(int)> done) {
        FTP ftp(transfers, board);
        if (!ftp.send(true, path, bytes, std::move(done), nullptr, true, true))
            qCInfo(lcApp) << "database upload to board" << board.id << "already running";
    };
    parts.scenarioSaving.setFileWriter(
        [&transfers](KnxDevice& board, const QByteArray& bytes, const QString& path, std::function<void(int)> done) {
            FTP ftp(transfers, board);
            if (!ftp.send(true, path, bytes, done, nullptr, true, true)) {
                qCInfo(lcApp) << "scene upload to board" << board.id << "already running";
                done(kFtpFailed);
            }
        });
    // Pixel strips keep their programs as files on their boards, the main
    // board keeps the scenes.
    ModelRoads& roads = parts.session.roads();
    PixelFileTransfer& pixels = roads.table<PixelFileTransfer>();
    installBoardFiles(pixels, transfers);
    installBoardFiles(roads.table<SceneFileTransfer>(), transfers);
    ProgramFileTransfer& programs = roads.table<ProgramFileTransfer>();
    installBoardFiles(programs, transfers);
    UserMessages& messages = parts.messages;
    programs.message = [&messages](const QString& title, const QString& text) { messages.display(title, text); };
    Session& session = parts.session;
    programs.boardOf = [&session](const QString& uid) { return board_lookup::byUid(session, uid); };
    roads.table<RecordingTransfer>().send = [&transfers](KnxDevice& board, const QString& path,
                                                         const QByteArray& bytes, std::function<void(int)> done,
                                                         std::function<void(int)> progress) {
        FTP ftp(transfers, board);
        return ftp.send(true, path, bytes, std::move(done), std::move(progress), true, true);
    };
    installBoardFiles(roads.table<RemoteFileTransfer>(), transfers);
    pixels.message = [&messages](const QString& title, const QString& text) { messages.display(title, text); };
    s.buildDatabase = [](KnxDevice& board) -> std::optional<QByteArray> {
        if (!board.building) return std::nullopt;
        try {
            return board_db::databaseBytes(*board.building, board);
        } catch (const std::exception& e) {
            qCWarning(lcApp) << "database of board" << board.id << "not built:" << e.what();
            return std::nullopt;
        }
    };
}

}  // namespace mahal::wiring
