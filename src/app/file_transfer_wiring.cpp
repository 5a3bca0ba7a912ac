/*
 * Fills the callback slots through which the transports, the model and the services move files to
 * and from boards. Start and data frames arriving on the local or broker road go in to the
 * transfer code, and the boards' answers reach the list of running transfers through the reply
 * routing. In the other direction, a song, scene, recording, board file or database starts a
 * transfer by making a short-lived FTP for its board. The callbacks meet in the shared transfer
 * list. Installing again overwrites the slots, while the login watch and the answer subscription
 * stay from the first call.
 */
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
#include "services/auth.h"
#include "services/scenario_saving.h"
#include "services/service_manager.h"
#include "services/user_messages.h"

#include <QFile>

namespace mahal::wiring {

void installBrokerFileTransfer(BrokerRoad& road) {
    MQTTServer& server = road.server();
    AuthMqttDirectory& directory = road.directory();
    server.onFtpStart = [](const QString& text, const QString& uid) { ftp_roads::brokerStart(text, uid); };
    server.onFtpData = [](const QByteArray& frame, MqttBoard& board) {
        // The broker speaks of the MqttBoard interface but the transfer needs the board record, so
        // a board of any other class gives null here and its frame is dropped.
        if (auto* view = dynamic_cast<KnxMqttBoard*>(&board)) ftp_roads::brokerData(frame, view->device());
    };
    // Server and directory are held by reference, so the broker road must outlive every use of
    // these two slots. The view is looked up at each send instead of being kept, because the
    // directory retires views whose records are gone.
    ftp_roads::broker().sendFrame = [&server, &directory](const QByteArray& frame, KnxDevice& board) {
        server.sendDirectly(frame, directory.viewOf(board));
    };
    ftp_roads::broker().sendCommand = [&server, &directory](const Command& command, KnxDevice& board) {
        server.send(command, directory.viewOf(board));
    };
}

void installSongTransfer(MusicPlayerRoads& roads) {
    // A local song goes to the player's board by the file transfer: its data
    // is read here, the board pulls it once the player answers the play.
    roads.playSong = [](MusicPlayer& player, const Song& song) -> std::int64_t {
        KnxDevice* board = player.getDevice();
        // 0 tells the caller that no transfer was started, both here and when the file can't be
        // read.
        if (!board) return 0;
        QFile file(song.path);
        // The size is tested before opening, so an oversized song never gets into memory; one of
        // exactly kFtpMaxReadSize bytes still passes. A missing file has size 0, passes the first
        // test and is caught by the failed open.
        if (file.size() > kFtpMaxReadSize || !file.open(QIODevice::ReadOnly)) {
            qCWarning(lcApp) << "song for player" << player.id << "not read:" << file.errorString();
            return 0;
        }
        return FTP(*board).playSong(file.readAll());
    };
    roads.feedSong = [](std::int64_t key, std::int64_t buff, std::int64_t tag) {
        const std::vector<FtpDataPtr> running = FtpDataList::instance().items();  // a copy: feeding may end one
        // The loop goes on after a match, so every running record with this key is fed.
        for (const FtpDataPtr& record : running)
            if (record && record->key == key) {
                record->touch();
                record->acceptSong(buff, tag);
            }
    };
}

void installBoardFiles(BoardFileTransfer& files) {
    // Path and board are asked about together: the same path in transfer to another board doesn't
    // make this one busy.
    files.busy = [](const KnxDevice& board, const QString& path) { return FtpData::existsBefore(path, board); };
    files.send = [](KnxDevice& board, const QString& path, const QByteArray& bytes, std::function<void(int)> done) {
        // The FTP object ends with this call, so nothing later may lean on it; the outcome arrives
        // through done. The null argument is the progress callback, which these files don't
        // report.
        FTP ftp(board);
        return ftp.send(true, path, bytes, std::move(done), nullptr, true, true);
    };
    files.receive = [](KnxDevice& board, const QString& path, std::function<void(QByteArray)> received,
                       std::function<void(int)> failed) {
        FTP ftp(board);
        return ftp.receive(path, std::move(received), std::move(failed));
    };
}

void installFileTransfer(const FileTransferParts& parts, CommunicationManager& manager, BrokerRoad* brokerRoad) {
    if (brokerRoad) installBrokerFileTransfer(*brokerRoad);
    // A new user record (logout, synchronisation) may have dropped boards
    // that transfers still point at.
    if (!parts.joints.userWatch)
        parts.joints.userWatch = QObject::connect(&parts.auth, &Auth::userChanged, &parts.auth,
                                                  [] { ftp_roads::dropTransfersOfGoneBoards(); });
    auto& udp = manager.localUDP();
    // The local road is shared by the whole process, so it follows the latest manager. Handlers
    // left on an earlier manager's transport also answer through this road, and thus through the
    // new one.
    ftp_roads::local().rebind(&udp);
    udp.handlers().ftpStart = [](const QString& text, const QString& uid) {
        FtpTransport::startFtp(text, uid, ftp_roads::local());
    };
    udp.handlers().ftpData = [](const QByteArray& bytes, KnxDevice& board) {
        FtpTransport::readFtpData(bytes, board, ftp_roads::local());
    };
    // The boards' answers to running transfers.
    ReplyRoutes::Subscription& answers = parts.joints.answers;
    // The handler captures nothing of the manager or broker, so a repeated install can keep the
    // subscription it has.
    if (!answers.active())
        answers = parts.routes.subscribe({CommandTypes::COMM_FTP_DONE, CommandTypes::COMM_FTP_FAILED,
                                          CommandTypes::COMM_FTP_CANCEL, CommandTypes::COMM_FTP_ALREADY_EXIST},
                                         QStringLiteral("file transfers"), [](const BoardReply& reply) {
                                             // An answer that can't be handled is logged and
                                             // dropped here, which keeps its exception from
                                             // travelling up into the reply routing.
                                             try {
                                                 FtpDataList::instance().dispatch(reply.type(), reply.text);
                                             } catch (const std::exception& e) {
                                                 qCInfo(lcApp) << "file-transfer answer not taken:" << e.what();
                                             }
                                         });

    auto& s = parts.services.authenticationManagement.services();
    s.uploadPending = [](const KnxDevice& board, const QString& path) { return FtpData::existsBefore(path, board); };
    s.cancelUpload = [](KnxDevice& board, const QString& path) {
        // Walks a copy, since failing a transfer may change the list. Both uid and path must
        // match, so other files to this board and the same path on other boards carry on.
        for (const auto& d : std::vector<FtpDataPtr>(FtpDataList::instance().items()))
            if (d->uid == board.uid && d->path == path) FtpDataList::instance().fail(*d, kFtpCancelled, true);
    };
    s.upload = [](KnxDevice& board, const QByteArray& bytes, const QString& path, std::function<void(int)> done) {
        FTP ftp(board);
        if (!ftp.send(true, path, bytes, std::move(done), nullptr, true, true))
            qCInfo(lcApp) << "database upload to board" << board.id << "already running";
    };
    parts.scenarioSaving.setFileWriter(
        [](KnxDevice& board, const QByteArray& bytes, const QString& path, std::function<void(int)> done) {
            FTP ftp(board);
            // Here done is passed as a copy, not moved as elsewhere, because a refused send needs
            // it again below: the scene saving then hears kFtpFailed instead of waiting for an
            // outcome.
            if (!ftp.send(true, path, bytes, done, nullptr, true, true)) {
                qCInfo(lcApp) << "scene upload to board" << board.id << "already running";
                done(kFtpFailed);
            }
        });
    // Pixel strips keep their programs as files on their boards, the main
    // board keeps the scenes.
    Session& session = parts.auth.session();
    PixelFileTransfer& pixels = pixelFileTransfer(session);
    installBoardFiles(pixels);
    installBoardFiles(sceneFileTransfer(session));
    ProgramFileTransfer& programs = programFileTransfer(session);
    installBoardFiles(programs);
    UserMessages& messages = parts.messages;
    // Messages is captured by reference and the slot stays with the session, so the messages
    // object must live as long as the slot can be called.
    programs.message = [&messages](const QString& title, const QString& text) { messages.display(title, text); };
    programs.boardOf = [](const QString& uid) { return board_lookup::byUid(uid); };
    // Recordings hand on a real progress callback, so they get their own send slot instead of the
    // common board-file one.
    recordingTransfer(session).send = [](KnxDevice& board, const QString& path, const QByteArray& bytes,
                                  std::function<void(int)> done, std::function<void(int)> progress) {
        FTP ftp(board);
        return ftp.send(true, path, bytes, std::move(done), std::move(progress), true, true);
    };
    installBoardFiles(remoteFileTransfer(session));
    pixels.message = [&messages](const QString& title, const QString& text) { messages.display(title, text); };
    // No value means there is nothing to upload: either the board belongs to no building, which
    // the dereference below relies on, or building the bytes threw. The exception is logged and
    // stops here.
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
