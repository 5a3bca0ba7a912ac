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
class ScenarioSaving;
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
    Auth& auth;
    ServiceManager& services;
    ReplyRoutes& routes;
    UserMessages& messages;
    ScenarioSaving& scenarioSaving;
};

// Installs the transfer's entry points on manager's local transport, its
// answers in parts' reply routing (once), the watch of parts' login (once)
// and the database upload of parts' authentication manager. Safe to call
// again (the last manager given wins). The scenes parts' scenario saving
// writes go by it. With broker, the transfer also runs over that broker
// transport.
void installFileTransfer(const FileTransferParts& parts, CommunicationManager& manager, BrokerRoad* broker = nullptr);
void installBrokerFileTransfer(BrokerRoad& broker);
// Points files at the real transfer (replace, CRC and chunk encryption on a
// write).
void installBoardFiles(BoardFileTransfer& files);
// A player's local song goes to its board by the file transfer: its file is
// read, and the board pulls it once the player answers the play.
void installSongTransfer(MusicPlayerRoads& roads);
}  // namespace wiring

}  // namespace mahal
