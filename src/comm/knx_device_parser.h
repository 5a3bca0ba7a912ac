#pragma once
// What a known board sends, beyond its session replies: system replies to
// the reply managers, item state reports to the items, the board list report
// to the board records; then every frame to the building's classified-message
// routing (main board only) and to every item of the board.

#include <QString>

namespace mahal {

class KnxDevice;
class ReceivedCommand;

namespace knx_device {
// One frame from board with its JSON text (deciphered and trimmed). Throws
// when the frame's type needs a JSON object and the text is none; the
// listener logs that and drops the frame.
void commandParser(KnxDevice& board, const ReceivedCommand& command, const QString& text);
// Applies a state report ("packets") to the items of board's building.
// Each packet stands alone: a packet that fails is logged and the next one
// follows.
void updateItems(KnxDevice& board, const QString& text);
// Applies a board-list report to the boards of board's building.
void updateDevices(KnxDevice& board, const QString& text);
}  // namespace knx_device

}  // namespace mahal
