#pragma once
// Plugs the file transfer into the transports, the reply routing and the
// board-database upload of the authentication manager, and the model's board
// files (pixel programs, scenes).

namespace mahal {

struct BoardFileTransfer;
struct MusicPlayerRoads;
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
// A player's local song goes to its board by the file transfer: its file is
// read, and the board pulls it once the player answers the play.
void installSongTransfer(MusicPlayerRoads& roads);
}  // namespace wiring

}  // namespace mahal
