#pragma once
// Plugs the file transfer into the transports, the reply routing and the
// board-database upload of the authentication manager, and the model's board
// files (pixel programs, scenes).
#include "model/reply_routes.h"

#include <QMetaObject>

namespace mahal {

struct BoardFileTransfer;
struct MusicPlayerRoads;
class Auth;
class BrokerRoad;
class CommunicationManager;
class FtpDataList;
class ScenarioSaving;
class Session;
class ServiceManager;
class UserMessages;

namespace wiring {
// What the file transfer's wiring keeps once installed (the engine holds
// it): the watch of the login's user record and the boards' answers in the
// reply routing.
struct FileTransferJoints {
    FileTransferJoints() = default;
    FileTransferJoints(const FileTransferJoints&) = delete;
    FileTransferJoints& operator=(const FileTransferJoints&) = delete;
    ~FileTransferJoints() { QObject::disconnect(userWatch); }
    QMetaObject::Connection userWatch;
    ReplyRoutes::Subscription answers;
};

// The parts the file transfer is wired to.
struct FileTransferParts {
    FileTransferJoints& joints;
    FtpDataList& transfers;
    Session& session;
    Auth& auth;
    ServiceManager& services;
    ReplyRoutes& routes;
    UserMessages& messages;
    ScenarioSaving& scenarioSaving;
};

// Installs parts' transfers' entry points on manager's local transport, their
// answers in parts' reply routing (once), the watch of parts' login (once),
// the database upload of parts' authentication manager and the board files
// of parts' session. Safe to call again (the last manager given wins). The
// scenes parts' scenario saving writes go by it. With broker, the transfers
// also run over that broker transport.
void installFileTransfer(const FileTransferParts& parts, CommunicationManager& manager, BrokerRoad* broker = nullptr);
void installBrokerFileTransfer(BrokerRoad& broker, FtpDataList& transfers);
// Points files at the real transfer in transfers (replace, CRC and chunk
// encryption on a write).
void installBoardFiles(BoardFileTransfer& files, FtpDataList& transfers);
// A player's local song goes to its board by a file transfer in transfers:
// its file is read, and the board pulls it once the player answers the play.
void installSongTransfer(MusicPlayerRoads& roads, FtpDataList& transfers);
}  // namespace wiring

}  // namespace mahal
