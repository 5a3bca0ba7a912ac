/*
 * Stores each command with the board's uid and id as they are at the call, oldest first.
 */
#include "comm/mqtt_road.h"

#include "core/log/categories.h"
#include "protocol/command.h"
#include "model/knx_device.h"

namespace mahal {

void RecordingMqttRoad::send(const Command& command, KnxDevice& board) {
    Sent s;
    s.boardUid = board.uid;
    s.boardId = board.id;
    s.type = static_cast<int>(command.commandType());
    s.body = command.toJson();
    qCDebug(lcComm) << "would publish" << commandTypeName(command.commandType()) << "to board"
                    << board.id;
    sent_.push_back(std::move(s));
    // Trimmed after the append: the 1001st entry pushes out the first.
    if (sent_.size() > kKept) sent_.pop_front();
}

}  // namespace mahal
