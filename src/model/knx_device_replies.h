#pragma once
// What a known board's frames do to the board records and the items: item
// state reports to the items, the board list to the board records, the
// rescue-configuration and cancel-support replies to their board. These are
// the board records' own subscriptions in the reply routing table.

#include "model/reply_routes.h"

#include <QString>

#include <vector>

namespace mahal {

class KnxDevice;
class ReceivedCommand;

namespace knx_device {
// One frame from board with its JSON text (deciphered and trimmed), through
// the routing table. Throws when a subscriber of the frame's type refuses
// it; the transport logs that and drops the frame.
void commandParser(ReplyRoutes& routes, KnxDevice& board, const ReceivedCommand& command, const QString& text);
// The same through the reply table of board's session (ModelRoads::routes);
// a board without one drops the frame with a log line.
void commandParser(KnxDevice& board, const ReceivedCommand& command, const QString& text);
// Applies a state report ("packets") to the items of board's building.
// Each packet stands alone: a packet that fails is logged and the next one
// follows.
void updateItems(KnxDevice& board, const QString& text);
// Applies a board-list report to the boards of board's building.
void updateDevices(KnxDevice& board, const QString& text);

// The board records' routes in routes.
std::vector<ReplyRoutes::Subscription> subscribeBoardRecords(ReplyRoutes& routes);
}  // namespace knx_device

}  // namespace mahal
