#pragma once
// Plugs the file transfer into the transports, the reply routing and the
// board-database upload of the authentication manager, and the model's board
// files (pixel programs, scenes).

namespace mahal {

struct BoardFileTransfer;
class BrokerRoad;
class CommunicationManager;

namespace wiring {
// Installs the transfer's entry points on manager's local transport (the
// process's manager when none is given), its answers in the reply routing,
// and the database upload. Safe to call again (the last manager given
// wins). With broker, the transfer also runs over that broker transport.
void installFileTransfer(CommunicationManager* manager = nullptr, BrokerRoad* broker = nullptr);
void installBrokerFileTransfer(BrokerRoad& broker);
// Points files at the real transfer (replace, CRC and chunk encryption on a
// write).
void installBoardFiles(BoardFileTransfer& files);
}  // namespace wiring

}  // namespace mahal
